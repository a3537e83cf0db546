#pragma once
// Names of the script language for what the byte code numbers: the 16-bit
// registers A-Z and the 16-bit system variables behind them (register 26 +
// n), the 32-bit registers dwA-dwZ and the 32-bit system variables.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace mes {

enum class RegisterWidth : uint8_t { Word, Dword };

struct RegisterName {
  RegisterWidth width;
  uint8_t number;  // the register number the byte code uses
};

// A, ..., Z, dwA, ..., dwZ and the system variable names.
std::optional<RegisterName> LookUpRegister(std::string_view name);
// The name of a register, or "reg[n]" / "dreg[n]" when it has none.
std::string RegisterText(RegisterWidth width, uint8_t number);

}  // namespace mes
