/*
 * Builds archive images in memory and gives tools whole-file and random-access reads of host
 * files. Pack checks every name with StoredName and the total size first. It then lays out a
 * 4-byte entry count, a zeroed directory and each entry's data in order, filling and scrambling
 * each directory slot once its data is appended. OpenHostFile wraps an ifstream in HostFile, the
 * RandomAccessFile the archive readers take, and ReadHostFile reads such a file whole.
 */
#include "tools/arctool/arc_pack.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>

#include "formats/archive.h"
#include "platform/posix/output_file.h"

namespace arcpack {
namespace {

// Holds the stream and the size measured at open; every read positions itself with seekg, so calls
// may come in any order.
class HostFile : public formats::RandomAccessFile {
 public:
  HostFile(std::ifstream stream, uint64_t size) : stream_(std::move(stream)), size_(size) {}
  uint64_t Size() const override { return size_; }
  bool ReadAt(uint64_t offset, std::span<uint8_t> out) override {
    // Written so nothing can overflow: offset is tested against size_ first, then the length
    // against what remains. A zero-length read at offset == size_ succeeds.
    if (offset > size_ || out.size() > size_ - offset) return false;
    if (out.empty()) return true;
    // clear() drops eof or fail left by an earlier read, which would otherwise make seekg and read
    // do nothing.
    stream_.clear();
    stream_.seekg(static_cast<std::streamoff>(offset));
    stream_.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(out.size()));
    return stream_.good() && static_cast<size_t>(stream_.gcount()) == out.size();
  }

 private:
  std::ifstream stream_;
  uint64_t size_;
};

}  // namespace

bool StoredName(std::string_view file_name, std::string* stored, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = "cannot store \"" + std::string(file_name) + "\": " + why;
    return false;
  };
  if (file_name.empty()) return fail("empty name");
  if (file_name.size() > formats::kArcNameBytes) {
    return fail("name of " + std::to_string(file_name.size()) + " bytes, at most " +
                std::to_string(formats::kArcNameBytes) + " fit");
  }
  for (char c : file_name) {
    // c <= ' ' refuses space and control bytes, and where char is signed also bytes 0x80 and up; c
    // > '~' refuses DEL and, where char is unsigned, those high bytes.
    if (c <= ' ' || c > '~' || c == '/' || c == '\\') return fail("names are printable ASCII without spaces or slashes");
  }
  if (file_name == "." || file_name == "..") return fail("not a file name");
  *stored = formats::UpperCaseName(file_name);
  return true;
}

bool Pack(const std::vector<PackEntry>& entries, std::vector<uint8_t>* archive, std::string* error) {
  std::set<std::string> seen;
  // Summed in 64 bits, so the size test below sees the true total.
  uint64_t total = formats::kArcHeaderBytes + formats::kArcEntryBytes * static_cast<uint64_t>(entries.size());
  for (const PackEntry& e : entries) {
    std::string stored;
    if (!StoredName(e.name, &stored, error)) return false;
    if (stored != e.name) {
      if (error) *error = "entry name " + e.name + " is not upper case";
      return false;
    }
    if (!seen.insert(stored).second) {
      if (error) *error = "two entries named " + stored;
      return false;
    }
    total += e.data.size();
  }
  // Offsets and sizes are stored as uint32_t, so the whole image must stay below 2^32 bytes.
  if (total > 0xFFFFFFFFu) {
    if (error) *error = "archive of " + std::to_string(total) + " bytes passes the 4 GiB the offsets can reach";
    return false;
  }
  archive->assign(formats::kArcHeaderBytes + formats::kArcEntryBytes * entries.size(), 0);
  const uint32_t count = static_cast<uint32_t>(entries.size());
  // The count fills the first four bytes, least significant first.
  for (int i = 0; i < 4; ++i) (*archive)[i] = static_cast<uint8_t>(count >> (8 * i));
  for (size_t i = 0; i < entries.size(); ++i) {
    formats::ArcEntry entry;
    std::memcpy(entry.name.data(), entries[i].name.data(), entries[i].name.size());
    entry.size = static_cast<uint32_t>(entries[i].data.size());
    // Its data begins where the image ends at this moment.
    entry.offset = static_cast<uint32_t>(archive->size());
    archive->insert(archive->end(), entries[i].data.begin(), entries[i].data.end());
    // The span is built after insert because insert may reallocate archive and move the directory.
    ScrambleEntry(entry, std::span<uint8_t, formats::kArcEntryBytes>(
                             archive->data() + formats::kArcHeaderBytes + i * formats::kArcEntryBytes,
                             formats::kArcEntryBytes));
  }
  return true;
}

std::unique_ptr<formats::RandomAccessFile> OpenHostFile(const std::string& path, std::string* error) {
  std::error_code ec;
  // Checked first so a folder gets its own message rather than a failed open or read.
  if (std::filesystem::is_directory(path, ec)) {
    if (error) *error = path + " is a folder, not a file";
    return nullptr;
  }
  // Opened at the end so tellg gives the size.
  std::ifstream stream(path, std::ios::binary | std::ios::ate);
  if (!stream) {
    if (error) *error = "cannot open " + path + ": " + std::strerror(errno);
    return nullptr;
  }
  std::streamoff size = stream.tellg();
  if (size < 0) {
    if (error) *error = "cannot read " + path;
    return nullptr;
  }
  return std::make_unique<HostFile>(std::move(stream), static_cast<uint64_t>(size));
}

bool ReadHostFile(const std::string& path, std::vector<uint8_t>* bytes, std::string* error) {
  std::unique_ptr<formats::RandomAccessFile> file = OpenHostFile(path, error);
  if (!file) return false;
  // Keeps the size well inside size_t before resize.
  if (file->Size() > SIZE_MAX / 2) {
    if (error) *error = path + " is too large";
    return false;
  }
  bytes->resize(static_cast<size_t>(file->Size()));
  if (!file->ReadAt(0, *bytes)) {
    if (error) *error = "cannot read " + path;
    return false;
  }
  return true;
}

bool WriteHostFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error) {
  return platform::posix::WriteOutputFile(
      path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), error);
}

}  // namespace arcpack
