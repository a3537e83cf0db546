// launcher_menu_content OUTDIR MAIN.mss: the launcher menu's content from its
// layout table:
//   MENU.GP8      the menu, 640 x 480 at (0, 0)
//   MENULIT.GP8   the menu with every plate lit, placed at (0, 480)
//   SPRITES.GP8   the waving figure's frames (page 1)
//   ANIM.DAT      the animation data: the figure's frames composited over
//                 the menu below the left column, and its program
//   MAIN.mss      the start script: MAIN.mss with the title and labels
//                 procedure in place of its "; @menu-labels" line and the hit
//                 table at its end
//   ZETRUN.INI    scripts, pictures and data from their archives, GP8
//                 pictures, the window's title (code page 932)
// Every item of the table must have its item(N) in the script and the other
// way round. The same sources always give the same bytes.
#include <fstream>
#include <iostream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "content/launcher/menu_art.h"
#include "content/launcher/menu_layout.h"
#include "platform/machine/sjis.h"
#include "tools/arctool/arc_pack.h"
#include "tools/gp8tool/gp8_pack.h"

namespace {

using namespace launcher_menu;

int Fail(const std::string& why) {
  std::cerr << "launcher_menu_content: " << why << "\n";
  return 1;
}

bool WriteGp8(const std::string& path, const drawkit::Image& image, int16_t y, const std::array<uint8_t, 1024>& palette,
              std::string* why) {
  gp8pack::Picture p;
  p.header = {0, y, static_cast<uint16_t>(image.width()), static_cast<uint16_t>(image.height())};
  p.palette = palette;
  p.pixels = image.pixels();
  return arcpack::WriteHostFile(path, gp8pack::Encode(p), why);
}

// Full-width characters of a UTF-8 label (every one of ours is full-width).
int Characters(std::string_view utf8) {
  int n = 0;
  for (unsigned char c : utf8) n += (c & 0xC0) != 0x80;
  return n;
}

// Where the figure stands: below the left column, beside "leave".
constexpr int kFigureX = 140, kFigureY = 420;

// Program 0 (every program): rest, wave three times, rest, blink, rest, blink, again.
std::vector<uint8_t> AnimationData() {
  constexpr uint8_t kFirstFrame = 20, kCompositeFrame = 0x40;
  constexpr uint32_t kProgram = 17 * (kFirstFrame + kFigureFrames) - 319;
  std::vector<uint8_t> data(kProgram, 0);
  auto put16 = [&](size_t at, int v) {
    data[at] = static_cast<uint8_t>(v);
    data[at + 1] = static_cast<uint8_t>(v >> 8);
  };
  for (int n = 0; n < 10; ++n) put16(1 + 2 * n, kProgram);
  for (int f = 0; f < kFigureFrames; ++f) {
    const size_t at = 17 * (kFirstFrame + f) - 319;
    data[at] = kCompositeFrame;
    const int fields[6] = {f * kFigureWidth, 0, kFigureWidth, kFigureHeight, kFigureX, kFigureY};
    for (int k = 0; k < 6; ++k) put16(at + 1 + 2 * k, fields[k]);
  }
  const uint8_t rest = kFirstFrame, up = kFirstFrame + 1, down = kFirstFrame + 2, blink = kFirstFrame + 3;
  const uint8_t program[] = {rest, 2, 40, 5, 3, up, 2, 7, down, 2, 7, 6, rest, 2, 60, blink, 2, 5, rest, 2, 90, blink, 2, 5, 3};
  data.insert(data.end(), std::begin(program), std::end(program));
  return data;
}

std::string LabelsProcedure() {
  std::ostringstream s;
  s << "proc 41 {                      ; the title and the labels, O pixels down the text page\n"
    << "  FONTWIDTH = 24\n  FONTHEIGHT = 24\n  font()\n  ADVANCEX = 24\n  ADVANCEY = 24\n"
    << "  CURSORX = " << 320 - Characters(kTitle) * 12 << "\n"
    << "  CURSORY = " << kTitleTop + (kTitleBottom - kTitleTop + 1 - 24) / 2 << " + O\n"
    << "  text \"" << kTitle << "\"\n"
    << "  FONTWIDTH = 16\n  FONTHEIGHT = 16\n  font()\n  ADVANCEX = 16\n  ADVANCEY = 16\n";
  for (const Item& it : kItems) {
    s << "  CURSORX = " << it.left + 32 << "\n"
      << "  CURSORY = " << it.top + (it.bottom - it.top + 1 - 16) / 2 << " + O\n"
      << "  text \"" << it.label << "\"\n";
  }
  s << "  end\n}\n";
  return s.str();
}

std::string HitTable() {
  std::ostringstream s;
  s << "\n; Where each item's plate lies, record k for item k (the menu's layout table).\n"
    << "hits:\n";
  for (size_t k = 0; k < kItems.size(); ++k) {
    const Item& it = kItems[k];
    s << "hit " << it.number << ", " << it.left << ", " << it.top << ", " << it.right << ", " << it.bottom << "\n";
  }
  s << "hitend\n";
  return s.str();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: launcher_menu_content OUTDIR MAIN.mss\n";
    return 2;
  }
  const std::string dir = argv[1];
  std::ifstream in(argv[2], std::ios::binary);
  if (!in) return Fail(std::string("cannot read ") + argv[2]);
  std::stringstream source;
  source << in.rdbuf();
  std::string script = source.str();

