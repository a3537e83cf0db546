/*
 * Builds the bytes of the puzzle archive in memory. PackPuzzle checks every name and size, sorts
 * the entries by the reader's CompareNames order and rejects names that compare equal. It then
 * lays out an entry count, a fixed-size directory and, for each entry, a body header holding the
 * decoded size followed by the LZSS stream.
 */
#include "tools/arctool/puzzle_pack.h"

#include <algorithm>

#include "puzzle/puzzle_archive.h"
#include "formats/lzss_encoder.h"

namespace arcpack {
namespace {

// Writes x little-endian at byte offset at. The four bytes must already exist in v, because it
// assigns to them and does not append.
void Put32(std::vector<uint8_t>& v, size_t at, uint32_t x) {
  for (int i = 0; i < 4; ++i) v[at + i] = static_cast<uint8_t>(x >> (8 * i));
}

// Returns true, with the reason in *error, for an empty name, one longer than kPuzzleNameBytes, or
// any byte outside 0x21 to 0x7E or equal to a slash, backslash or colon. So a space or any byte
// above 0x7E is refused.
bool NameProblem(const std::string& name, std::string* error) {
  if (name.empty() || name.size() > puzzle::kPuzzleNameBytes) {
    *error = "\"" + name + "\": names have 1 to 16 bytes";
    return true;
  }
  for (unsigned char c : name) {
    if (c < 0x21 || c > 0x7E || c == '/' || c == '\\' || c == ':') {
      *error = "\"" + name + "\": names are printable ASCII without blanks or path separators";
      return true;
    }
  }
  return false;
}

}  // namespace

bool PackPuzzle(std::vector<PuzzlePackEntry> entries, std::vector<uint8_t>* archive, std::string* error) {
  std::string ignored;
  // A null error pointer is redirected to a local string, so the rest of the function can always
  // write to *error.
  if (!error) error = &ignored;
  for (const PuzzlePackEntry& e : entries) {
    if (NameProblem(e.name, error)) return false;
    if (e.data.size() > puzzle::kMaxDecodedBytes) {
      *error = e.name + ": " + std::to_string(e.data.size()) + " bytes, more than an entry may hold";
      return false;
    }
  }
  // Sorting by CompareNames puts names it judges equal next to each other, so the single pass
  // below finds every clash.
  std::sort(entries.begin(), entries.end(), [](const PuzzlePackEntry& a, const PuzzlePackEntry& b) {
    return puzzle::CompareNames(a.name, b.name) < 0;
  });
  for (size_t i = 1; i < entries.size(); ++i) {
    if (puzzle::CompareNames(entries[i - 1].name, entries[i].name) == 0) {
      *error = entries[i - 1].name == entries[i].name
                   ? entries[i].name + " is given twice"
                   : entries[i - 1].name + " and " + entries[i].name + " differ only in case";
      return false;
    }
  }

  // The directory is zero-filled up front, so a name shorter than kPuzzleNameBytes is padded with
  // zero bytes, and each body is appended after the directory.
  const size_t directoryEnd = puzzle::kPuzzleHeaderBytes + entries.size() * puzzle::kPuzzleEntryBytes;
  std::vector<uint8_t> out(directoryEnd, 0);
  Put32(out, 0, static_cast<uint32_t>(entries.size()));
  for (size_t i = 0; i < entries.size(); ++i) {
    const std::vector<uint8_t> stream = formats::lzss::Encode(entries[i].data);
    const uint64_t offset = out.size();
    const uint64_t stored = puzzle::kPuzzleBodyHeaderBytes + stream.size();
    // The sum is taken in 64 bits so that both the offset and the stored length are known to fit
    // the 32-bit directory fields. The stored length counts the body header plus the stream.
    if (offset + stored > UINT32_MAX) {
      *error = "the archive would reach 4 GiB";
      return false;
    }
    const size_t at = puzzle::kPuzzleHeaderBytes + i * puzzle::kPuzzleEntryBytes;
    std::copy(entries[i].name.begin(), entries[i].name.end(), out.begin() + static_cast<ptrdiff_t>(at));
    Put32(out, at + puzzle::kPuzzleNameBytes, static_cast<uint32_t>(stored));
    Put32(out, at + puzzle::kPuzzleNameBytes + 4, static_cast<uint32_t>(offset));
    out.resize(out.size() + puzzle::kPuzzleBodyHeaderBytes);
    // After resize makes room, the body header's first four bytes at the body's own offset receive
    // the decoded length.
    Put32(out, static_cast<size_t>(offset), static_cast<uint32_t>(entries[i].data.size()));
    out.insert(out.end(), stream.begin(), stream.end());
  }
  *archive = std::move(out);
  return true;
}

}  // namespace arcpack
