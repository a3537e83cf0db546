/*
 * Reads ".ARC" archives through a RandomAccessFile. The constructor loads the whole directory
 * once, still scrambled, through ReadCountedDirectory. A lookup scrambles the request and compares
 * it with the stored bytes, and only the matching entry is unscrambled. Every read path passes
 * through InsideFile before reading: Locate checks entries found by name, and ReadEntryAt checks
 * entries found by index. ReadLocated then fills either a caller's span or a buffer that ReadOwned
 * sizes to the entry. Scrambling is an XOR with the shared masks, so ScrambleEntry and
 * UnscrambleEntry undo each other.
 */
#include "formats/archive.h"

#include <array>
#include <cstring>

#include "formats/arc_masks.h"
#include "formats/bytes.h"
#include "platform/machine/sjis.h"

namespace formats {
namespace {

// A request is a zero-terminated string: whatever follows a zero byte is not part of it.
std::string_view UpToTerminator(std::string_view name) {
  // For example, "A.GP0" followed by a zero and "xyz" becomes "A.GP0".
  size_t end = name.find('\0');
  return end == std::string_view::npos ? name : name.substr(0, end);
}

}  // namespace

std::string_view ArcEntry::Name() const {
  size_t length = 0;
  while (length < kArcNameBytes && name[length] != 0) ++length;
  // The view points into this entry's own array, so it is valid only while the entry lives.
  return {reinterpret_cast<const char*>(name.data()), length};
}

ArcEntry UnscrambleEntry(std::span<const uint8_t, kArcEntryBytes> stored) {
  ArcEntry entry;
  for (size_t i = 0; i < kArcNameBytes; ++i) entry.name[i] = stored[i] ^ kArcNameMask;
  // The size is stored at bytes 12–15 and the offset at bytes 16–19, each masked as a whole 32-bit
  // value.
  entry.size = Load32(stored.data() + 12) ^ kArcSizeMask;
  entry.offset = Load32(stored.data() + 16) ^ kArcOffsetMask;
  return entry;
}

void ScrambleEntry(const ArcEntry& entry, std::span<uint8_t, kArcEntryBytes> stored) {
  for (size_t i = 0; i < kArcNameBytes; ++i) stored[i] = entry.name[i] ^ kArcNameMask;
  Store32(stored.data() + 12, entry.size ^ kArcSizeMask);
  Store32(stored.data() + 16, entry.offset ^ kArcOffsetMask);
}

std::string UpperCaseName(std::string_view name) {
  std::string upper(name);
  // The loop steps by each character's length, so it stops only on the first byte of a character.
  for (size_t i = 0; i < upper.size(); i += platform::machine::sjis::CharLength(upper, i)) {
    // Only characters of one byte: the second byte of a two-byte character
    // may look like a letter.
    char& c = upper[i];
    if (platform::machine::sjis::CharLength(upper, i) == 1 && c >= 'a' && c <= 'z') {
      c = static_cast<char>(c - 'a' + 'A');
    }
  }
  return upper;
}

bool ReadCountedDirectory(RandomAccessFile& file, size_t entry_bytes, uint32_t* count, std::vector<uint8_t>* stored,
                          std::string* error) {
  const uint64_t file_size = file.Size();
  uint8_t count_bytes[kArcHeaderBytes];
  // The size check comes first, so a file shorter than the count is never read.
  if (file_size < kArcHeaderBytes || !file.ReadAt(0, count_bytes)) {
    SetError(error, "archive too short for its entry count (" + std::to_string(file_size) + " bytes)");
    return false;
  }
  const uint32_t n = Load32(count_bytes);
  // The directory must lie inside the file before anything is allocated for it.
  const uint64_t directory_bytes = static_cast<uint64_t>(n) * entry_bytes;
  // The subtraction cannot wrap, because file_size has already been checked to be at least
  // kArcHeaderBytes.
  if (directory_bytes > file_size - kArcHeaderBytes) {
    SetError(error, "entry count " + std::to_string(n) + " needs a directory of " + std::to_string(directory_bytes) +
                        " bytes, but the archive has " + std::to_string(file_size) + " bytes");
    return false;
  }
  stored->resize(static_cast<size_t>(directory_bytes));
  if (!file.ReadAt(kArcHeaderBytes, *stored)) {
    // On failure the caller gets no partial directory, and *count is left untouched.
    stored->clear();
    SetError(error, "cannot read the directory");
    return false;
  }
  *count = n;
  return true;
}

PackedArchive::PackedArchive(std::unique_ptr<RandomAccessFile> file) : file_(std::move(file)) {
  if (!file_) {
    open_error_ = "no archive file";
    return;
  }
  // The size is kept so that InsideFile can check entries without asking the file again.
  file_size_ = file_->Size();
  uint32_t count = 0;
  // On failure, open_error_ holds the reason, and ready_ and count_ keep their defaults. The index
  // paths therefore find no entries.
  if (!ReadCountedDirectory(*file_, kArcEntryBytes, &count, &directory_, &open_error_)) return;
  count_ = count;
  ready_ = true;
}

ArcEntry PackedArchive::EntryAt(uint32_t index) const {
  if (index >= count_) return {};
  return UnscrambleEntry(
      std::span<const uint8_t, kArcEntryBytes>(directory_.data() + static_cast<size_t>(index) * kArcEntryBytes,
                                               kArcEntryBytes));
}

std::optional<ArcEntry> PackedArchive::Find(std::string_view name) const {
  // The request is cut at its first zero before it is upper-cased. Stored names are compared as
  // they are, so a stored name with lower-case letters never matches.
  const std::string wanted = UpperCaseName(UpToTerminator(name));
  if (wanted.size() > kArcNameBytes) return std::nullopt;
  // Compared as stored: the name's bytes scrambled, then its terminator
  // unless it fills the field.
  std::array<uint8_t, kArcNameBytes> key;
  // For example, "A.GP0" compares 6 bytes including the scrambled terminator, so "A.GP01" does not
  // match. A 12-byte name compares all 12 bytes and has no terminator.
  const size_t compared = std::min<size_t>(wanted.size() + 1, kArcNameBytes);
  for (size_t i = 0; i < compared; ++i)
    key[i] = static_cast<uint8_t>((i < wanted.size() ? static_cast<uint8_t>(wanted[i]) : 0) ^ kArcNameMask);
  for (uint32_t i = 0; i < count_; ++i) {
    const uint8_t* stored = directory_.data() + static_cast<size_t>(i) * kArcEntryBytes;
    // With duplicate names, the lowest index wins.
    if (std::memcmp(stored, key.data(), compared) == 0) return EntryAt(i);
  }
  return std::nullopt;
}

std::optional<ArcEntry> PackedArchive::Locate(std::string_view name, std::string* error) const {
  if (!ready_) {
    SetError(error, "archive not open");
    return std::nullopt;
  }
  std::optional<ArcEntry> entry = Find(name);
  if (!entry) {
    SetError(error, "no entry " + std::string(UpToTerminator(name)));
    return std::nullopt;
  }
  if (!InsideFile(*entry, error)) return std::nullopt;
  return entry;
}

bool PackedArchive::InsideFile(const ArcEntry& entry, std::string* error) const {
  // The sum is widened to 64 bits, so an offset and size near 4 GB cannot wrap around to a small
  // value.
  if (static_cast<uint64_t>(entry.offset) + entry.size <= file_size_) return true;
  SetError(error, "entry " + std::string(entry.Name()) + " (offset " + std::to_string(entry.offset) + ", size " +
                      std::to_string(entry.size) + ") passes the end of the archive (" + std::to_string(file_size_) +
                      " bytes)");
  return false;
}

bool PackedArchive::ReadLocated(const ArcEntry& entry, std::span<uint8_t> destination, std::string* error) {
  if (entry.size > destination.size()) {
    SetError(error, "entry " + std::string(entry.Name()) + " has " + std::to_string(entry.size) +
                        " bytes, more than the " + std::to_string(destination.size()) + " bytes of room");
    return false;
  }
  // Only entry.size bytes are written; the rest of destination keeps its contents.
  if (!file_->ReadAt(entry.offset, destination.first(entry.size))) {
    SetError(error, "cannot read entry " + std::string(entry.Name()));
    return false;
  }
  return true;
}

bool PackedArchive::ReadEntry(std::string_view name, std::span<uint8_t> destination, size_t* size,
                              std::string* error) {
  std::optional<ArcEntry> entry = Locate(name, error);
  if (!entry || !ReadLocated(*entry, destination, error)) return false;
  if (size) *size = entry->size;
  return true;
}

bool PackedArchive::ReadOwned(const ArcEntry& entry, std::vector<uint8_t>& out, std::string* error) {
  // Only called for entries inside the file, so a damaged size never
  // allocates more than the file holds.
  out.resize(entry.size);
  if (ReadLocated(entry, out, error)) return true;
  out.clear();
  return false;
}

bool PackedArchive::ReadEntry(std::string_view name, std::vector<uint8_t>& out, std::string* error) {
  std::optional<ArcEntry> entry = Locate(name, error);
  // The size check in Locate runs before ReadOwned allocates anything.
  return entry && ReadOwned(*entry, out, error);
}

bool PackedArchive::ReadEntryAt(uint32_t index, std::vector<uint8_t>& out, std::string* error) {
  if (index >= count_) {
    SetError(error, "no entry #" + std::to_string(index));
    return false;
  }
  ArcEntry entry = EntryAt(index);
  // This path does not go through Locate, so it checks the entry against the file itself.
  return InsideFile(entry, error) && ReadOwned(entry, out, error);
}

}  // namespace formats
