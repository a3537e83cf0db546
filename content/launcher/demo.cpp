// launcher_demo_content OUTDIR: the demo folder of the launcher's map:
//   TILES.GP8    the map's tiles, a 640 x 480 sheet placed at y 544 (the
//                bottom of page 2): grass, flowers, path, water, the house's
//                roof, wall, window and door, a sign
//   CHARS.GP8    the characters' tiles, the same on page 3: three girls of
//                the drawing kit (the player, her friend who follows her and a
//                walker), each 1 x 2 cells in four directions of four steps
//   MAP.DAT      the map (48 x 36 cells), the object table (objects,
//                programs, positions, character tiles) and the event areas,
//                at offsets 0, 0x2000 and 0x3000 of the file
//   ZETRUN.INI   loose files, GP8 pictures, the debug menu, DEMO.MES to start
// The same sources always give the same bytes.
#include <array>
#include <cmath>
#include <iostream>
#include <string>
#include <vector>

#include "tools/arctool/arc_pack.h"
#include "tools/drawkit/front_figure.h"
#include "tools/drawkit/image.h"
#include "tools/drawkit/palette.h"
#include "tools/drawkit/puppet.h"
#include "tools/drawkit/shapes.h"
#include "tools/gp8tool/gp8_pack.h"

namespace {

using drawkit::Image;
using drawkit::Ramp;

constexpr int kTile = 16, kSheetW = 640, kSheetH = 480, kSheetY = 1024 - 480;
constexpr int kMapW = 48, kMapH = 36;
// Tiles of the map sheet.
enum Tile : int { kGrass, kFlowers, kPath, kWater, kRoof, kWall, kWindow, kDoor, kSign, kShore };
constexpr int kNone = 1023;
// Where the parts lie in MAP.DAT.
constexpr uint32_t kObjectsAt = 0x2000, kEventsAt = 0x3000;

int Fail(const std::string& why) {
  std::cerr << "launcher_demo_content: " << why << "\n";
  return 1;
}

struct Inks {
  Ramp grass, sand, water, roof, wall, wood, glass, petal;
};

// A tile of the sheet, drawn by `paint(x, y)` for each of its pixels.
template <typename Paint>
void DrawTile(Image& sheet, int t, Paint paint) {
  const int x0 = kTile * (t % 40), y0 = kTile * (t / 40);
  for (int y = 0; y < kTile; ++y) {
    for (int x = 0; x < kTile; ++x) sheet.Set(x0 + x, y0 + y, paint(x, y));
  }
}

// Small deterministic noise for textures.
int Noise(int x, int y, int seed) {
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
               static_cast<uint32_t>(seed) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return static_cast<int>((h ^ (h >> 16)) & 0xFF);
}

Image DrawTiles(const Inks& k) {
  Image sheet(kSheetW, kSheetH);
  auto grass = [&](int x, int y) { return k.grass.Dither(0.45 + (Noise(x, y, 1) % 40) / 160.0, x, y); };
  DrawTile(sheet, kGrass, grass);
  DrawTile(sheet, kFlowers, [&](int x, int y) {
    const bool petal = (std::abs(x - 4) + std::abs(y - 5) <= 1) || (std::abs(x - 11) + std::abs(y - 10) <= 1);
    const bool heart = (x == 4 && y == 5) || (x == 11 && y == 10);
    return heart ? k.sand.At(5) : petal ? k.petal.At(3) : grass(x, y);
  });
  DrawTile(sheet, kPath, [&](int x, int y) {
    const bool pebble = Noise(x, y, 2) < 14;
    return pebble ? k.sand.At(1) : k.sand.Dither(0.55 + (Noise(x, y, 3) % 30) / 150.0, x, y);
  });
  DrawTile(sheet, kWater, [&](int x, int y) {
    const bool wave = (y % 6 == 2 && (x + y) % 8 < 4);
    return wave ? k.water.At(k.water.count - 1) : k.water.Dither(0.35 + 0.15 * std::sin((x + 2 * y) / 3.0), x, y);
  });
  DrawTile(sheet, kShore, [&](int x, int y) {
    return y < 4 ? grass(x, y) : y < 6 ? k.sand.At(3) : k.water.Dither(0.4, x, y);
  });
  DrawTile(sheet, kRoof, [&](int x, int y) {
    const bool seam = y % 4 == 3 || (x + (y / 4) * 4) % 8 == 0;
    return seam ? k.roof.At(1) : k.roof.Dither(0.45 + 0.3 * (3 - y % 4) / 3.0, x, y);
  });
  auto wall = [&](int x, int y) {
    const bool joint = y % 5 == 4 || (x + (y / 5) * 3) % 8 == 0;
    return joint ? k.wall.At(2) : k.wall.Dither(0.65, x, y);
  };
  DrawTile(sheet, kWall, wall);
  DrawTile(sheet, kWindow, [&](int x, int y) {
    if (x < 3 || x > 12 || y < 3 || y > 12) return wall(x, y);
    if (x == 3 || x == 12 || y == 3 || y == 12 || x == 7 || x == 8 || y == 7) return k.wood.At(2);
    return k.glass.Dither(0.3 + 0.5 * (12 - y) / 9.0, x, y);
  });
  DrawTile(sheet, kDoor, [&](int x, int y) {
    if (x < 3 || x > 12 || y < 2) return wall(x, y);
    if (x == 3 || x == 12 || y == 2) return k.wood.At(1);
    if (x == 10 && y == 9) return k.sand.At(5);  // the knob
    return k.wood.Dither(0.4 + 0.2 * ((x - 4) % 3 == 0), x, y);
  });
  DrawTile(sheet, kSign, [&](int x, int y) {
    if (y >= 3 && y <= 9 && x >= 2 && x <= 13) return (x == 2 || x == 13 || y == 3 || y == 9) ? k.wood.At(1) : k.wood.At(4);
    if (x >= 7 && x <= 8 && y > 9) return k.wood.At(2);
    return grass(x, y);
  });
  return sheet;
}

// One girl in a 16 x 32 frame: facing up (from behind), down, left or right, at walking step 0-3.
Image DrawGirl(const drawkit::Palette& pal, const drawkit::PuppetStyle& style, int direction, int step) {
  Image frame(kTile, 2 * kTile);
  const drawkit::Vec2 ground{8, 31};
  if (direction <= 1) {
    drawkit::FrontPose pose;
    pose.back = direction == 0;
    pose.stepLeft = step == 1 ? 0.7 : 0;
    pose.stepRight = step == 3 ? 0.7 : 0;
    pose.armLeft = {step == 1 ? 14.0 : 8.0, 0};
    pose.armRight = {step == 3 ? 14.0 : 8.0, 0};
    drawkit::DrawFrontFigure(frame, pal, style, pose, ground);
    return frame;
  }
  drawkit::Pose pose;
  drawkit::WalkStep(pose, step);
  drawkit::DrawPuppet(frame, pal, style, pose, ground);
  return direction == 2 ? frame : frame.MirrorX();
}

bool Girls(drawkit::Palette& pal, std::vector<drawkit::PuppetStyle>* out) {
  drawkit::PuppetColours shared;
  drawkit::AddSkinAndFace(pal, shared);
  struct Look {
    drawkit::Rgb hair[3], dress[3];
    drawkit::HairStyle style;
  };
  const Look looks[] = {
      {{{40, 16, 10}, {120, 56, 26}, {200, 120, 60}}, {{120, 20, 40}, {220, 70, 90}, {255, 190, 200}}, drawkit::HairStyle::Long},
      {{{20, 16, 30}, {60, 50, 90}, {120, 110, 170}}, {{20, 60, 110}, {60, 140, 220}, {190, 230, 255}}, drawkit::HairStyle::Ponytail},
      {{{90, 60, 10}, {200, 150, 50}, {250, 220, 140}}, {{30, 80, 30}, {80, 170, 80}, {200, 240, 180}}, drawkit::HairStyle::Bob},
  };
  const Ramp trim = pal.AddRamp(3, {{120, 120, 150}, {200, 200, 220}, {255, 255, 255}});
  const Ramp shoes = pal.AddRamp(3, {{30, 20, 20}, {90, 60, 50}, {160, 130, 110}});
  const Ramp iris = pal.AddRamp(3, {{40, 20, 60}, {100, 70, 160}, {180, 160, 240}});
  for (const Look& l : looks) {
    drawkit::PuppetStyle s;
    s.colours = shared;
    s.colours.hair = pal.AddRamp(5, {l.hair[0], l.hair[1], l.hair[2]});
    s.colours.dress = pal.AddRamp(5, {l.dress[0], l.dress[1], l.dress[2]});
    s.colours.ribbon = pal.AddRamp(3, {l.dress[0], l.dress[1], l.dress[2]});
    s.colours.trim = trim;
    s.colours.shoes = shoes;
    s.colours.iris = iris;
    s.hair = l.style;
    s.hairLength = 0.7;
    s.scale = 0.27;
    out->push_back(s);
  }
  return pal.error().empty();
}

// The characters' sheet: character c's group g (direction 4d + step) is
// tiles 32c + 2g (head) and 32c + 2g + 1 (feet).
Image DrawCharacters(const drawkit::Palette& pal, const std::vector<drawkit::PuppetStyle>& girls) {
  Image sheet(kSheetW, kSheetH);
  for (size_t c = 0; c < girls.size(); ++c) {
    for (int g = 0; g < 16; ++g) {
      const Image frame = DrawGirl(pal, girls[c], g / 4, g % 4);
      for (int half = 0; half < 2; ++half) {
        const int t = static_cast<int>(32 * c) + 2 * g + half;
        sheet.Put(frame.Crop({0, half * kTile, kTile, kTile}), kTile * (t % 40), kTile * (t / 40));
      }
    }
  }
  return sheet;
}

// ---------------------------------------------------------------- the world

struct Bytes {
  std::vector<uint8_t> v;
  void Put16(size_t at, uint32_t x) {
    if (v.size() < at + 2) v.resize(at + 2, 0);
    v[at] = static_cast<uint8_t>(x);
    v[at + 1] = static_cast<uint8_t>(x >> 8);
  }
  void Put8(size_t at, uint32_t x) {
    if (v.size() < at + 1) v.resize(at + 1, 0);
    v[at] = static_cast<uint8_t>(x);
  }
};

// The map: a meadow with a path across and down, a pond, a house with its
// door facing the path, and a sign by the pond.
std::vector<int> World() {
  std::vector<int> map(kMapW * kMapH, kGrass);
  auto at = [&](int x, int y) -> int& { return map[static_cast<size_t>(y * kMapW + x)]; };
  for (int y = 0; y < kMapH; ++y) {
    for (int x = 0; x < kMapW; ++x) {
      if (Noise(x, y, 7) < 20) at(x, y) = kFlowers;
    }
  }
  for (int x = 1; x < kMapW - 1; ++x) at(x, 17) = at(x, 18) = kPath;
  for (int y = 14; y < kMapH - 1; ++y) at(12, y) = kPath;
  for (int y = 0; y < kMapH; ++y) {
    for (int x = 0; x < kMapW; ++x) {
      const double dx = (x - 33.5) / 7.5, dy = (y - 26.5) / 5.0;
      if (dx * dx + dy * dy < 1) at(x, y) = dx * dx + dy * dy > 0.7 && dy < 0 ? kShore : kWater;
    }
  }
  for (int y = 8; y <= 10; ++y) {
    for (int x = 8; x <= 16; ++x) at(x, y) = kRoof;
  }
  for (int x = 8; x <= 16; ++x) at(x, 11) = at(x, 12) = kWall;
  at(10, 11) = at(14, 11) = kWindow;
  at(12, 12) = kDoor;
  at(12, 13) = kPath;
  at(25, 20) = kSign;
  return map;
}

bool IsWall(int t) { return t == kWater || t == kShore || t == kRoof || t == kWall || t == kWindow || t == kDoor || t == kSign; }

std::vector<uint8_t> MapFile() {
  Bytes b;
  const std::vector<int> map = World();
  b.Put16(0, kMapW);
  b.Put16(2, kMapH);
  for (int i = 0; i < kMapW * kMapH; ++i) {
    b.Put16(4 + 3 * i, static_cast<uint32_t>(map[i]) | (kNone & 0x3F) << 10);
    b.Put8(4 + 3 * i + 2, (kNone >> 6) | (IsWall(map[i]) ? 0x80 : 0));
  }
  // The object table: list at +0x10, programs at +0x100, positions at +0x200, characters at +0x300.
  const uint32_t t = kObjectsAt;
  b.Put16(t, 0x10);
  b.Put16(t + 2, 0x100);
  b.Put16(t + 4, 0x200);
  b.Put16(t + 6, 0x300);
  struct Object {
    uint8_t flags, character;
    uint16_t x, y;
    uint8_t dirStep, program;
  };
  const Object objects[] = {
      {0x7B, 0, 12, 20, 0x04, 1},  // the player: drawn, solid, stopped by both, camera, steered
      {0x01, 1, 12, 21, 0x04, 2},  // her friend, two places behind in her trail
      {0x1B, 2, 20, 22, 0x0C, 0},  // a walker round the pond's path
  };
  for (size_t n = 0; n < std::size(objects); ++n) {
    const uint32_t r = t + 0x10 + 14 * static_cast<uint32_t>(n);
    const Object& o = objects[n];
    b.Put8(r, o.flags);
    b.Put8(r + 1, o.character);
    b.Put8(r + 2, 1);
    b.Put8(r + 3, 2);
    b.Put16(r + 4, o.x);
    b.Put16(r + 6, o.y);
    b.Put8(r + 8, o.dirStep);
    b.Put8(r + 9, o.program);
  }
  b.Put8(t + 0x10 + 14 * std::size(objects), 0xFF);
  // Programs: the walker goes round a square with a pause at each corner;
  // the player is steered; the friend follows.
  const std::vector<std::vector<uint8_t>> programs = {
      {0x55, 0x9F, 0x35, 0x9F, 0x45, 0x9F, 0x25, 0x9F, 0x00}, {0xEF, 0x00}, {0x60, 0x00}};
  uint32_t code = 0x180;
  for (size_t p = 0; p < programs.size(); ++p) {
    b.Put16(t + 0x100 + 2 * p, code);
    for (uint8_t x : programs[p]) b.Put8(t + code++, x);
    ++code;
  }
  // Position 0: the view and the player at the crossing.
  for (uint32_t k = 0; k < 4; ++k) b.Put8(t + 0x200 + k, std::array<uint8_t, 4>{0, 4, 12, 20}[k]);
  for (uint32_t c = 0; c < 3; ++c) {
    for (uint32_t g = 0; g < 16; ++g) {
      const uint32_t at = t + 0x300 + 128 * c + 8 * g;
      b.Put16(at, 32 * c + 2 * g);
      b.Put16(at + 2, 32 * c + 2 * g + 1);
      b.Put16(at + 4, kNone);
      b.Put16(at + 6, kNone);
    }
  }
  // Events: 1 before the door (facing up), 2 before the sign (any way).
  struct Area {
    uint16_t number, left, top, right, bottom;
    uint8_t mask;
  };
  const Area areas[] = {{1, 12, 13, 12, 13, 0x01}, {2, 24, 20, 26, 21, 0x0F}};
  uint32_t e = kEventsAt;
  for (const Area& a : areas) {
    for (uint32_t k = 0; k < 5; ++k) b.Put16(e + 2 * k, std::array<uint16_t, 5>{a.number, a.left, a.top, a.right, a.bottom}[k]);
    b.Put8(e + 10, a.mask);
    b.Put8(e + 11, 0);
    e += 12;
  }
  b.Put16(e, 0xFFFF);
  return b.v;
}

bool WriteGp8(const std::string& path, const Image& image, const std::array<uint8_t, 1024>& palette, std::string* why) {
  gp8pack::Picture p;
  p.header = {0, kSheetY, static_cast<uint16_t>(image.width()), static_cast<uint16_t>(image.height())};
  p.palette = palette;
  p.pixels = image.pixels();
  return arcpack::WriteHostFile(path, gp8pack::Encode(p), why);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return Fail("usage: launcher_demo_content OUTDIR");
  const std::string dir = argv[1];
  drawkit::Palette pal(3, 236);
  pal.Set(0, {0, 0, 0});
  pal.Set(1, {20, 24, 48});     // the text line's ground
  pal.Set(2, {252, 250, 240});  // its letters
  Inks k;
  k.grass = pal.AddRamp(8, {{20, 60, 20}, {70, 140, 50}, {150, 200, 90}});
  k.sand = pal.AddRamp(6, {{110, 80, 40}, {200, 170, 110}, {250, 230, 180}});
  k.water = pal.AddRamp(8, {{10, 40, 100}, {40, 110, 190}, {190, 230, 255}});
  k.roof = pal.AddRamp(6, {{80, 20, 20}, {170, 60, 40}, {230, 140, 100}});
  k.wall = pal.AddRamp(6, {{110, 90, 70}, {210, 190, 160}, {250, 240, 220}});
  k.wood = pal.AddRamp(6, {{50, 26, 10}, {130, 80, 40}, {200, 150, 90}});
  k.glass = pal.AddRamp(5, {{40, 60, 100}, {120, 170, 220}, {230, 245, 255}});
  k.petal = pal.AddRamp(5, {{120, 20, 80}, {240, 120, 180}, {255, 220, 240}});
  std::vector<drawkit::PuppetStyle> girls;
  if (!Girls(pal, &girls) || !pal.error().empty()) return Fail(pal.error());

  std::string why;
  const std::vector<uint8_t> map = MapFile();
  const std::string ini = "[FILE]\r\nbARCMES=0\r\nbARCBG=0\r\nbARCDATA=0\r\n[GRAPHICS]\r\nbBGTYPE=1\r\n[Config]\r\nTITLE=MAP DEMO\r\n"
                          "bDEBUG=1\r\nStartMES=DEMO.MES\r\n";
  if (!WriteGp8(dir + "/TILES.GP8", DrawTiles(k), pal.ToGp8(), &why) ||
      !WriteGp8(dir + "/CHARS.GP8", DrawCharacters(pal, girls), pal.ToGp8(), &why) ||
      !arcpack::WriteHostFile(dir + "/MAP.DAT", map, &why) ||
      !arcpack::WriteHostFile(dir + "/ZETRUN.INI", std::vector<uint8_t>(ini.begin(), ini.end()), &why)) {
    return Fail(why);
  }
  return 0;
}
