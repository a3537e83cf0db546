#pragma once
// "ovt.arc", the opening player's archive: a plain 32-bit entry count, a
// directory of 20-byte entries (12-byte name, size, offset) scrambled as a
// whole with one running key, and the entry data.
//
// Scrambling: the key starts as the low byte of the count. For every stored
// byte j (0–19) of an entry, in file order, stored[j] XOR key is byte
// kOvtPermutation[j] of the plain entry; then key = key × 37 + 91 (mod 256).
// The key runs on from one entry to the next. Capital letters A–Z of a name
// are lowered after unscrambling, so names are always compared in lower case.
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "formats/byte_source.h"

namespace formats {

inline constexpr size_t kOvtNameBytes = 12;
inline constexpr size_t kOvtEntryBytes = 20;
inline constexpr size_t kOvtHeaderBytes = 4;
// The player reads a compressed picture whole into a staging buffer of this
// size; no ".gp0" entry may be larger.
inline constexpr uint32_t kOvtStagingBytes = 2'700'000;

inline constexpr uint8_t kOvtKeyMultiplier = 37;
inline constexpr uint8_t kOvtKeyAddend = 91;

// Where stored byte j of an entry belongs in the plain entry: (7 × j + 3) mod 20.
inline constexpr std::array<uint8_t, kOvtEntryBytes> kOvtPermutation = [] {
  std::array<uint8_t, kOvtEntryBytes> p{};
  for (size_t j = 0; j < kOvtEntryBytes; ++j) p[j] = static_cast<uint8_t>((7 * j + 3) % kOvtEntryBytes);
  return p;
}();

inline constexpr uint8_t OvtNextKey(uint8_t key) {
  return static_cast<uint8_t>(key * kOvtKeyMultiplier + kOvtKeyAddend);
}

// One plain directory entry. The name is filled up with zero bytes (none when
// it is exactly 12 bytes long).
struct OvtEntry {
  std::array<uint8_t, kOvtNameBytes> name{};
  uint32_t size = 0;
  uint32_t offset = 0;

  // The name up to its first zero byte, at most 12 bytes.
  std::string_view Name() const;
};

// The plain entries of a stored directory of `count` entries (stored must
// hold 20 × count bytes), names lowered.
std::vector<OvtEntry> UnscrambleOvtDirectory(std::span<const uint8_t> stored, uint32_t count);
// The stored form of a directory whose archive has `count` entries (the key
// starts from its low byte); the exact inverse of UnscrambleOvtDirectory
// except for the lowering of names.
std::vector<uint8_t> ScrambleOvtDirectory(std::span<const OvtEntry> entries, uint32_t count);

class OvtArchive {
 public:
  // Reads and unscrambles the directory. The open fails (Ready() false,
  // OpenError() naming the problem) when the file cannot hold the count's
  // directory or an entry does not lie wholly inside the file.
  explicit OvtArchive(std::unique_ptr<RandomAccessFile> file);

  bool Ready() const { return ready_; }
  const std::string& OpenError() const { return open_error_; }
  uint64_t FileSize() const { return file_size_; }
  const std::vector<OvtEntry>& Entries() const { return entries_; }

  // The first entry in directory order whose name equals `name`, both read
  // as strings ending at a zero byte or after 12 bytes; null when none does.
  // Names are stored lowered, so a request in capitals matches nothing.
  const OvtEntry* SeekEntry(std::string_view name) const;

  // The whole entry. False (with a reason) when it is larger than `out`
  // or the file cannot be read.
  bool Read(const OvtEntry& entry, std::span<uint8_t> out, std::string* error = nullptr);
  bool Read(const OvtEntry& entry, std::vector<uint8_t>& out, std::string* error = nullptr);

  // The archive's bytes, for readers that take an entry by its offset and size
  // (the sound streams).
  RandomAccessFile& File() { return *file_; }

 private:
  bool ready_ = false;
  std::unique_ptr<RandomAccessFile> file_;
  uint64_t file_size_ = 0;
  std::vector<OvtEntry> entries_;
  std::string open_error_;
};

// What the archive writer takes: a name (1–12 printable ASCII bytes, no path
// separators; stored as given) and the entry's bytes.
struct OvtPackEntry {
  std::string name;
  std::vector<uint8_t> data;
};

// Whether a name can be stored; false with a reason when not.
bool CheckOvtName(std::string_view name, std::string* error);

// Count, scrambled directory, then the data of every entry in the given
// order. Refuses bad names, names that would read the same once lowered,
// a ".gp0" entry larger than the staging buffer, and archives of 4 GiB or more.
bool PackOvtArchive(std::span<const OvtPackEntry> entries, std::vector<uint8_t>* archive, std::string* error);

}  // namespace formats
