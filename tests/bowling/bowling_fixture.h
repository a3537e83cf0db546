#pragma once
// What the bowling saver's tests share: BALLING.ARC rewritten from the built
// one with some entries changed or left out.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "scenes/bowling/bowling_scene.h"
#include "tests/support/archive_scene.h"
#include "tools/arctool/arc_pack.h"

namespace bowling {

// Each entry of the built archive passed through `change` (which may empty
// its bytes to leave the entry out), packed into `path`.
using EntryChange = std::function<void(const std::string& entry, std::vector<uint8_t>& bytes)>;
inline void RewriteArchive(const std::filesystem::path& path, const EntryChange& change) {
  std::vector<arcpack::PackEntry> entries;
  for (const char* name : {"neza.gp8", "mask.gp8", "sorvika.gp8", "masksorv.gp8", "sevra.gp8", "masksevr.gp8", "score.gp8",
                           "masksc.gp8", "pre.gp8", "premask.gp8", "prebg.gp8"}) {
    arcpack::PackEntry e{formats::UpperCaseName(name), testsupport::ArchiveEntry(kArchiveName, name)};
    change(name, e.data);
    if (!e.data.empty()) entries.push_back(std::move(e));
  }
  std::vector<uint8_t> bytes;
  std::string error;
  ASSERT_TRUE(arcpack::Pack(entries, &bytes, &error)) << error;
  ASSERT_TRUE(arcpack::WriteHostFile(path.string(), bytes, &error)) << error;
}

// Changes that leave an entry out or spoil it.
inline EntryChange Without(std::string entry) {
  return [entry](const std::string& n, std::vector<uint8_t>& d) {
    if (n == entry) d.clear();
  };
}
inline EntryChange CutShort(std::string entry) {
  return [entry](const std::string& n, std::vector<uint8_t>& d) {
    if (n == entry) d.resize(d.size() / 3);
  };
}

}  // namespace bowling
