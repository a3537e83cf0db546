#pragma once
// What the parts of the engine ask of the engine itself: reporting a fatal
// error, and the tick counter. The engine implements both; tests and fuzz
// targets use small stand-ins.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/machine/sjis.h"

namespace launcher {

class FatalReporter {
 public:
  virtual ~FatalReporter() = default;
  // Shows one warning box with `caption` and `text` (UTF-8) and ends the run:
  // every wait unwinds and no further script code runs. The caller returns
  // at once with its failure value.
  virtual void ReportFatal(std::string_view caption, std::string_view text) = 0;
};

class TickSource {
 public:
  virtual ~TickSource() = default;
  // 15 ms ticks counted since the counter was last reset.
  virtual uint32_t Ticks() const = 0;
};

// Script and file names are stored in code page 932; boxes show them in UTF-8.
inline std::string Shown(std::string_view cp932) { return platform::machine::sjis::ToUtf8Lossy(cp932); }

// Text of an error message from a printf format (at most 255 bytes).
template <typename... Values>
std::string FormatText(const char* format, Values... values) {
  char text[256];
  std::snprintf(text, sizeof text, format, values...);
  return text;
}

// Captions shared by several parts.
inline constexpr std::string_view kCaptionScriptError = "スクリプトエラー";

}  // namespace launcher
