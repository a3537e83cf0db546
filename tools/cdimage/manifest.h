#pragma once
// The CD's manifest: one entry a line, "MODE CDPATH SOURCE MADE-BY", fields
// apart by spaces or tabs, '#' starting a comment line:
//
//   program  saver/FLOWERS.SCR  bin/flowers   flowers
//   file     壁紙/QV01_640.bmp   generated/cd/wallpaper/QV01_640.bmp  content_cd
//
// MODE is "program" (laid with mode 0555) or "file" (0444); CDPATH the path on
// the CD (UTF-8, '/' between folders); SOURCE where the build makes it,
// relative to the build folder; MADE-BY the build target that makes it.
#include <string>
#include <string_view>
#include <vector>

namespace cdimage {

struct Entry {
  bool program = false;
  std::string cdPath;
  std::string source;
  std::string madeBy;
  int line = 0;
};

// The entries in order. False, with "line N: what is wrong" in `error`, for
// a line without four fields, an unknown mode, a path that is absolute,
// empty, has an empty part, "." or "..", or one named twice (letters
// compared without regard to case, as on the CD), or a CD path under a name
// that is itself a file.
bool ParseManifest(std::string_view text, std::vector<Entry>& out, std::string& error);

// The manifest the tool was built with (content/cd/manifest.txt).
std::string_view BuiltManifest();

}  // namespace cdimage
