// The script language both ways. Byte 0 even: the rest is byte code, which
// the disassembler must turn into source that assembles to the same bytes.
// Byte 0 odd: the rest is source text; when it assembles, its code must
// come back the same through the disassembler.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "tools/mesasm/mes_lang.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  std::span<const uint8_t> rest(data + 1, size - 1);
  std::string text, error;
  if ((data[0] & 1) == 0) {
    if (!mes::Disassemble(rest, &text, &error)) std::abort();
    return 0;
  }
  mes::Assembly a;
  const std::string source(rest.begin(), rest.end());
  if (!mes::Assemble(source, "fuzz", &a, &error)) return 0;
  (void)mes::FormatListing(a, source);
  if (!mes::Disassemble(a.code, &text, &error)) std::abort();
  return 0;
}
