#pragma once
// Byte strings written as hexadecimal text, and assembling in one call.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "tools/mesasm/mes_lang.h"

namespace mes::testing {

// "04 00 01 FF 00" -> bytes.
inline std::vector<uint8_t> Hex(std::string_view text) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i < text.size();) {
    if (text[i] == ' ') {
      ++i;
      continue;
    }
    out.push_back(static_cast<uint8_t>(std::stoul(std::string(text.substr(i, 2)), nullptr, 16)));
    i += 2;
  }
  return out;
}

inline std::string HexText(const std::vector<uint8_t>& bytes) {
  std::string out;
  char b[4];
  for (size_t i = 0; i < bytes.size(); ++i) {
    std::snprintf(b, sizeof b, i ? " %02X" : "%02X", bytes[i]);
    out += b;
  }
  return out;
}

// The code of a source that must assemble (a failure shows the errors).
inline std::vector<uint8_t> Code(std::string_view source) {
  Assembly a;
  std::string errors;
  EXPECT_TRUE(Assemble(source, "test.mss", &a, &errors)) << source << "\n" << errors;
  return a.code;
}

// The errors of a source that must not assemble.
inline std::string Errors(std::string_view source) {
  Assembly a;
  std::string errors;
  EXPECT_FALSE(Assemble(source, "test.mss", &a, &errors)) << source;
  return errors;
}

}  // namespace mes::testing
