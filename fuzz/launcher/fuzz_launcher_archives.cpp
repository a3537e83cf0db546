// The archive set reading a damaged archive or loose file: every read either
// fills at most the room it was given or reports one fatal error.
//
// Input: byte 0 chooses the read (bits 0-1: script, data, picture, loose;
// bit 2: from the archive; bit 3: compressed), bytes 1-2 the room (little
// endian), byte 3 the length of the requested name, then the name, then the
// file's bytes.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "launcher/archives.h"
#include "platform/machine/temporary_root.h"

namespace {

class CountingFatal final : public launcher::FatalReporter {
 public:
  void ReportFatal(std::string_view, std::string_view) override { ++count; }
  int count = 0;
};

platform::machine::TemporaryRoot& Root() {
  static platform::machine::TemporaryRoot root;
  static bool ready = root.PutFolder("C:\\F") && root.machine().paths().SetCurrentDirectory("C:\\F") == 0;
  if (!ready) std::abort();
  return root;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  auto& root = Root();
  const uint8_t mode = data[0];
  const size_t room = data[1] | size_t{data[2]} << 8;
  const size_t nameLength = data[3] % 17;
  if (size < 4 + nameLength) return 0;
  const std::string name(reinterpret_cast<const char*>(data + 4), nameLength);
  const std::string_view file(reinterpret_cast<const char*>(data + 4 + nameLength), size - 4 - nameLength);

  const unsigned read = mode & 3;
  const bool fromArchive = (mode & 4) != 0 && read != 3;
  launcher::ArchiveConfig config;
  config.path = {"X.ARC", "X.ARC", "X.ARC", "X.ARC", "X.ARC"};
  config.inArchive = {fromArchive, fromArchive, fromArchive, false, false};
  config.mesCompressed = config.dataCompressed = (mode & 8) != 0;
  // Written straight on the host: the machine's atomic replace syncs to disk, too slow here.
  {
    std::ofstream out(root.path() + (fromArchive ? "/C/F/X.ARC" : "/C/F/LOOSE.BIN"), std::ios::binary | std::ios::trunc);
    out.write(file.data(), static_cast<std::streamsize>(file.size()));
    if (!out) std::abort();
  }

  CountingFatal fatal;
  launcher::ArchiveSet set(root.machine().files(), fatal, config);
  set.OpenAtStart();
  std::vector<uint8_t> memory(room + 16, 0xA5);
  const std::span<uint8_t> destination = std::span(memory).first(room);
  const std::string_view asked = fromArchive ? std::string_view(name) : std::string_view("LOOSE.BIN");
  size_t length = 0;
  bool ok = false;
  switch (read) {
    case 0: ok = set.ReadScript(asked, destination, &length); break;
    case 1: ok = set.ReadData(asked, destination, &length); break;
    case 2: ok = set.ReadPicture(asked, destination, &length); break;
    default: ok = set.ReadLoose(asked, destination, &length); break;
  }
  // Success and failure are told apart exactly: one report for a failure, none otherwise.
  if (ok ? (fatal.count != 0 || length > room) : fatal.count != 1) std::abort();
  for (size_t i = room; i < memory.size(); ++i) {
    if (memory[i] != 0xA5) std::abort();
  }
  return 0;
}
