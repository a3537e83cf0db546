#pragma once
// The argument list an instruction carries: up to 30 slots, each a string
// (type 1, at most 23 bytes of code page 932) or a number (type 2); another
// type byte only takes a slot. An argument the script did not give reads as
// 0 or as an empty string.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "launcher/mes_codes.h"

namespace launcher {

struct ScriptArgument {
  uint8_t type = 0;
  std::string text;    // type 1
  uint32_t value = 0;  // type 2
};

class ScriptArguments {
 public:
  ScriptArguments() = default;
  explicit ScriptArguments(std::vector<ScriptArgument> slots) : slots_(std::move(slots)) {}

  // The number of slots given (argument 0 included).
  size_t count() const { return slots_.size(); }
  const ScriptArgument* At(size_t k) const { return k < slots_.size() ? &slots_[k] : nullptr; }
  uint32_t Number(size_t k) const { return k < slots_.size() ? slots_[k].value : 0; }
  int32_t Signed(size_t k) const { return static_cast<int32_t>(Number(k)); }
  std::string_view Text(size_t k) const { return k < slots_.size() ? std::string_view(slots_[k].text) : std::string_view(); }
  bool IsString(size_t k) const { return k < slots_.size() && slots_[k].type == mes::arg::kString; }

  void Clear() { slots_.clear(); }
  void Add(ScriptArgument a) { slots_.push_back(std::move(a)); }
  const std::vector<ScriptArgument>& slots() const { return slots_; }

  // Readable form for logs and error messages: 1, "BOWLING.SCR", 3 (texts shown as UTF-8).
  std::string Describe() const;

 private:
  std::vector<ScriptArgument> slots_;
};

}  // namespace launcher
