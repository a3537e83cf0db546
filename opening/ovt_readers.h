#pragma once
// Finding "ovt.arc" and the player's readers of it: one for the pictures and
// scripts with its own copy of the directory, and one for each sound stream,
// the two sharing a second copy. Every reader has a handle of its own and
// reads at explicit offsets, so the streams' workers and the main thread
// never share a file position.
#include <memory>
#include <optional>
#include <string>

#include "formats/ovt_archive.h"
#include "platform/platform.h"

namespace opening {

inline constexpr const char* kOvtArchiveName = "ovt.arc";

// The first "ovt.arc" of: the current directory, the system directory, the
// Windows directory (a Windows path of the machine).
std::optional<std::string> FindOvtArchive(platform::Platform& platform);

enum class ReaderResult { Ok, NotFound, Damaged };

// An archive file opened for reading, with the directory read and checked.
struct ArchiveOpen {
  ReaderResult result = ReaderResult::NotFound;
  std::unique_ptr<formats::OvtArchive> archive;  // with its own handle
  std::string error;                            // what is wrong with a damaged one
};
ArchiveOpen OpenOvtArchive(platform::Platform& platform);

// The two sound readers: one directory, two handles.
struct SoundReaders {
  std::unique_ptr<formats::OvtArchive> directory;  // reads through `music`
  std::shared_ptr<formats::RandomAccessFile> music;
  std::shared_ptr<formats::RandomAccessFile> voice;
};
// Null members when the archive cannot be found, opened or its directory read.
SoundReaders OpenSoundReaders(platform::Platform& platform);

}  // namespace opening
