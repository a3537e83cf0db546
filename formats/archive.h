#pragma once
// ".ARC" archives: a 32-bit entry count, a directory of 20-byte scrambled
// entries (12-byte name, size, offset) and the entry data.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "formats/byte_source.h"

namespace formats {

inline constexpr size_t kArcNameBytes = 12;
inline constexpr size_t kArcEntryBytes = 20;
inline constexpr size_t kArcHeaderBytes = 4;

// One directory entry, plain. The name is zero-terminated when shorter than 12 bytes.
struct ArcEntry {
  std::array<uint8_t, kArcNameBytes> name{};
  uint32_t size = 0;
  uint32_t offset = 0;

  // The name up to its terminator (at most 12 bytes).
  std::string_view Name() const;
};

// Scrambling of a stored entry; applying it twice gives the plain entry back.
ArcEntry UnscrambleEntry(std::span<const uint8_t, kArcEntryBytes> stored);
void ScrambleEntry(const ArcEntry& entry, std::span<uint8_t, kArcEntryBytes> stored);

// The count and the stored directory of an archive laid out as a 32-bit count
// followed by count entries of entry_bytes each (".ARC" and "ovt.arc").
// Fails, naming the problem and allocating nothing, when the file cannot hold them.
bool ReadCountedDirectory(RandomAccessFile& file, size_t entry_bytes, uint32_t* count, std::vector<uint8_t>* stored,
                          std::string* error);

// Upper-cases the ASCII letters a–z of a name; other bytes stay as they are,
// also the second bytes of two-byte (code page 932) characters.
std::string UpperCaseName(std::string_view name);

class PackedArchive {
 public:
  // Reads the count and the directory. Ready() tells whether that worked;
  // OpenError() says why not.
  explicit PackedArchive(std::unique_ptr<RandomAccessFile> file);

  bool Ready() const { return ready_; }
  const std::string& OpenError() const { return open_error_; }
  uint32_t Count() const { return count_; }
  uint64_t FileSize() const { return file_size_; }

  // The plain entry at a directory index (an empty entry past Count()).
  ArcEntry EntryAt(uint32_t index) const;
  // The first entry whose name equals the requested one, compared after
  // upper-casing a copy of the request.
  std::optional<ArcEntry> Find(std::string_view name) const;

  // Reads the entry's whole content into destination and stores its size in
  // *size. False when the name is missing, the entry passes the end of the
  // file, it is larger than destination, or the read comes up short.
  bool ReadEntry(std::string_view name, std::span<uint8_t> destination, size_t* size = nullptr,
                 std::string* error = nullptr);
  // The same into an owned buffer sized to the entry.
  bool ReadEntry(std::string_view name, std::vector<uint8_t>& out, std::string* error = nullptr);
  // The entry at a directory index into an owned buffer (for tools that walk the directory).
  bool ReadEntryAt(uint32_t index, std::vector<uint8_t>& out, std::string* error = nullptr);

 private:
  // The entry of a request, checked to lie inside the file.
  std::optional<ArcEntry> Locate(std::string_view name, std::string* error) const;
  bool InsideFile(const ArcEntry& entry, std::string* error) const;
  bool ReadLocated(const ArcEntry& entry, std::span<uint8_t> destination, std::string* error);
  bool ReadOwned(const ArcEntry& entry, std::vector<uint8_t>& out, std::string* error);

  bool ready_ = false;
  std::vector<uint8_t> directory_;  // exactly as stored, still scrambled
  uint32_t count_ = 0;
  uint64_t file_size_ = 0;
  std::unique_ptr<RandomAccessFile> file_;
  std::string open_error_;
};

}  // namespace formats
