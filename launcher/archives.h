#pragma once
// The archive set: every script, picture and data file is read by its short
// name, either as a loose file in the current directory or from the archive
// of its kind, with optional LZSS decompression for scripts and data. Nine
// handles: MES, BG, DATA, BGM, VOICE and four more on the BGM archive for
// sound effects (opened and closed, never read through).
//
// Every read takes the room its destination has and fails with a fatal
// report when the file, the entry or the decoded output would not fit.
// Compressed bytes are read into a buffer of the set's own, never into the
// destination's memory.
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "launcher/services.h"
#include "platform/machine/files.h"
#include "platform/machine/ini.h"
#include "formats/archive.h"
#include "formats/lzss.h"

namespace launcher {

enum ArchiveKind : uint8_t { kArcMes = 0, kArcBg, kArcData, kArcBgm, kArcVoice, kArcSe0, kArcSe1, kArcSe2, kArcSe3 };
inline constexpr size_t kArchiveHandles = 9;
inline constexpr size_t kArchiveFiles = 5;  // MES, BG, DATA, BGM, VOICE; the SE handles use the BGM file

// The "FILE", "MES" and "DATA" keys of "ZETRUN.INI".
struct ArchiveConfig {
  std::array<bool, kArchiveFiles> inArchive{};  // bARCMES, bARCBG, bARCDATA, bARCBGM, bARCVOICE
  std::array<std::string, kArchiveFiles> path{"MES.ARC", "BG.ARC", "DATA.ARC", "BGM.ARC", "VOICE.ARC"};
  bool mesCompressed = false;   // bMESTYPE
  bool dataCompressed = false;  // bDATATYPE

  // Missing file or keys give the defaults; a flag is on only when it is 1;
  // paths are cut to 255 bytes.
  static ArchiveConfig Read(platform::machine::IniFiles& ini, std::string_view iniPath);
};

// The largest compressed file or entry the set decodes (the size of script memory).
inline constexpr size_t kMaxCompressedBytes = 3149824;

class ArchiveSet {
 public:
  // Paths are Windows paths of the machine, relative ones to its current directory.
  ArchiveSet(platform::machine::Files& files, FatalReporter& fatal, ArchiveConfig config);
  ~ArchiveSet();
  ArchiveSet(const ArchiveSet&) = delete;
  ArchiveSet& operator=(const ArchiveSet&) = delete;

  // At start: opens MES, BG, DATA, BGM, VOICE and SE0-SE3 as their flags ask,
  // in that order, stopping at the first failure, which is not reported (the
  // first read of that kind opens the archive again and reports).
  void OpenAtStart();

  // Reads the whole named file of a kind into `destination`; *length gets the
  // bytes written. False after a fatal report.
  bool ReadScript(std::string_view name, std::span<uint8_t> destination, size_t* length = nullptr);
  bool ReadData(std::string_view name, std::span<uint8_t> destination, size_t* length = nullptr);
  bool ReadPicture(std::string_view name, std::span<uint8_t> destination, size_t* length = nullptr);
  bool ReadLoose(std::string_view name, std::span<uint8_t> destination, size_t* length = nullptr);
  // Creates or replaces a loose file with `bytes` (atomically: a failed write
  // leaves the old file as it was).
  bool WriteLoose(std::string_view name, std::span<const uint8_t> bytes);

  // Opens one handle; false when the file cannot be opened or its directory
  // does not fit the file (OpenError() then says why). An open handle stays
  // as it is.
  bool OpenArchive(ArchiveKind kind);
  void CloseArchive(ArchiveKind kind);
  // Closes every handle that is open.
  void CloseAll();
  bool IsOpen(ArchiveKind kind) const;
  const std::string& OpenError() const { return openError_; }

  // The name as a read of this kind leaves it: upper-cased when the kind
  // comes from its archive (the lookup compares upper case), else unchanged.
  std::string NameAsRead(ArchiveKind kind, std::string_view name) const;

  const ArchiveConfig& config() const { return config_; }

 private:
  struct Handle {
    std::unique_ptr<formats::PackedArchive> archive;     // with the directory
    std::unique_ptr<platform::machine::File> bare;          // an SE handle sharing the BGM directory
    bool open() const { return archive || bare; }
  };

  bool ReadKind(ArchiveKind kind, bool compressed, std::string_view name, std::span<uint8_t> destination,
                size_t* length);
  bool EnsureOpen(ArchiveKind kind);
  bool ReadEntry(ArchiveKind kind, std::string_view name, std::span<uint8_t> destination, size_t* length);
  bool ReadEntryOwned(ArchiveKind kind, std::string_view name, std::vector<uint8_t>& out);
  bool ReadLooseOwned(std::string_view name, std::vector<uint8_t>& out);
  bool Decode(std::string_view name, std::span<uint8_t> destination, size_t* length);
  bool TooLarge(std::string_view name, uint64_t size, size_t room);
  const std::string& PathOf(ArchiveKind kind) const;
  bool FromArchive(ArchiveKind kind) const;

  platform::machine::Files& files_;
  FatalReporter& fatal_;
  ArchiveConfig config_;
  std::array<Handle, kArchiveHandles> handles_;
  std::string openError_;
  std::vector<uint8_t> compressed_;  // the raw bytes of a compressed read
  formats::LzssDecoder decoder_;
};

}  // namespace launcher
