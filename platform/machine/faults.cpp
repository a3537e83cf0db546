/*
 * Parses fault specifications and counts the machine's changes. Each Next raises the counter of
 * its kind, then returns the error of an armed spec for exactly that step. A spec therefore fires
 * once, and counting goes on whether or not anything is armed.
 */
#include "platform/machine/faults.h"

#include <charconv>

namespace platform::machine {
namespace {

// The order must follow FaultKind, since FaultKindName indexes this array by the kind's value.
constexpr const char* kNames[kFaultKinds] = {"copy", "truncate", "delete",   "mkdir", "rmdir",
                                             "reg",  "ini",      "settings", "write"};

template <class T>
bool ParseNumber(std::string_view s, T& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  // Rejects empty text, trailing characters and values too large for T.
  return !s.empty() && ec == std::errc() && p == s.data() + s.size();
}

}  // namespace

const char* FaultKindName(FaultKind kind) { return kNames[static_cast<size_t>(kind)]; }

std::optional<FaultKind> ParseFaultKind(std::string_view name) {
  for (FaultKind k : kAllFaultKinds) {
    if (name == FaultKindName(k)) return k;
  }
  return std::nullopt;
}

WinError DefaultFaultError(FaultKind kind) {
  switch (kind) {
    case FaultKind::Copy:
    case FaultKind::Write: return kErrorDiskFull;
    default: return kErrorAccessDenied;
  }
}

std::string ParseFaultSpec(std::string_view text, FaultSpec& out) {
  const size_t first = text.find(':');
  if (first == std::string_view::npos) return "takes KIND:N[:ERROR]";
  std::optional<FaultKind> kind = ParseFaultKind(text.substr(0, first));
  if (!kind) {
    std::string names;
    // The message lists every kind, comma-separated, in enum order.
    for (FaultKind k : kAllFaultKinds) names += std::string(names.empty() ? "" : ", ") + FaultKindName(k);
    return "takes a kind of " + names;
  }
  std::string_view rest = text.substr(first + 1);
  const size_t second = rest.find(':');
  FaultSpec spec{*kind, 0, DefaultFaultError(*kind)};
  // Without a second colon, substr(0, npos) takes the whole rest as N. Step 0 is refused because
  // counting starts at 1.
  if (!ParseNumber(rest.substr(0, second), spec.step) || spec.step == 0) return "takes a step N from 1";
  if (second != std::string_view::npos) {
    uint32_t error = 0;
    // A trailing colon with no code, or code 0, is refused.
    if (!ParseNumber(rest.substr(second + 1), error) || error == 0) return "takes an error code from 1";
    spec.error = static_cast<WinError>(error);
  }
  out = spec;
  return {};
}

void Faults::Reset() {
  counts_ = {};
  armed_.clear();
}

WinError Faults::Next(FaultKind kind) {
  // The counter is raised before matching, so step 1 matches the first change of the kind.
  const uint64_t n = ++counts_[static_cast<size_t>(kind)];
  for (const FaultSpec& f : armed_) {
    // When several armed specs share kind and step, the first one armed wins.
    if (f.kind == kind && f.step == n) return f.error;
  }
  return kErrorSuccess;
}

}  // namespace platform::machine
