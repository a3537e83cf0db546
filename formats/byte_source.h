#pragma once
// Random-access reading of a file's bytes, so that the format readers never
// need to know where a file lives: in memory, compiled into a program, or in
// a folder of the machine.
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

namespace formats {

class RandomAccessFile {
 public:
  virtual ~RandomAccessFile() = default;
  virtual uint64_t Size() const = 0;
  // Fills all of out with the bytes from offset on; false when any of them
  // cannot be read (past the end, or a failing device).
  virtual bool ReadAt(uint64_t offset, std::span<uint8_t> out) = 0;
};

// Bytes in memory, either owned or borrowed (compiled-in data that outlives the reader).
class MemoryFile : public RandomAccessFile {
 public:
  explicit MemoryFile(std::vector<uint8_t> bytes) : owned_(std::move(bytes)), view_(owned_) {}
  explicit MemoryFile(std::span<const uint8_t> borrowed) : view_(borrowed) {}
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;

  uint64_t Size() const override { return view_.size(); }
  bool ReadAt(uint64_t offset, std::span<uint8_t> out) override {
    if (offset > view_.size() || out.size() > view_.size() - offset) return false;
    if (!out.empty()) std::memcpy(out.data(), view_.data() + offset, out.size());
    return true;
  }

 private:
  std::vector<uint8_t> owned_;
  std::span<const uint8_t> view_;
};

}  // namespace formats
