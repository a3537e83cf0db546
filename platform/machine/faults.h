#pragma once
// Faults injected into the machine's changes, so that tests (and
// `--fault KIND:N[:ERROR]`) can fail any step of a program that writes: the
// N-th change of a kind fails with ERROR. Every change is counted by kind
// whether a fault is armed or not, so a test can first learn how many steps
// of each kind an operation takes, then fail each of them in turn.
//
// Only real changes count: a copy whose target exists and may not be
// replaced, a deletion of a missing file or a key that already exists are
// refused or done before anything is counted.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine/errors.h"

namespace platform::machine {

enum class FaultKind : uint8_t {
  Copy,      // a file copy; fails after writing part of the target's temporary file
  Truncate,  // a file copy whose source yields only half its bytes: the copy
             // finds it short and fails with 38 (the fault's own error is not used)
  Delete,    // a file deletion
  Mkdir,     // a folder creation
  Rmdir,     // a folder removal
  Reg,       // any registry change
  Ini,       // any INI file change
  Settings,  // any change of the system settings
  Write,     // any other file write (a whole file replaced, a file opened for writing)
};
inline constexpr size_t kFaultKinds = 9;
inline constexpr std::array<FaultKind, kFaultKinds> kAllFaultKinds = {
    FaultKind::Copy, FaultKind::Truncate, FaultKind::Delete,   FaultKind::Mkdir, FaultKind::Rmdir,
    FaultKind::Reg,  FaultKind::Ini,      FaultKind::Settings, FaultKind::Write};

const char* FaultKindName(FaultKind kind);  // "copy", "truncate", ...
std::optional<FaultKind> ParseFaultKind(std::string_view name);
// 112 (disk full) for copy and write, else 5.
WinError DefaultFaultError(FaultKind kind);

struct FaultSpec {
  FaultKind kind = FaultKind::Copy;
  uint64_t step = 1;  // 1 is the first change of the kind
  WinError error = kErrorAccessDenied;
  bool operator==(const FaultSpec&) const = default;
};

// Reads "KIND:N[:ERROR]" (N from 1, ERROR a Windows error code from 1);
// returns what is wrong, empty when it is fine.
std::string ParseFaultSpec(std::string_view text, FaultSpec& out);

class Faults {
 public:
  void Arm(const FaultSpec& spec) { armed_.push_back(spec); }
  // Disarms every fault and sets the counts to 0.
  void Reset();
  uint64_t Count(FaultKind kind) const { return counts_[static_cast<size_t>(kind)]; }

  // Counts one change of `kind`: the error it must fail with, or 0.
  WinError Next(FaultKind kind);

 private:
  std::array<uint64_t, kFaultKinds> counts_{};
  std::vector<FaultSpec> armed_;
};

}  // namespace platform::machine
