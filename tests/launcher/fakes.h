#pragma once
// Stand-ins for the engine in tests of its parts: a fatal reporter that
// records, a tick counter the test sets, and archives built by hand (with
// duplicate names, damaged directories and the like).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "launcher/services.h"
#include "formats/archive.h"

namespace launcher::testing {

struct Report {
  std::string caption;
  std::string text;
};

class RecordingFatal final : public FatalReporter {
 public:
  void ReportFatal(std::string_view caption, std::string_view text) override {
    reports.push_back({std::string(caption), std::string(text)});
  }
  std::vector<Report> reports;
};

class SetTicks final : public TickSource {
 public:
  uint32_t Ticks() const override { return ticks; }
  uint32_t ticks = 0;
};

struct RawEntry {
  std::string name;  // stored as given (up to 12 bytes)
  std::string data;
  // When set, the directory claims these instead of the data's place.
  int64_t offset = -1;
  int64_t size = -1;
};

// Count, scrambled directory, then every entry's data in order.
inline std::string BuildArchive(const std::vector<RawEntry>& entries) {
  std::string out(4 + 20 * entries.size(), '\0');
  const auto count = static_cast<uint32_t>(entries.size());
  for (int i = 0; i < 4; ++i) out[i] = static_cast<char>(count >> (8 * i));
  for (size_t i = 0; i < entries.size(); ++i) {
    formats::ArcEntry e;
    for (size_t k = 0; k < entries[i].name.size() && k < 12; ++k) e.name[k] = static_cast<uint8_t>(entries[i].name[k]);
    e.offset = static_cast<uint32_t>(entries[i].offset >= 0 ? entries[i].offset : static_cast<int64_t>(out.size()));
    e.size = static_cast<uint32_t>(entries[i].size >= 0 ? entries[i].size : static_cast<int64_t>(entries[i].data.size()));
    std::array<uint8_t, 20> stored;
    formats::ScrambleEntry(e, stored);
    out.replace(4 + 20 * i, 20, reinterpret_cast<const char*>(stored.data()), 20);
    out += entries[i].data;
  }
  return out;
}

inline std::vector<uint8_t> Bytes(std::string_view s) { return {s.begin(), s.end()}; }
inline std::string Text(std::span<const uint8_t> b) { return {b.begin(), b.end()}; }

}  // namespace launcher::testing
