// INI text: reading never loses a byte, lookups and edits never fail on
// damaged text, and an edit reads back as written.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/machine/ini_document.h"

using platform::machine::IniDocument;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  IniDocument doc = IniDocument::Parse(text);
  if (doc.Serialize() != text) std::abort();
  for (const std::string& section : doc.SectionNames()) {
    if (!doc.SectionLines(section)) std::abort();
    for (const std::string& key : doc.KeyNames(section)) {
      if (!doc.Get(section, key)) std::abort();
    }
  }
  IniDocument edited = doc;
  if (!edited.Set("Fuzz", "Key", "Value")) std::abort();
  if (IniDocument::Parse(edited.Serialize()).Get("fuzz", "KEY") != "Value") std::abort();
  if (!edited.ReplaceSection("String", {"MESSAGE=x", "b=2"})) std::abort();
  auto lines = IniDocument::Parse(edited.Serialize()).SectionLines("string");
  if (!lines || *lines != std::vector<std::string>{"MESSAGE=x", "b=2"}) std::abort();
  edited.DeleteKey("Fuzz", "Key");
  edited.DeleteSection("String");
  return 0;
}
