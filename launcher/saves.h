#pragma once
// Save files "FLAG%04u" (no extension, in the current directory): the 4096
// bytes of the variable block, unchanged. A save file of any other size is
// refused as damaged. After a load over the block, the address values are
// written again.
#include <cstdint>
#include <string>

#include "launcher/archives.h"
#include "launcher/variables.h"

namespace launcher {

std::string SaveFileName(uint32_t number);

class SaveFiles {
 public:
  SaveFiles(ArchiveSet& files, Variables& variables, FatalReporter& fatal)
      : files_(files), variables_(variables), fatal_(fatal) {}

  // Writes the block (save mode 1).
  bool Save(uint32_t number);
  // Reads the file over the block; with keepName the current script name
  // (bytes 0-127) stays (save modes 0 and 2).
  bool Load(uint32_t number, bool keepName);
  // Sets in the file every flag that is set now; flags set in the file stay
  // set (mode 3).
  bool MergeFlags(uint32_t number);
  // The shared area (bytes 2432-3231) from the file into the block (mode 4),
  // or from the block into the file (mode 5).
  bool LoadShared(uint32_t number);
  bool StoreShared(uint32_t number);

 private:
  bool ReadFile(uint32_t number, std::array<uint8_t, kBlockBytes>& out);
  bool WriteFile(uint32_t number, const std::array<uint8_t, kBlockBytes>& block);

  ArchiveSet& files_;
  Variables& variables_;
  FatalReporter& fatal_;
};

}  // namespace launcher
