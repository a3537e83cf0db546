// Any bytes as an opening archive: either the open fails, or every entry lies
// inside the file, every lookup finds the first entry of its name, and every
// entry reads whole.
#include <cstdlib>
#include <string>

#include "formats/ovt_archive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  formats::OvtArchive archive(std::make_unique<formats::MemoryFile>(std::span<const uint8_t>(data, size)));
  if (!archive.Ready()) {
    if (archive.OpenError().empty() || !archive.Entries().empty()) std::abort();
    return 0;
  }
  if (archive.Entries().size() > (size - 4) / 20) std::abort();
  std::vector<uint8_t> owned;
  uint8_t room[64];
  for (const formats::OvtEntry& e : archive.Entries()) {
    if (static_cast<uint64_t>(e.offset) + e.size > size) std::abort();
    const std::string name(e.Name());
    const formats::OvtEntry* found = archive.SeekEntry(name);
    if (!found || found > &e || found->Name() != e.Name()) std::abort();
    for (char c : name) {
      if (c >= 'A' && c <= 'Z') std::abort();  // names are lowered when read
    }
    if (!archive.Read(e, owned) || owned.size() != e.size) std::abort();
    if (archive.Read(e, std::span<uint8_t>(room)) != (e.size <= sizeof room)) std::abort();
  }
  archive.SeekEntry("opbg.gp0");
  archive.SeekEntry(std::string_view("abcdefghijklmnop"));
  return 0;
}
