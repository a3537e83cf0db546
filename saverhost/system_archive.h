#pragma once
// The savers' archives live in the Windows system directory, where the
// launcher's installer copied them.
#include <memory>
#include <string_view>

#include "platform/machine/files.h"
#include "platform/platform.h"
#include "formats/archive.h"

namespace saverhost {

// An open file of the machine, read at offsets.
class MachineFile final : public formats::RandomAccessFile {
 public:
  explicit MachineFile(std::unique_ptr<platform::machine::File> file) : file_(std::move(file)) {}
  uint64_t Size() const override { return file_->Size(); }
  bool ReadAt(uint64_t offset, std::span<uint8_t> out) override {
    size_t done = 0;
    return file_->ReadAt(offset, out, done) == platform::machine::kErrorSuccess && done == out.size();
  }

 private:
  std::unique_ptr<platform::machine::File> file_;
};

// Opens "<system directory>\NAME". When the file cannot be opened a message
// box "ファイルオープンエラー %x" (the Windows error code in lower-case hex)
// captioned with the full path is shown. Returns null when the archive is
// missing or its directory is damaged; the scene then reports failure.
std::unique_ptr<formats::PackedArchive> OpenSystemArchive(platform::Platform& platform, std::string_view name);

}  // namespace saverhost
