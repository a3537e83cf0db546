// The heroines' content of the opening.
//
//   opening_heroines OUTDIR SHEET.gp0 [--png]   the sheet and the scripts cut from it
//   opening_heroines OUTDIR --pictures [--png]  the thirteen band pictures
//
// With --png also a PNG of each picture to look at.
#include <cstdio>
#include <string>

#include "content/opening/heroines.h"
#include "tools/arctool/arc_pack.h"

namespace {

int Fail(const std::string& why) {
  std::fprintf(stderr, "opening_heroines: %s\n", why.c_str());
  return 1;
}

// The part of a name before its first dot, used to name the PNG beside a written picture:
// "doliimg.gp0" gives "doliimg"; a name with no dot is kept whole.
std::string Stem(const std::string& name) { return name.substr(0, name.find('.')); }

}  // namespace

// Exits with 2 on bad usage or an unknown sheet, 1 when building or writing fails, and 0 once the
// pictures or one sheet are written.
int main(int argc, char** argv) {
  if (argc < 3 || argc > 4 || (argc == 4 && std::string(argv[3]) != "--png")) {
    std::fprintf(stderr, "usage: opening_heroines OUTDIR SHEET.gp0|--pictures [--png]\n");
    return 2;
  }
  const std::string dir = argv[1], what = argv[2];
  const bool png = argc == 4;
  // One palette serves every file this run writes, so it is checked before anything is drawn.
  const opening_art::OpeningPalette p = opening_art::MakePalette();
  if (!p.error.empty()) return Fail(p.error);
  std::string error;
  if (what == "--pictures") {
    for (const opening_art::PictureArt& art : opening_art::HeroinePictures()) {
      const drawkit::Image img = opening_art::HeroinePicture(p, art.heroine);
      if (!opening_art::WriteGp0(dir + "/" + art.name, img, p.palette, &error)) return Fail(art.name + ": " + error);
      if (png && !opening_art::WritePng(dir + "/" + Stem(art.name) + ".png", img, p.palette, &error)) return Fail(error);
    }
    return 0;
  }
  // Every sheet is built, but only the one whose name equals the second argument is packed and
  // written; the first match ends the run.
  for (const opening_art::SheetArt& art : opening_art::HeroineSheets(p)) {
    if (art.name != what) continue;
    opening_art::PackedSheet packed;
    if (!opening_art::PackSheet(art, &packed, &error)) return Fail(error);
    if (!opening_art::WriteGp0(dir + "/" + art.name, packed.sheet, p.palette, &error)) return Fail(art.name + ": " + error);
    if (png && !opening_art::WritePng(dir + "/" + Stem(art.name) + ".png", packed.sheet, p.palette, &error)) return Fail(error);
    // Each packed script is encoded to bytes and written under its own name beside the sheet.
    for (const auto& [name, anim] : packed.scripts) {
      std::vector<uint8_t> bytes;
      if (!formats::WriteAnim(anim, &bytes, &error) || !arcpack::WriteHostFile(dir + "/" + name, bytes, &error))
        return Fail(name + ": " + error);
    }
    return 0;
  }
  std::fprintf(stderr, "opening_heroines: no sheet \"%s\"\n", what.c_str());
  return 2;
}
