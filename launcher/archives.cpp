/*
 * Reads a script, data file or picture by name. Each kind's flag chooses between a loose file in
 * the current directory and an entry of that kind's packed archive, which is opened on first use.
 * A read fails when the file or entry would not fit the destination's room. Compressed kinds are
 * read into the set's own buffer and then LZSS-decoded into the destination. Every failure goes to
 * the fatal reporter, with a caption naming the failing step and the name passed through Shown.
 * MachineFile adapts a machine file to the random-access interface that the packed archive reads
 * through.
 */
#include "launcher/archives.h"

#include "launcher/services.h"
#include "platform/machine/sjis.h"

namespace launcher {
namespace {

namespace machine = platform::machine;

// These are the captions for open, entry search, read, size and write failures. kCaptionRead
// serves both loose files and archive entries.
constexpr std::string_view kCaptionOpen = "ファイルオープンエラー";
constexpr std::string_view kCaptionSearch = "ファイル検索エラー";
constexpr std::string_view kCaptionRead = "ファイルの読み込みに失敗しました。";
constexpr std::string_view kCaptionSize = "ファイルサイズエラー";
constexpr std::string_view kCaptionFile = "ファイルエラー";

// sjis::TruncateBytes cuts each archive path read from the INI to this many bytes.
constexpr size_t kMaxArchivePath = 255;

// An open file of the machine as the archive reader reads it.
class MachineFile final : public formats::RandomAccessFile {
 public:
  explicit MachineFile(std::unique_ptr<machine::File> file) : file_(std::move(file)) {}
  uint64_t Size() const override { return file_->Size(); }
  // A short read counts as a failure: the read succeeds only when the machine reports success and
  // all of out was filled.
  bool ReadAt(uint64_t offset, std::span<uint8_t> out) override {
    size_t done = 0;
    return file_->ReadAt(offset, out, done) == machine::kErrorSuccess && done == out.size();
  }

