/*
 * Reads and writes numbered save files that hold the whole variable block, through the archive
 * set's loose-file calls. The save modes are read-modify-write steps over one block-sized buffer.
 * ReadFile refuses, with a fatal report, a file whose length is not exactly one block. The other
 * operations either copy parts of the file into the live block, or merge the live block into the
 * file and write it back.
 */
#include "launcher/saves.h"

#include <algorithm>
#include <cstdio>

namespace launcher {

std::string SaveFileName(uint32_t number) {
  char name[32];
  // Zero-padded to four digits: 7 gives FLAG0007, and larger numbers take more digits.
  std::snprintf(name, sizeof name, "FLAG%04u", number);
  return name;
}

bool SaveFiles::ReadFile(uint32_t number, std::array<uint8_t, kBlockBytes>& out) {
  const std::string name = SaveFileName(number);
  size_t length = 0;
  if (!files_.ReadLoose(name, out, &length)) return false;
  if (length == kBlockBytes) return true;
  fatal_.ReportFatal("ファイルサイズエラー", name + " は " + std::to_string(kBlockBytes) + " バイトのセーブファイルではありません (" +
                                           std::to_string(length) + " バイト)。");
  return false;
}

bool SaveFiles::WriteFile(uint32_t number, const std::array<uint8_t, kBlockBytes>& block) {
  return files_.WriteLoose(SaveFileName(number), block);
}

bool SaveFiles::Save(uint32_t number) { return WriteFile(number, variables_.bytes()); }

bool SaveFiles::Load(uint32_t number, bool keepName) {
  std::array<uint8_t, kBlockBytes> loaded;
  if (!ReadFile(number, loaded)) return false;
  auto& block = variables_.bytes();
  // With keepName the first kNameBytes bytes of the live block are not overwritten.
  const size_t from = keepName ? block::kNameBytes : 0;
  std::copy(loaded.begin() + from, loaded.end(), block.begin() + from);
  // Must follow the copy, or the address values would be the ones stored in the file.
  variables_.EstablishAddresses();
  return true;
}

bool SaveFiles::MergeFlags(uint32_t number) {
  std::array<uint8_t, kBlockBytes> file;
  if (!ReadFile(number, file)) return false;
  const auto& block = variables_.bytes();
  // A per-byte OR, so a flag set in either the file or the live block ends up set in the file.
  for (uint32_t i = block::kFlags; i < block::kFlags + block::kFlagCount; ++i) file[i] |= block[i];
  return WriteFile(number, file);
}

bool SaveFiles::LoadShared(uint32_t number) {
  std::array<uint8_t, kBlockBytes> file;
  if (!ReadFile(number, file)) return false;
  std::copy_n(file.begin() + block::kShared, block::kSharedBytes, variables_.bytes().begin() + block::kShared);
  return true;
}

bool SaveFiles::StoreShared(uint32_t number) {
  std::array<uint8_t, kBlockBytes> file;
  if (!ReadFile(number, file)) return false;
  std::copy_n(variables_.bytes().begin() + block::kShared, block::kSharedBytes, file.begin() + block::kShared);
  return WriteFile(number, file);
}

}  // namespace launcher
