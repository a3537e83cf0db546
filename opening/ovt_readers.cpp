/*
 * Locates the archive by probing three places in order and opens readers on it, each through its
 * own machine file handle. OpenOvtArchive gives one archive whose directory has been read and
 * checked. OpenSoundReaders opens two handles and builds a directory over the first through
 * SharedFile, so the directory and the music member share one handle, while the second handle goes
 * to the voice.
 */
#include "opening/ovt_readers.h"

#include "platform/machine/machine.h"
#include "saverhost/system_archive.h"

namespace opening {
namespace {

// A handle that other readers share.
class SharedFile final : public formats::RandomAccessFile {
 public:
  // The shared_ptr keeps the handle open for as long as either the directory or the SoundReaders
  // member still holds it.
  explicit SharedFile(std::shared_ptr<formats::RandomAccessFile> file) : file_(std::move(file)) {}
  uint64_t Size() const override { return file_->Size(); }
  bool ReadAt(uint64_t offset, std::span<uint8_t> out) override { return file_->ReadAt(offset, out); }

 private:
  std::shared_ptr<formats::RandomAccessFile> file_;
};

std::unique_ptr<formats::RandomAccessFile> OpenHandle(platform::Platform& platform, const std::string& path) {
  std::unique_ptr<platform::machine::File> file;
  // An error code and a null file both count as "not opened".
  if (platform.machine().files().Open(path, platform::machine::OpenMode::Read, file) !=
          platform::machine::kErrorSuccess ||
      !file)
    return nullptr;
  return std::make_unique<saverhost::MachineFile>(std::move(file));
}

}  // namespace

std::optional<std::string> FindOvtArchive(platform::Platform& platform) {
  auto& m = platform.machine();
  // The bare name is resolved against the current directory that ParseOvtOptions set. A directory
  // with the name is skipped. A file whose full path cannot be made lets the search go on to the
  // next place.
  for (const std::string& path : {std::string(kOvtArchiveName), m.folders().SystemDirectory() + "\\" + kOvtArchiveName,
                                  m.folders().WindowsDirectory() + "\\" + kOvtArchiveName}) {
    platform::machine::DirEntry entry;
    if (m.files().Stat(path, entry) == platform::machine::kErrorSuccess && !entry.directory) {
      std::string full;
      if (m.paths().FullPath(path, full) == platform::machine::kErrorSuccess) return full;
    }
  }
  return std::nullopt;
}

ArchiveOpen OpenOvtArchive(platform::Platform& platform) {
  ArchiveOpen out;
  const std::optional<std::string> path = FindOvtArchive(platform);
  // A missing or unopenable archive leaves result NotFound and error empty.
  if (!path) return out;
  std::unique_ptr<formats::RandomAccessFile> file = OpenHandle(platform, *path);
  if (!file) return out;
  out.archive = std::make_unique<formats::OvtArchive>(std::move(file));
  // A damaged archive is dropped, so the caller gets only the result and the reason.
  if (!out.archive->Ready()) {
    out.result = ReaderResult::Damaged;
    out.error = out.archive->OpenError();
    out.archive.reset();
    return out;
  }
  out.result = ReaderResult::Ok;
  return out;
}

SoundReaders OpenSoundReaders(platform::Platform& platform) {
  SoundReaders r;
  const std::optional<std::string> path = FindOvtArchive(platform);
  if (!path) return r;
  std::shared_ptr<formats::RandomAccessFile> music = OpenHandle(platform, *path);
  std::shared_ptr<formats::RandomAccessFile> voice = OpenHandle(platform, *path);
  // If either handle fails, every member stays null, and the handles already opened close as the
  // locals go.
  if (!music || !voice) return r;
  auto directory = std::make_unique<formats::OvtArchive>(std::make_unique<SharedFile>(music));
  if (!directory->Ready()) return r;
  r.directory = std::move(directory);
  r.music = std::move(music);
  r.voice = std::move(voice);
  return r;
}

}  // namespace opening
