#pragma once
// What tests need of the build: the folder its programs and generated files
// land in ($OXA_TEST_BIN when set, else the build's own bin folder).
#include <cstdlib>
#include <string>
#include <string_view>

namespace testsupport {

inline std::string BuiltBin() {
  if (const char* dir = std::getenv("OXA_TEST_BIN"); dir && *dir) return dir;
  return OXA_TEST_BIN_DIR;
}

// A program or file of the build by name: "flowers", "puzzle.arc".
inline std::string Built(std::string_view name) { return BuiltBin() + "/" + std::string(name); }

}  // namespace testsupport
