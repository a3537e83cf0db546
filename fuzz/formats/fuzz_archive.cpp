// Any bytes as an archive: opening, walking the directory, reading every entry
// by name and by index, into owned buffers and into a small fixed one.
#include <cstdlib>
#include <string>

#include "formats/archive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  formats::PackedArchive archive(std::make_unique<formats::MemoryFile>(std::span<const uint8_t>(data, size)));
  if (!archive.Ready()) return 0;
  std::vector<uint8_t> owned;
  uint8_t room[64];
  const uint32_t count = std::min<uint32_t>(archive.Count(), 256);
  for (uint32_t i = 0; i < count; ++i) {
    const formats::ArcEntry entry = archive.EntryAt(i);
    const std::string name(entry.Name());
    if (archive.ReadEntryAt(i, owned) && owned.size() != entry.size) std::abort();
    if (archive.ReadEntry(name, owned)) {
      const std::optional<formats::ArcEntry> found = archive.Find(name);
      if (!found || owned.size() != found->size) std::abort();
    }
    size_t got = 0;
    if (archive.ReadEntry(name, std::span<uint8_t>(room), &got) && got > sizeof room) std::abort();
  }
  archive.ReadEntry("pre.gp8", owned);
  return 0;
}
