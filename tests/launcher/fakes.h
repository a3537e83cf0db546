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
#include "tests/support/raw_archive.h"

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

// Archives of any directory, also ones the packer refuses (tests/support).
using testsupport::BuildArchive;
using testsupport::RawEntry;

inline std::vector<uint8_t> Bytes(std::string_view s) { return {s.begin(), s.end()}; }
inline std::string Text(std::span<const uint8_t> b) { return {b.begin(), b.end()}; }

}  // namespace launcher::testing