 private:
  std::unique_ptr<machine::File> file_;
};


// The name the box shows, and on a line of its own what the machine knows of
// the failure when the name alone does not tell it (not for a missing file).
std::string NameAndCause(machine::Files& files, std::string_view name, machine::WinError e) {
  std::string text = Shown(name);
  // A missing file or path is told by the name alone. Any other error adds the machine's own
  // explanation on a second line.
  if (e != machine::kErrorFileNotFound && e != machine::kErrorPathNotFound) {
    text += '\n';
    text += files.Explain(name, e);
  }
  return text;
}

}  // namespace

// Each of the five files has a flag key and a path key in the FILE section. The path default is
// the built-in name already in c.path[i], so a missing key keeps it. A flag is on only when it is
// exactly 1, so values such as 2 or -1 mean loose files.
ArchiveConfig ArchiveConfig::Read(machine::IniFiles& ini, std::string_view iniPath) {
  static constexpr const char* kFlagKeys[kArchiveFiles] = {"bARCMES", "bARCBG", "bARCDATA", "bARCBGM", "bARCVOICE"};
  static constexpr const char* kPathKeys[kArchiveFiles] = {"ARCMESNAME", "ARCBGNAME", "ARCDATANAME", "ARCBGMNAME",
                                                           "ARCVOICENAME"};
  ArchiveConfig c;
  for (size_t i = 0; i < kArchiveFiles; ++i) {
    c.inArchive[i] = ini.ReadInt(iniPath, "FILE", kFlagKeys[i], 0) == 1;
    c.path[i] = std::string(machine::sjis::TruncateBytes(ini.ReadString(iniPath, "FILE", kPathKeys[i], c.path[i]),
                                                         kMaxArchivePath));
  }
  c.mesCompressed = ini.ReadInt(iniPath, "MES", "bMESTYPE", 0) == 1;
  c.dataCompressed = ini.ReadInt(iniPath, "DATA", "bDATATYPE", 0) == 1;
  return c;
}

ArchiveSet::ArchiveSet(machine::Files& files, FatalReporter& fatal, ArchiveConfig config)
    : files_(files), fatal_(fatal), config_(std::move(config)) {}

ArchiveSet::~ArchiveSet() = default;

const std::string& ArchiveSet::PathOf(ArchiveKind kind) const {
  // Only five path and flag slots exist, so the four SE kinds all resolve to the BGM slot. For
  // example, kArcSe2 (7) reads path[3].
  return config_.path[kind >= kArcSe0 ? size_t{kArcBgm} : size_t{kind}];
}

bool ArchiveSet::FromArchive(ArchiveKind kind) const {
  return config_.inArchive[kind >= kArcSe0 ? size_t{kArcBgm} : size_t{kind}];
}

void ArchiveSet::OpenAtStart() {
  // Handles open in enum order, so BGM comes before the SE handles. When BGM is flagged and opens,
  // SE0 then finds its directory and takes a bare file. The first failure stops the loop, and
  // every later kind stays closed until a read opens it.
  for (size_t k = 0; k < kArchiveHandles; ++k) {
    const auto kind = static_cast<ArchiveKind>(k);
    if (FromArchive(kind) && !OpenArchive(kind)) return;
  }
}

bool ArchiveSet::OpenArchive(ArchiveKind kind) {
  Handle& h = handles_[kind];
  if (h.open()) return true;
  // Cleared so the message describes only this attempt. A missing file or path leaves it empty,
  // and EnsureOpen then shows the path alone.
  openError_.clear();
  std::unique_ptr<machine::File> file;
  // Any nonzero WinError counts as a failure here.
  if (machine::WinError e = files_.Open(PathOf(kind), machine::OpenMode::Read, file)) {
    if (e != machine::kErrorFileNotFound && e != machine::kErrorPathNotFound) {
      openError_ = files_.Explain(PathOf(kind), e);
    }
    return false;
  }
  // The sound-effect handles share the BGM directory: only the first of
  // these handles to open reads it.
  if (kind >= kArcSe0) {
    // VOICE is skipped because it has a file of its own; only BGM and the SE handles share the BGM
    // file. An SE handle builds its own directory only when none of these holds one.
    for (size_t k = kArcBgm; k < kArchiveHandles; ++k) {
      if (k != kArcVoice && handles_[k].archive) {
        h.bare = std::move(file);
        return true;
      }
    }
  }
  // The archive takes the file through MachineFile. If the directory is not ready, both are
  // destroyed on return and the handle stays closed.
  auto archive = std::make_unique<formats::PackedArchive>(std::make_unique<MachineFile>(std::move(file)));
  if (!archive->Ready()) {
    openError_ = archive->OpenError();
    return false;
  }
  h.archive = std::move(archive);
  return true;
}

// Assigning a fresh Handle releases both the archive and the bare file.
void ArchiveSet::CloseArchive(ArchiveKind kind) { handles_[kind] = Handle{}; }

void ArchiveSet::CloseAll() {
  for (Handle& h : handles_) h = Handle{};
}

bool ArchiveSet::IsOpen(ArchiveKind kind) const { return handles_[kind].open(); }

std::string ArchiveSet::NameAsRead(ArchiveKind kind, std::string_view name) const {
  return FromArchive(kind) ? formats::UpperCaseName(name) : std::string(name);
}

bool ArchiveSet::EnsureOpen(ArchiveKind kind) {
  // A kind that failed at start gets a second try here, and this is the path that reports that
  // failure.
  if (IsOpen(kind) || OpenArchive(kind)) return true;
  std::string text = Shown(PathOf(kind));
  if (!openError_.empty()) text += "\n" + openError_;
  fatal_.ReportFatal(kCaptionOpen, text);
  return false;
}

// Equal sizes fit. For example, a 4096-byte file with 4000 bytes of room is reported with both
// numbers, and the function returns true.
bool ArchiveSet::TooLarge(std::string_view name, uint64_t size, size_t room) {
  if (size <= room) return false;
  fatal_.ReportFatal(kCaptionSize, Shown(name) + " (" + std::to_string(size) + " バイト) は読み込み先の残り " +
                                       std::to_string(room) + " バイトに収まりません。");
  return true;
}

bool ArchiveSet::ReadEntry(ArchiveKind kind, std::string_view name, std::span<uint8_t> destination,
                           size_t* length) {
  // Reached only after EnsureOpen and only for MES, DATA or BG. Those handles always hold an
  // archive, never a bare file, so the dereference has a target.
  formats::PackedArchive& archive = *handles_[kind].archive;
  std::optional<formats::ArcEntry> entry = archive.Find(name);
  if (!entry) {
    // The missing name is shown upper-cased, which is the form the archive lookup compares.
    fatal_.ReportFatal(kCaptionSearch, Shown(formats::UpperCaseName(name)));
    return false;
  }
  // The size recorded in the directory is checked before any byte is read, so nothing lands past
  // the destination.
  if (TooLarge(name, entry->size, destination.size())) return false;
  std::string error;
  size_t size = 0;
  if (!archive.ReadEntry(name, destination, &size, &error)) {
    fatal_.ReportFatal(kCaptionRead, Shown(formats::UpperCaseName(name)) + "\n" + error);
    return false;
  }
  if (length) *length = size;
  return true;
}

bool ArchiveSet::ReadEntryOwned(ArchiveKind kind, std::string_view name, std::vector<uint8_t>& out) {
  formats::PackedArchive& archive = *handles_[kind].archive;
  std::optional<formats::ArcEntry> entry = archive.Find(name);
  if (!entry) {
    fatal_.ReportFatal(kCaptionSearch, Shown(formats::UpperCaseName(name)));
    return false;
  }
  // Compressed input is bounded by kMaxCompressedBytes rather than by the destination, because it
  // lands in compressed_. Decode checks the decoded size against the destination later.
  if (TooLarge(name, entry->size, kMaxCompressedBytes)) return false;
  std::string error;
  if (!archive.ReadEntry(name, out, &error)) {
    fatal_.ReportFatal(kCaptionRead, Shown(formats::UpperCaseName(name)) + "\n" + error);
    return false;
  }
  return true;
}

bool ArchiveSet::ReadLoose(std::string_view name, std::span<uint8_t> destination, size_t* length) {
  std::unique_ptr<machine::File> file;
  if (machine::WinError e = files_.Open(name, machine::OpenMode::Read, file)) {
    fatal_.ReportFatal(kCaptionOpen, NameAndCause(files_, name, e));
    return false;
  }
  const uint64_t size = file->Size();
  if (TooLarge(name, size, destination.size())) return false;
  size_t done = 0;
  // first(size) is valid only because TooLarge has already proved that size is no larger than
  // destination.size().
  if (file->Read(destination.first(static_cast<size_t>(size)), done) != machine::kErrorSuccess || done != size) {
    fatal_.ReportFatal(kCaptionRead, Shown(name));
    return false;
  }
  if (length) *length = done;
  return true;
}

bool ArchiveSet::ReadLooseOwned(std::string_view name, std::vector<uint8_t>& out) {
  std::unique_ptr<machine::File> file;
  if (machine::WinError e = files_.Open(name, machine::OpenMode::Read, file)) {
    fatal_.ReportFatal(kCaptionOpen, NameAndCause(files_, name, e));
    return false;
  }
  const uint64_t size = file->Size();
  if (TooLarge(name, size, kMaxCompressedBytes)) return false;
  // compressed_ is reused across reads; the resize gives it exactly this file's size before
  // reading.
  out.resize(static_cast<size_t>(size));
  size_t done = 0;
  if (file->Read(out, done) != machine::kErrorSuccess || done != size) {
    fatal_.ReportFatal(kCaptionRead, Shown(name));
    return false;
  }
  return true;
}

bool ArchiveSet::Decode(std::string_view name, std::span<uint8_t> destination, size_t* length) {
  size_t produced = 0;
  // Any false from the decoder is reported as output that does not fit the destination's room.
  if (!decoder_.DecodeToBuffer(compressed_, destination, &produced)) {
    fatal_.ReportFatal(kCaptionSize, Shown(name) + ": 展開したデータが読み込み先の残り " +
                                         std::to_string(destination.size()) + " バイトに収まりません。");
    return false;
  }
  if (length) *length = produced;
  return true;
}

bool ArchiveSet::ReadKind(ArchiveKind kind, bool compressed, std::string_view name,
                          std::span<uint8_t> destination, size_t* length) {
  const bool fromArchive = FromArchive(kind);
  // A loose kind skips opening entirely, so a missing archive file only matters when the flag is
  // on.
  if (fromArchive && !EnsureOpen(kind)) return false;
  if (!compressed) {
    return fromArchive ? ReadEntry(kind, name, destination, length) : ReadLoose(name, destination, length);
  }
  // Both compressed paths fill compressed_ and then decode from it into the destination, so the
  // destination never holds the raw bytes.
  const bool read = fromArchive ? ReadEntryOwned(kind, name, compressed_) : ReadLooseOwned(name, compressed_);
  return read && Decode(name, destination, length);
}

bool ArchiveSet::ReadScript(std::string_view name, std::span<uint8_t> destination, size_t* length) {
  return ReadKind(kArcMes, config_.mesCompressed, name, destination, length);
}

bool ArchiveSet::ReadData(std::string_view name, std::span<uint8_t> destination, size_t* length) {
  return ReadKind(kArcData, config_.dataCompressed, name, destination, length);
}

bool ArchiveSet::ReadPicture(std::string_view name, std::span<uint8_t> destination, size_t* length) {
  // Pictures are never decompressed, whatever the config says.
  return ReadKind(kArcBg, false, name, destination, length);
}

bool ArchiveSet::WriteLoose(std::string_view name, std::span<const uint8_t> bytes) {
  const machine::WinError e =
      files_.ReplaceWhole(name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  // The bytes are viewed as chars only to pass them to ReplaceWhole; nothing is converted.
  if (e == machine::kErrorSuccess) return true;
  // Naming the file wrongly or where it cannot be is an open error; a
  // failure while writing (a full disk) a write error.
  if (e == machine::kErrorDiskFull || e == machine::kErrorGenFailure || e == machine::kErrorWriteProtect) {
    std::string text = Shown(name);
    text += " ファイルの書き込みに失敗しました。\n";
    text += files_.Explain(name, e);
    fatal_.ReportFatal(kCaptionFile, text);
  } else {
    fatal_.ReportFatal(kCaptionOpen, NameAndCause(files_, name, e));
  }
  return false;
}

}  // namespace launcher
