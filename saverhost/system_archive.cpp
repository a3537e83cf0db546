/*
 * Opens a file by name in the machine's system directory and wraps it in a packed archive. It
 * returns null when the file cannot be opened, after a message box, or when the archive is not
 * ready.
 */
#include "saverhost/system_archive.h"

#include <cstdio>

#include "platform/machine/machine.h"
#include "platform/machine/sjis.h"

namespace saverhost {

std::unique_ptr<formats::PackedArchive> OpenSystemArchive(platform::Platform& platform, std::string_view name) {
  auto& machine = platform.machine();
  std::string path = machine.folders().SystemDirectory() + "\\" + std::string(name);
  std::unique_ptr<platform::machine::File> file;
  auto error = machine.files().Open(path, platform::machine::OpenMode::Read, file);
  // A null file counts as a failure even with a success code; the message shows that code in
  // hexadecimal.
  if (error != platform::machine::kErrorSuccess || !file) {
    char text[64];
    std::snprintf(text, sizeof text, "ファイルオープンエラー %x", static_cast<unsigned>(error));
    platform.dialogs().MessageBox(0, text, platform::machine::sjis::ToUtf8Lossy(path), platform::BoxButtons::Ok);
    return nullptr;
  }
  auto archive = std::make_unique<formats::PackedArchive>(std::make_unique<MachineFile>(std::move(file)));
  if (!archive->Ready()) return nullptr;
  return archive;
}

}  // namespace saverhost
