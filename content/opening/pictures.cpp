// The opening's pictures that do not depend on the heroines.
//
//   opening_pictures OUTDIR [--png]
//
// writes into OUTDIR: opbg.gp0 (the background), sakura.gp0 (the petal
// sheet), sakura01.a … sakura26.a (the petals' scripts) and prev.bmp (the
// preview); with --png also opbg.png and sakura.png to look at.
#include <cstdio>
#include <string>

#include "content/opening/opening_art.h"
#include "tools/arctool/arc_pack.h"

namespace {

int Fail(const std::string& why) {
  std::fprintf(stderr, "opening_pictures: %s\n", why.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3 || (argc == 3 && std::string(argv[2]) != "--png")) {
    std::fprintf(stderr, "usage: opening_pictures OUTDIR [--png]\n");
    return 2;
  }
  const std::string dir = argv[1];
  const opening_art::OpeningPalette p = opening_art::MakePalette();
  if (!p.error.empty()) return Fail(p.error);
  std::string error;
  const drawkit::Image background = opening_art::Background(p);
  const drawkit::Image petals = opening_art::PetalSheet(p);
  if (!opening_art::WriteGp0(dir + "/opbg.gp0", background, p.palette, &error)) return Fail("opbg.gp0: " + error);
  if (!opening_art::WriteGp0(dir + "/sakura.gp0", petals, p.palette, &error)) return Fail("sakura.gp0: " + error);
  for (int k = 1; k <= opening_art::kPetalScripts; ++k) {
    char name[16];
    std::snprintf(name, sizeof name, "sakura%02d.a", k);
    std::vector<uint8_t> bytes;
    if (!formats::WriteAnim(opening_art::PetalScript(k), &bytes, &error) ||
        !arcpack::WriteHostFile(dir + "/" + name, bytes, &error)) {
      return Fail(std::string(name) + ": " + error);
    }
  }
  if (!arcpack::WriteHostFile(dir + "/prev.bmp", opening_art::Preview(p, background, petals), &error)) {
    return Fail("prev.bmp: " + error);
  }
  if (argc == 3 && (!opening_art::WritePng(dir + "/opbg.png", background, p.palette, &error) ||
                    !opening_art::WritePng(dir + "/sakura.png", petals, p.palette, &error))) {
    return Fail(error);
  }
  return 0;
}
