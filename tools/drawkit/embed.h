#pragma once
// Binary files as compiled-in resources: a C++ source that holds the bytes
// and registers each file under its kind and number with the platform's
// resource table.
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace drawkit {

struct EmbeddedFile {
  std::string kind;  // Picture, Icon, Dialog or Data
  uint32_t id = 0;
  std::string label;  // shown in a comment (the file name)
  std::vector<uint8_t> bytes;
};

// Parses "KIND:ID:PATH" (ID decimal). False with a reason when malformed.
bool ParseEmbedSpec(const std::string& spec, EmbeddedFile* file, std::string* path, std::string* error);

// False when a kind is unknown or a kind and number appear twice.
bool WriteResourceSource(std::ostream& out, const std::vector<EmbeddedFile>& files, std::string* error);

}  // namespace drawkit
