/*
 * Reads and writes the player's "ovt.arc" archive. The constructor reads the counted directory,
 * unscrambles it and refuses any entry that does not fit inside the file, and SeekEntry and Read
 * then serve entries from it. PackOvtArchive goes the other way: it checks every name and size,
 * lays the data out straight after the directory, and scrambles the directory with the same
 * running key. Names are lowered when they are read but stored as given when written, so the
 * writer treats names that differ only in case as the same name.
 */
#include "formats/ovt_archive.h"

#include <algorithm>
#include <map>

#include "formats/archive.h"
#include "formats/bytes.h"

namespace formats {
namespace {

// A request ends at its first zero byte or after 12 bytes, as stored names do.
std::string_view Request(std::string_view name) {
  // find gives npos when there is no zero byte, so the first min caps the end at 12, and the
  // second min caps it at the length of a shorter request.
  size_t end = std::min(name.find('\0'), kOvtNameBytes);
  return name.substr(0, std::min(end, name.size()));
}

// Lowers only ASCII A–Z, matching how UnscrambleOvtDirectory lowers stored names. Other bytes,
// including bytes of 0x80 and above, stay as they are.
std::string Lowered(std::string_view name) {
  std::string low(name);
  for (char& c : low) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return low;
}

// Only the tail of s is lowered, so `tail` must already be in lower case. Then "PIC.GP0" matches
// ".gp0".
bool EndsWith(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && Lowered(s.substr(s.size() - tail.size())) == tail;
}

}  // namespace

std::string_view OvtEntry::Name() const {
  size_t length = 0;
  while (length < kOvtNameBytes && name[length] != 0) ++length;
  // The view points into this entry's name array, so it is valid only while the entry lives.
  return {reinterpret_cast<const char*>(name.data()), length};
}

std::vector<OvtEntry> UnscrambleOvtDirectory(std::span<const uint8_t> stored, uint32_t count) {
  std::vector<OvtEntry> entries(count);
  // Only the low byte of the count seeds the key: a count of 3 starts at 3, and the next key is 3
  // × 37 + 91 = 202.
  uint8_t key = static_cast<uint8_t>(count);
  for (uint32_t i = 0; i < count; ++i) {
    uint8_t plain[kOvtEntryBytes];
    const uint8_t* in = stored.data() + static_cast<size_t>(i) * kOvtEntryBytes;
    for (size_t j = 0; j < kOvtEntryBytes; ++j) {
      // The key advances once per stored byte and is never reset, so each entry's bytes depend on
      // every entry before it.
      plain[kOvtPermutation[j]] = in[j] ^ key;
      key = OvtNextKey(key);
    }
    OvtEntry& e = entries[i];
    for (size_t k = 0; k < kOvtNameBytes; ++k) {
      uint8_t c = plain[k];
      e.name[k] = (c >= 'A' && c <= 'Z') ? static_cast<uint8_t>(c - 'A' + 'a') : c;
    }
    // The plain entry holds the name in bytes 0–11, the size in bytes 12–15 and the offset in
    // bytes 16–19.
    e.size = Load32(plain + 12);
    e.offset = Load32(plain + 16);
  }
  return entries;
}

std::vector<uint8_t> ScrambleOvtDirectory(std::span<const OvtEntry> entries, uint32_t count) {
  std::vector<uint8_t> stored(entries.size() * kOvtEntryBytes);
  // The key comes from `count`, not from entries.size(), so the output matches what
  // UnscrambleOvtDirectory expects for that count.
  uint8_t key = static_cast<uint8_t>(count);
  for (size_t i = 0; i < entries.size(); ++i) {
    uint8_t plain[kOvtEntryBytes];
    std::copy(entries[i].name.begin(), entries[i].name.end(), plain);
    Store32(plain + 12, entries[i].size);
    Store32(plain + 16, entries[i].offset);
    uint8_t* out = stored.data() + i * kOvtEntryBytes;
    for (size_t j = 0; j < kOvtEntryBytes; ++j) {
      out[j] = plain[kOvtPermutation[j]] ^ key;
      key = OvtNextKey(key);
    }
  }
  return stored;
}

OvtArchive::OvtArchive(std::unique_ptr<RandomAccessFile> file) : file_(std::move(file)) {
  if (!file_) {
    open_error_ = "no archive file";
    return;
  }
  file_size_ = file_->Size();
  uint32_t count = 0;
  std::vector<uint8_t> stored;
  if (!ReadCountedDirectory(*file_, kOvtEntryBytes, &count, &stored, &open_error_)) return;
  entries_ = UnscrambleOvtDirectory(stored, count);
  for (uint32_t i = 0; i < count; ++i) {
    const OvtEntry& e = entries_[i];
    // The sum is done in 64 bits, so an offset and size near 4 GiB cannot wrap around and pass the
    // check.
    if (static_cast<uint64_t>(e.offset) + e.size > file_size_) {
      open_error_ = "entry #" + std::to_string(i) + " \"" + Printable(e.Name()) + "\" (offset " +
                    std::to_string(e.offset) + ", size " + std::to_string(e.size) +
                    ") passes the end of the archive (" + std::to_string(file_size_) + " bytes)";
      // Clearing leaves Entries() empty whenever the open fails. ready_ stays false because it is
      // set only after every entry has passed.
      entries_.clear();
      return;
    }
  }
  ready_ = true;
}

const OvtEntry* OvtArchive::SeekEntry(std::string_view name) const {
  const std::string_view wanted = Request(name);
  for (const OvtEntry& e : entries_) {
    // Comparison is byte-exact against the lowered stored name, and the loop returns the first
    // match, so a later duplicate is never reached.
    if (e.Name() == wanted) return &e;
  }
  return nullptr;
}

bool OvtArchive::Read(const OvtEntry& entry, std::span<uint8_t> out, std::string* error) {
  if (entry.size > out.size()) {
    SetError(error, "entry " + Printable(entry.Name()) + " has " + std::to_string(entry.size) +
                        " bytes, more than the " + std::to_string(out.size()) + " bytes of room");
    return false;
  }
  // Only the first entry.size bytes of `out` are filled. The rest of the buffer is left as it was.
  if (!file_ || !file_->ReadAt(entry.offset, out.first(entry.size))) {
    SetError(error, "cannot read entry " + Printable(entry.Name()));
    return false;
  }
  return true;
}

bool OvtArchive::Read(const OvtEntry& entry, std::vector<uint8_t>& out, std::string* error) {
  // Entries were checked to lie inside the file, so this never allocates more than it holds.
  out.resize(entry.size);
  if (Read(entry, std::span<uint8_t>(out), error)) return true;
  // On failure the vector is emptied, so a caller never sees a partly read entry.
  out.clear();
  return false;
}

bool CheckOvtName(std::string_view name, std::string* error) {
  if (name.empty() || name.size() > kOvtNameBytes) {
    SetError(error, "name \"" + Printable(name) + "\" must be 1 to 12 bytes long");
    return false;
  }
  for (unsigned char c : name) {
    // Rejects control bytes, space, DEL and bytes of 0x80 and above. Slashes are refused because
    // names are used as plain file names.
    if (c <= 0x20 || c >= 0x7F || c == '/' || c == '\\') {
      SetError(error, "name \"" + Printable(name) + "\" may hold only printable ASCII without spaces or slashes");
      return false;
    }
  }
  return true;
}

bool PackOvtArchive(std::span<const OvtPackEntry> entries, std::vector<uint8_t>* archive, std::string* error) {
  std::map<std::string, std::string> seen;  // lowered name → name as given
  uint64_t total = kOvtHeaderBytes + static_cast<uint64_t>(entries.size()) * kOvtEntryBytes;
  for (const OvtPackEntry& e : entries) {
    if (!CheckOvtName(e.name, error)) return false;
    // Keying on the lowered form catches "A.GP0" against "a.gp0", because the reader would lower
    // both to the same stored name.
    if (auto [it, fresh] = seen.emplace(Lowered(e.name), e.name); !fresh) {
      SetError(error, "\"" + e.name + "\" and \"" + it->second + "\" are the same name to the player");
      return false;
    }
    // The staging limit applies only to pictures. Other kinds of entry may be any size within the
    // 4 GiB total.
    if (EndsWith(e.name, ".gp0") && e.data.size() > kOvtStagingBytes) {
      SetError(error, e.name + ": " + std::to_string(e.data.size()) + " bytes, " +
                          std::to_string(e.data.size() - kOvtStagingBytes) +
                          " more than the player's picture buffer of " + std::to_string(kOvtStagingBytes));
      return false;
    }
    total += e.data.size();
  }
  // total counts the header, the directory and all data. Because it is at most UINT32_MAX, every
  // 32-bit offset computed below fits without wrapping.
  if (total > UINT32_MAX) {
    SetError(error, "the archive would have " + std::to_string(total) + " bytes; offsets end at 4 GiB");
    return false;
  }
  std::vector<OvtEntry> directory(entries.size());
  // Data begins right after the directory. For example, two entries start at 4 + 2 × 20 = 44.
  uint32_t offset = static_cast<uint32_t>(kOvtHeaderBytes + entries.size() * kOvtEntryBytes);
  for (size_t i = 0; i < entries.size(); ++i) {
    // CheckOvtName has limited the name to 12 bytes, and the value-initialised array supplies zero
    // padding after it.
    std::copy(entries[i].name.begin(), entries[i].name.end(), directory[i].name.begin());
    directory[i].size = static_cast<uint32_t>(entries[i].data.size());
    directory[i].offset = offset;
    offset += directory[i].size;
  }
  const uint32_t count = static_cast<uint32_t>(entries.size());
  archive->clear();
  archive->reserve(static_cast<size_t>(total));
  ByteWriter(archive).U32(count);
  // The directory is scrambled with the same count written just before it, which is the count the
  // reader will seed its key from.
  const std::vector<uint8_t> stored = ScrambleOvtDirectory(directory, count);
  archive->insert(archive->end(), stored.begin(), stored.end());
  for (const OvtPackEntry& e : entries) archive->insert(archive->end(), e.data.begin(), e.data.end());
  return true;
}

}  // namespace formats
