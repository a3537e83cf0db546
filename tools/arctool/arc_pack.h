#pragma once
// Building ".ARC" archives (the packer side of formats/archive.h) and
// reading archives from host files.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "formats/byte_source.h"

namespace arcpack {

struct PackEntry {
  std::string name;  // as stored: upper case, at most 12 bytes
  std::vector<uint8_t> data;
};

// The stored name of a file: its name upper-cased. Refused (false, with a
// reason) when empty, longer than 12 bytes, or not plain printable ASCII
// without path separators.
bool StoredName(std::string_view file_name, std::string* stored, std::string* error);

// Count, scrambled directory, then the data of every entry in the given order.
// Refuses bad names, duplicate names and archives of 4 GiB or more.
bool Pack(const std::vector<PackEntry>& entries, std::vector<uint8_t>* archive, std::string* error);

// A host file opened for random-access reading; null (with a reason) when it cannot be opened.
std::unique_ptr<formats::RandomAccessFile> OpenHostFile(const std::string& path, std::string* error);
// Whole host files. A file is written whole or not at all (an existing one
// stays as it was when the write fails).
bool ReadHostFile(const std::string& path, std::vector<uint8_t>* bytes, std::string* error);
bool WriteHostFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error);

}  // namespace arcpack
