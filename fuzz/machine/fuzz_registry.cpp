// Hive text: reading never fails, and what the hive writes reads back
// without a problem into the same hive.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/machine/registry_hive.h"

using platform::machine::RegistryHive;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> problems;
  RegistryHive hive = RegistryHive::Parse(text, &problems);
  if (problems.size() > 21) std::abort();
  std::string written = hive.Serialize();
  std::vector<std::string> again;
  RegistryHive reread = RegistryHive::Parse(written, &again);
  if (!again.empty() || reread.Serialize() != written) std::abort();
  // Lookups and deletions on whatever the text made.
  for (const auto& [upper, key] : hive.root().subkeys) {
    hive.Find(key->name);
    hive.Delete(key->name);
  }
  return 0;
}