  // The table and the script's items agree, and record k is item k (the script lights plates by item number).
  std::set<int> inScript, inTable;
  const std::regex itemLine(R"((^|\n)item\((\d+)\))");
  for (std::sregex_iterator i(script.begin(), script.end(), itemLine), e; i != e; ++i) {
    inScript.insert(std::stoi((*i)[2]));
  }
  for (size_t k = 0; k < kItems.size(); ++k) {
    if (kItems[k].number != static_cast<int>(k)) return Fail("layout record " + std::to_string(k) + " is not item " + std::to_string(k));
    inTable.insert(kItems[k].number);
  }
  if (inScript != inTable) return Fail("the layout table's items and the script's item(N) differ");
  const std::string marker = "; @menu-labels\n";
  const size_t at = script.find(marker);
  if (at == std::string::npos) return Fail("the script has no \"; @menu-labels\" line");
  script.replace(at, marker.size(), LabelsProcedure());
  script += HitTable();

  MenuPictures pictures;
  std::string why;
  if (!DrawMenu(&pictures, &why)) return Fail(why);
  if (!WriteGp8(dir + "/MENU.GP8", pictures.menu, 0, pictures.palette, &why) ||
      !WriteGp8(dir + "/MENULIT.GP8", pictures.lit, kLitY, pictures.palette, &why) ||
      !WriteGp8(dir + "/SPRITES.GP8", pictures.figures, 0, pictures.palette, &why) ||
      !arcpack::WriteHostFile(dir + "/ANIM.DAT", AnimationData(), &why)) {
    return Fail(why);
  }
  const std::optional<std::string> title = platform::machine::sjis::FromUtf8(kTitle);
  if (!title) return Fail("the title has no code page 932 form");
  const std::string ini = "[FILE]\r\nbARCMES=1\r\nARCMESNAME=MES.ARC\r\nbARCBG=1\r\nARCBGNAME=BG.ARC\r\nbARCDATA=1\r\n"
                          "ARCDATANAME=DATA.ARC\r\n[GRAPHICS]\r\nbBGTYPE=1\r\n[Config]\r\nTITLE=" + *title +
                          "\r\nStartMES=MAIN.MES\r\n";
  if (!arcpack::WriteHostFile(dir + "/ZETRUN.INI", std::vector<uint8_t>(ini.begin(), ini.end()), &why) ||
      !arcpack::WriteHostFile(dir + "/MAIN.mss", std::vector<uint8_t>(script.begin(), script.end()), &why)) {
    return Fail(why);
  }
  return 0;
}
