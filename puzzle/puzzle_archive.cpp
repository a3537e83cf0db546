/*
 * Reads single entries of puzzle.arc through a random-access file without loading the directory.
 * The entry count is read and checked against the file size; a binary search reads one 24-byte
 * directory entry per probe and compares names case-insensitively; the found body is size-checked,
 * read whole and LZSS-decoded into a buffer of its declared size. Every failure returns false
 * through Fail with a reason naming the entry.
 */
#include "puzzle/puzzle_archive.h"

#include <algorithm>
#include <array>
#include <span>

#include "formats/bytes.h"
#include "formats/lzss.h"

namespace puzzle {
namespace {

using formats::Fail;
using formats::Load32;

// Only ASCII A–Z fold to lower case; every other byte, 128 and above included, compares as its
// unsigned value.
unsigned char Lower(char c) {
  auto u = static_cast<unsigned char>(c);
  return (u >= 'A' && u <= 'Z') ? static_cast<unsigned char>(u + ('a' - 'A')) : u;
}

}  // namespace

int CompareNames(std::string_view a, std::string_view b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const unsigned char ca = Lower(a[i]), cb = Lower(b[i]);
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

bool ReadEntryCount(formats::RandomAccessFile& file, uint32_t& count, std::string* error) {
  std::array<uint8_t, kPuzzleHeaderBytes> head{};
  const uint64_t size = file.Size();
  if (size < kPuzzleHeaderBytes || !file.ReadAt(0, head)) return Fail(error, "too short for an entry count");
  count = Load32(head.data());
  // Dividing rather than multiplying keeps the check free of overflow: a 100-byte file holds at
  // most (100 - 4) / 24 = 4 entries, so a count of 5 is refused.
  if (count > (size - kPuzzleHeaderBytes) / kPuzzleEntryBytes) {
    return Fail(error, "a directory of " + std::to_string(count) + " entries does not fit in " +
                           std::to_string(size) + " bytes");
  }
  return true;
}

bool ReadDirectoryEntry(formats::RandomAccessFile& file, uint32_t index, PuzzleArcEntry& out,
                        std::string* error) {
  // Each call rereads and rechecks the count, so a search probe costs two reads but needs no
  // earlier state.
  uint32_t count = 0;
  if (!ReadEntryCount(file, count, error)) return false;
  if (index >= count) return Fail(error, "no entry #" + std::to_string(index));
  std::array<uint8_t, kPuzzleEntryBytes> raw{};
  if (!file.ReadAt(kPuzzleHeaderBytes + uint64_t{index} * kPuzzleEntryBytes, raw)) {
    return Fail(error, "cannot read entry #" + std::to_string(index));
  }
  const auto* name = reinterpret_cast<const char*>(raw.data());
  // A name filling all 16 bytes has no NUL and is taken whole.
  out.name.assign(name, std::find(name, name + kPuzzleNameBytes, '\0'));
  out.size = Load32(raw.data() + kPuzzleNameBytes);
  out.offset = Load32(raw.data() + kPuzzleNameBytes + 4);
  return true;
}

bool DecodeBody(const std::vector<uint8_t>& body, std::vector<uint8_t>& out, std::string* error) {
  out.clear();
  if (body.size() < kPuzzleBodyHeaderBytes) return Fail(error, "body shorter than its size field");
  const uint32_t decoded = Load32(body.data());
  if (decoded > kMaxDecodedBytes) {
    return Fail(error, "decoded size " + std::to_string(decoded) + " is above the limit of " +
                           std::to_string(kMaxDecodedBytes));
  }
  // The output is sized to the declared length first; a stream that yields fewer bytes is refused
  // and the output cleared.
  out.assign(decoded, 0);
  formats::LzssDecoder decoder;
  size_t position = 0;
  const size_t produced =
      decoder.Decode(std::span<const uint8_t>(body).subspan(kPuzzleBodyHeaderBytes), &position, out);
  if (produced < decoded) {
    out.clear();
    return Fail(error, "stream ends after " + std::to_string(produced) + " of " + std::to_string(decoded) +
                           " bytes");
  }
  return true;
}

bool ReadPuzzleEntry(formats::RandomAccessFile& file, std::string_view name, std::vector<uint8_t>& out,
                     std::string* error) {
  out.clear();
  uint32_t count = 0;
  if (!ReadEntryCount(file, count, error)) return false;
  const std::string absent = "no entry \"" + std::string(name) + "\"";
  if (count == 0) return Fail(error, absent);

  // Halving search: the range [low, high) holds the name if it is present.
  uint32_t low = 0, high = count, middle = count / 2;
  PuzzleArcEntry entry;
  for (;;) {
    if (!ReadDirectoryEntry(file, middle, entry, error)) return false;
    const int order = CompareNames(entry.name, name);
    if (order == 0) break;
    if (order < 0) {
      if (low == middle) return Fail(error, absent);
      low = middle;
    } else {
      if (high == middle) return Fail(error, absent);
      high = middle;
    }
    middle = low + (high - low) / 2;
  }

  const std::string label = "entry \"" + entry.name + "\": ";
  if (entry.size < kPuzzleBodyHeaderBytes) return Fail(error, label + "stored size below 4");
  // An LZSS stream is at most 9 bits a byte: nothing larger decodes within the limit.
  if (entry.size - kPuzzleBodyHeaderBytes > kMaxDecodedBytes / 8 * 9 + 2) return Fail(error, label + "stored size too large");
  // The sum is formed in 64 bits, so a large offset plus size cannot wrap below the file size.
  if (uint64_t{entry.offset} + entry.size > file.Size()) return Fail(error, label + "body passes the end of the file");
  std::vector<uint8_t> body(entry.size);
  if (!file.ReadAt(entry.offset, body)) return Fail(error, label + "short read");
  std::string why;
  if (!DecodeBody(body, out, &why)) return Fail(error, label + why);
  return true;
}

}  // namespace puzzle
