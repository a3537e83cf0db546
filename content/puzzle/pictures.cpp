// The eight pictures of the board: landscapes and patterns with something
// different in every one of the sixteen tiles, so that the shuffle can be
// followed.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

#include "content/puzzle/puzzle_art.h"
#include "tools/drawkit/dice.h"
#include "tools/drawkit/puppet.h"
#include "tools/drawkit/shapes.h"

namespace puzzle_art {
namespace {

using drawkit::Dice;
using drawkit::FillCapsule;
using drawkit::FillEllipse;
using drawkit::FillPolygon;
using drawkit::GradientShade;
using drawkit::Image;
using drawkit::Palette;
using drawkit::Ramp;
using drawkit::Solid;
using drawkit::SphereShade;
using drawkit::Vec2;

// Every picture is 640 x 480, the size the generator's usage text gives for puzzle1.bmp …
// puzzle8.bmp.
constexpr int kWidth = 640;
constexpr int kHeight = 480;
// The pictures' share of the palette.
constexpr int kFirstColour = 48;
// One past the last index: each picture's palette runs from 48 up to 235, which is what the
// generator checks its pixels against. That leaves 188 entries for all the ramps of one picture
// together.
constexpr int kEndColour = 236;
constexpr double kPi = 3.14159265358979323846;

// An axis-aligned rectangle, given as a four-corner polygon so that any Paint (solid, gradient or
// per-pixel) can fill it. The corners go round in order, and x0 may be negative or x1 past the
// edge.
void Box(Image& img, double x0, double y0, double x1, double y1, const drawkit::Paint& paint) {
  const Vec2 corners[] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
  FillPolygon(img, corners, paint);
}

// A vertical gradient over a band of the picture: `top` colour level high at y0.
void Band(Image& img, const Ramp& ramp, double y0, double y1, bool lightAtTop) {
  // Always the full width of the picture. Swapping the two points reverses which end of the ramp
  // lands at y0.
  Box(img, 0, y0, kWidth, y1,
      lightAtTop ? GradientShade(ramp, {0, y1}, {0, y0}) : GradientShade(ramp, {0, y0}, {0, y1}));
}

// Five overlapping puffs, drawn in list order so later ones cover earlier ones. Each row holds an
// x offset, a y offset and a radius, all in units of size, and each puff is 0.7 as high as it is
// wide. For example, size 34 at (120, 70) puts the first puff at (86, 76.8) with radii 23.8 x
// 16.66.
void Cloud(Image& img, const Ramp& ramp, Vec2 c, double size) {
  const double parts[][3] = {{-1.0, 0.2, 0.7}, {-0.3, -0.2, 0.9}, {0.5, -0.05, 0.8}, {1.1, 0.25, 0.6}, {0.1, 0.3, 0.9}};
  for (const auto& p : parts) {
    const Vec2 at{c.x + p[0] * size, c.y + p[1] * size};
    FillEllipse(img, at, p[2] * size, p[2] * size * 0.7, SphereShade(ramp, at, p[2] * size, p[2] * size * 0.7));
  }
}

// The angle is in radians. With y growing downward, -kPi / 2 points straight up, and growing
// angles turn clockwise on screen.
Vec2 Polar(Vec2 c, double r, double a) { return {c.x + r * std::cos(a), c.y + r * std::sin(a)}; }

// ---------------------------------------------------------------- 1: sunset over the sea

Art Sunset() {
  // The seven ramps here take 75 of the 188 entries.
  Palette p(kFirstColour, kEndColour);
  const Ramp sky = p.AddRamp(24, {{70, 30, 110}, {170, 60, 120}, {240, 120, 80}, {255, 200, 110}, {255, 240, 190}});
  const Ramp sun = p.AddRamp(8, {{240, 140, 40}, {255, 210, 90}, {255, 250, 210}});
  const Ramp sea = p.AddRamp(20, {{10, 20, 60}, {30, 60, 120}, {60, 110, 160}, {150, 120, 140}, {250, 180, 120}});
  const Ramp island = p.AddRamp(8, {{20, 20, 40}, {50, 50, 70}, {90, 80, 100}});
  const Ramp hull = p.AddRamp(6, {{50, 20, 10}, {120, 60, 30}, {190, 120, 70}});
  const Ramp sail = p.AddRamp(6, {{150, 110, 120}, {230, 200, 200}, {255, 250, 240}});
  const Ramp bird = p.AddRamp(3, {{30, 20, 40}, {60, 40, 70}});
  Image img(kWidth, kHeight, sky.At(10));
  // The horizon is at y 290. The sea band drawn later starts there too.
  Band(img, sky, 0, 290, false);
  // The sun reaches down to y 328, below the horizon. The sea band drawn afterwards covers that
  // part, so the sun sits on the water.
  FillEllipse(img, {430, 250}, 78, 78, GradientShade(sun, {430, 180}, {430, 320}));
  // Streaks of cloud lit from below, and the evening star.
  const double streaks[][4] = {{30, 60, 150, 9},  {200, 40, 120, 7}, {330, 95, 170, 10}, {520, 50, 110, 8},
                               {80, 150, 190, 8}, {470, 160, 140, 6}, {250, 190, 90, 5}};
  // Each row holds the left x, the centre y, the width and the half height. For example, {30, 60,
  // 150, 9} gives an ellipse at (105, 60) with radii 75 x 9, shaded from y 51 to y 87.
  for (const auto& k : streaks)
    FillEllipse(img, {k[0] + k[2] / 2, k[1]}, k[2] / 2, k[3], GradientShade(sky, {0, k[1] - k[3]}, {0, k[1] + k[3] * 3}));
  FillEllipse(img, {590, 30}, 3, 3, Solid(sun.At(7)));
  Band(img, sea, 290, kHeight, false);
  // The sun's path on the water and the waves.
  Dice dice(11);
  // Seventy strokes of the sun's reflection go from y 296 to about 477. Their half width grows
  // from 8 to 118.4, and each side is cut randomly to 40–100 %. The level sun.At(6 - i / 14) steps
  // down from 6 to 2, so the path darkens towards the viewer.
  for (int i = 0; i < 70; ++i) {
    const double y = 296 + i * 2.6 + dice.Range(0, 2);
    const double half = 8 + i * 1.6;
    FillCapsule(img, {430 - half * dice.Range(0.4, 1.0), y}, {430 + half * dice.Range(0.4, 1.0), y}, 1.2, 1.2,
                Solid(sun.At(6 - i / 14)));
  }
  // All draws come from one seeded Dice, so adding, removing or reordering a draw anywhere below
  // changes every later shape. The output stays the same from run to run only while the order
  // stays put.
  for (int i = 0; i < 160; ++i) {
    const double y = dice.Range(300, 478);
    const double x = dice.Range(0, kWidth);
    // Nearer waves are longer and take deeper sea levels. For example, y 478 gives a length of
    // 34.2 and level 8 + 9 = 17 of the ramp's 20.
    const double len = 6 + (y - 290) * 0.15;
    FillCapsule(img, {x, y}, {x + len, y}, 1, 1, Solid(sea.At(8 + static_cast<int>((y - 290) / 20))));
  }
  // Islands on the horizon.
  const Vec2 left[] = {{0, 292}, {40, 250}, {90, 262}, {140, 230}, {200, 270}, {260, 292}};
  // The island bases at y 292 overlap the horizon by two pixels, so no seam of sky shows between
  // land and sea.
  FillPolygon(img, left, GradientShade(island, {0, 292}, {0, 230}));
  const Vec2 right[] = {{540, 292}, {580, 268}, {610, 276}, {640, 260}, {640, 292}};
  FillPolygon(img, right, GradientShade(island, {0, 292}, {0, 260}));
  // A sailing boat.
  const Vec2 hullShape[] = {{120, 380}, {250, 380}, {230, 405}, {140, 405}};
  FillPolygon(img, hullShape, GradientShade(hull, {0, 405}, {0, 380}));
  // The mast runs from the hull top up to y 290. The sails start 4 px to each side of it, which
  // leaves the mast visible between them.
  FillCapsule(img, {185, 380}, {185, 290}, 2, 2, Solid(hull.At(1)));
  const Vec2 mainsail[] = {{189, 296}, {189, 374}, {246, 374}};
  FillPolygon(img, mainsail, GradientShade(sail, {246, 374}, {189, 296}));
  const Vec2 jib[] = {{181, 300}, {181, 374}, {132, 374}};
  FillPolygon(img, jib, GradientShade(sail, {132, 374}, {181, 300}));
  // Birds.
  for (int i = 0; i < 7; ++i) {
    // Each bird is two short strokes meeting at b, with both wing tips s * 0.4 above it.
    const Vec2 b{dice.Range(40, 600), dice.Range(30, 200)};
    const double s = dice.Range(6, 12);
    FillCapsule(img, {b.x - s, b.y - s * 0.4}, b, 1.2, 1.2, Solid(bird.At(0)));
    FillCapsule(img, b, {b.x + s, b.y - s * 0.4}, 1.2, 1.2, Solid(bird.At(0)));
  }
  // The palette goes back with the image: its ramps are the colours the image's indices refer to.
  return {img, p};
}

// ---------------------------------------------------------------- 2: mountains and a lake

Art Mountains() {
  // Eighty-two entries across eight ramps.
  Palette p(kFirstColour, kEndColour);
  const Ramp sky = p.AddRamp(16, {{90, 140, 220}, {150, 190, 240}, {220, 235, 255}});
  const Ramp rock = p.AddRamp(14, {{40, 40, 70}, {90, 90, 130}, {150, 150, 180}, {200, 200, 220}});
  const Ramp snow = p.AddRamp(6, {{170, 190, 220}, {230, 240, 250}, {255, 255, 255}});
  const Ramp lake = p.AddRamp(14, {{20, 50, 90}, {50, 100, 150}, {120, 170, 210}});
  const Ramp pine = p.AddRamp(10, {{8, 40, 20}, {30, 90, 40}, {80, 150, 70}});
  const Ramp grass = p.AddRamp(12, {{40, 80, 20}, {100, 150, 40}, {180, 210, 90}});
  const Ramp cloud = p.AddRamp(6, {{190, 200, 220}, {240, 245, 255}, {255, 255, 255}});
  const Ramp flower = p.AddRamp(4, {{200, 60, 60}, {255, 200, 60}});
  Image img(kWidth, kHeight, sky.At(8));
  Band(img, sky, 0, 300, false);
  Cloud(img, cloud, {120, 70}, 34);
  Cloud(img, cloud, {470, 50}, 26);
  struct Peak {
    double left, top, right, x;
  };
  // The fields are the left foot, the summit height, the right foot and the summit x. All feet lie
  // on y 310, and the outer two peaks reach past the picture's sides. Later peaks are drawn over
  // earlier ones.
  const Peak peaks[] = {{-60, 90, 330, 150}, {200, 40, 620, 420}, {420, 120, 720, 590}};
  for (const Peak& k : peaks) {
    const Vec2 m[] = {{k.left, 310}, {k.x, k.top}, {k.right, 310}};
    FillPolygon(img, m, GradientShade(rock, {k.right, 310}, {k.x - 60, k.top}));
    const double capY = k.top + 55;
    // The cap's outer corners sit on the two flanks 55 px below the summit, found by similar
    // triangles, and two inner points make a ragged lower edge. For example, the middle peak (x
    // 420, top 40, right 620) puts the right corner at 420 + 200 * 55 / 270 ≈ 460.7, y 95.
    const Vec2 cap[] = {{k.x, k.top},
                        {k.x + (k.right - k.x) * 55 / (310 - k.top), capY},
                        {k.x + 12, capY - 14},
                        {k.x - 8, capY + 6},
                        {k.x - (k.x - k.left) * 55 / (310 - k.top), capY}};
    FillPolygon(img, cap, GradientShade(snow, {k.x + 40, capY}, {k.x - 30, k.top}));
  }
  // The lake band starts at 300, above the peaks' feet at 310, so their bases are hidden under the
  // water.
  Band(img, lake, 300, 390, true);
  Dice dice(23);
  for (int i = 0; i < 90; ++i) {
    const double y = dice.Range(304, 386), x = dice.Range(0, kWidth);
    FillCapsule(img, {x, y}, {x + dice.Range(8, 30), y}, 0.8, 0.8, Solid(lake.At(11)));
  }
  // The grass starts at 388 and overlaps the lake by two rows, so no gap appears.
  Band(img, grass, 388, kHeight, true);
  // Pines along both shores, nearer ones larger.
  for (int i = 0; i < 26; ++i) {
    // The first 13 pines stand on the left shore and the rest on the right, which leaves x 230–400
    // open for the flowers drawn below.
    const double x = i < 13 ? dice.Range(-10, 230) : dice.Range(400, 650);
    const double base = dice.Range(392, 470);
    // A height of 40 at y 390 growing by 1.1 per pixel lower: a base at 470 gives h 128.
    const double h = 40 + (base - 390) * 1.1;
    FillCapsule(img, {x, base}, {x, base - h * 0.3}, 2, 2, Solid(rock.At(1)));
    // Three tiers, top first, so each lower and wider tier covers the one above it. For example, h
    // 100 at base 450 gives tier 0 from y 350 to 406 with a half width of 18, and tier 2 from y
    // 394 to 430 with a half width of 34.
    for (int t = 0; t < 3; ++t) {
      const double top = base - h + t * h * 0.22, bottom = base - h * 0.2 - (2 - t) * h * 0.12;
      const double w = h * (0.18 + 0.08 * t);
      const Vec2 tri[] = {{x, top}, {x + w, bottom}, {x - w, bottom}};
      FillPolygon(img, tri, GradientShade(pine, {x - w, bottom}, {x + w * 0.3, top}));
    }
  }
  for (int i = 0; i < 60; ++i) {
    const Vec2 at{dice.Range(240, 400), dice.Range(400, 478)};
    FillEllipse(img, at, 2, 2, Solid(flower.At(dice.Below(4))));
  }
  return {img, p};
}

// ---------------------------------------------------------------- 3: a field of flowers

Art FlowerField() {
  // Ninety-three entries, five of the ramps being petal colours.
  Palette p(kFirstColour, kEndColour);
  const Ramp sky = p.AddRamp(14, {{120, 180, 240}, {190, 220, 250}, {240, 250, 255}});
  const Ramp cloud = p.AddRamp(6, {{200, 210, 230}, {250, 250, 255}, {255, 255, 255}});
  const Ramp hill = p.AddRamp(16, {{30, 80, 30}, {80, 150, 50}, {160, 210, 90}, {220, 240, 160}});
  const Ramp stem = p.AddRamp(5, {{20, 60, 20}, {60, 130, 40}});
  const Ramp centre = p.AddRamp(4, {{140, 80, 10}, {250, 200, 40}});
  const Ramp petals[] = {p.AddRamp(6, {{120, 10, 30}, {230, 50, 70}, {255, 170, 170}}),
                         p.AddRamp(6, {{150, 100, 0}, {250, 210, 30}, {255, 250, 180}}),
                         p.AddRamp(6, {{30, 30, 120}, {80, 100, 230}, {190, 200, 255}}),
                         p.AddRamp(6, {{130, 30, 110}, {230, 110, 200}, {255, 210, 240}}),
                         p.AddRamp(5, {{160, 160, 170}, {240, 240, 245}, {255, 255, 255}})};
  const Ramp bark = p.AddRamp(5, {{50, 30, 20}, {110, 70, 40}, {160, 110, 70}});
  const Ramp leaves = p.AddRamp(10, {{10, 50, 20}, {40, 110, 40}, {110, 180, 70}});
  const Ramp wing = p.AddRamp(4, {{200, 120, 0}, {255, 220, 90}});
  Image img(kWidth, kHeight, sky.At(6));
  Band(img, sky, 0, 260, false);
  Cloud(img, cloud, {90, 60}, 28);
  Cloud(img, cloud, {330, 100}, 22);
  // Both hills are ellipses far larger than the picture and overflow its bottom. The shading
  // centre sits 100 px above each centre, so their tops catch the light.
  FillEllipse(img, {150, 430}, 420, 220, SphereShade(hill, {150, 330}, 420, 220));
  FillEllipse(img, {560, 470}, 360, 230, SphereShade(hill, {560, 380}, 360, 230));
  // A tree on the right.
  FillCapsule(img, {540, 330}, {548, 190}, 14, 9, GradientShade(bark, {530, 0}, {560, 0}));
  for (const Vec2 c : {Vec2{500, 170}, Vec2{590, 160}, Vec2{545, 120}, Vec2{520, 210}, Vec2{580, 215}})
    FillEllipse(img, c, 58, 46, SphereShade(leaves, c, 58, 46));
  Dice dice(37);
  for (int i = 0; i < 90; ++i) {
    // Raising a unit draw to 0.7 pushes values towards 1, so flowers crowd the near ground. y runs
    // from 250 to 480, and the radius grows from 3 to about 19: y 400 gives r 13.5.
    const double y = 250 + 230 * std::pow(dice.Unit(), 0.7);
    const double x = dice.Range(-10, 650);
    const double r = 3 + (y - 250) * 0.07;
    const Ramp& petal = petals[dice.Below(5)];
    FillCapsule(img, {x, y + r * 2.5}, {x, y}, r * 0.18 + 0.6, r * 0.18 + 0.6, Solid(stem.At(2)));
    // Six petals are spaced 60 degrees apart around 0.9 r. Adding i turns each flower differently,
    // and the same angle is passed on to the petal ellipse.
    for (int k = 0; k < 6; ++k) {
      const double a = k * kPi / 3 + i;
      const Vec2 c = Polar({x, y}, r * 0.9, a);
      FillEllipse(img, c, r * 0.75, r * 0.4, SphereShade(petal, c, r * 0.75, r * 0.4), a);
    }
    // The centre is drawn last so it covers the petals' inner ends.
    FillEllipse(img, {x, y}, r * 0.5, r * 0.5, SphereShade(centre, {x, y}, r * 0.5, r * 0.5));
  }
  for (const Vec2 b : {Vec2{260, 200}, Vec2{420, 260}, Vec2{110, 300}}) {
    // The wings tilt by opposite angles, and the body is drawn over them.
    FillEllipse(img, {b.x - 7, b.y}, 8, 5, Solid(wing.At(3)), -0.5);
    FillEllipse(img, {b.x + 7, b.y}, 8, 5, Solid(wing.At(3)), 0.5);
    FillCapsule(img, {b.x, b.y - 6}, {b.x, b.y + 6}, 1.5, 1, Solid(bark.At(0)));
  }
  return {img, p};
}

// ---------------------------------------------------------------- 4: a town at night

Art NightTown() {
  // Sixty-nine entries, with 21 of them on three wall colours.
  Palette p(kFirstColour, kEndColour);
  const Ramp sky = p.AddRamp(16, {{4, 8, 30}, {20, 30, 80}, {60, 60, 130}, {110, 90, 150}});
  const Ramp moon = p.AddRamp(6, {{200, 190, 120}, {250, 240, 190}, {255, 255, 240}});
  const Ramp star = p.AddRamp(3, {{180, 180, 220}, {255, 255, 255}});
  const Ramp walls[] = {p.AddRamp(7, {{30, 30, 50}, {80, 70, 100}, {130, 110, 140}}),
                        p.AddRamp(7, {{40, 30, 30}, {100, 70, 60}, {160, 120, 100}}),
                        p.AddRamp(7, {{20, 40, 50}, {50, 90, 100}, {100, 140, 150}})};
  const Ramp roof = p.AddRamp(6, {{30, 10, 20}, {90, 30, 40}, {150, 60, 60}});
  const Ramp window = p.AddRamp(5, {{180, 120, 20}, {250, 200, 60}, {255, 250, 180}});
  const Ramp street = p.AddRamp(8, {{20, 20, 30}, {60, 60, 70}, {110, 100, 90}});
  const Ramp lamp = p.AddRamp(4, {{120, 100, 40}, {255, 240, 160}});
  Image img(kWidth, kHeight, sky.At(0));
  // The sky band's gradient runs over y 0–400, and the street box drawn later covers from 430
  // down.
  Band(img, sky, 0, 400, false);
  Dice dice(53);
  for (int i = 0; i < 140; ++i) {
    const Vec2 s{dice.Range(0, kWidth), dice.Range(0, 300)};
    // About 15 % of the 140 stars get the larger radius.
    const double r = dice.Unit() < 0.15 ? 1.8 : 0.9;
    FillEllipse(img, s, r, r, Solid(star.At(dice.Below(3))));
  }
  FillEllipse(img, {500, 90}, 46, 46, SphereShade(moon, {500, 90}, 46, 46));
  // A shooting star, a wisp of cloud across the moon's light, and a bright constellation.
  FillCapsule(img, {40, 30}, {130, 80}, 0.5, 2.2, GradientShade(star, {40, 30}, {130, 80}));
  FillEllipse(img, {250, 70}, 70, 9, Solid(sky.At(9)), -0.08);
  FillEllipse(img, {270, 84}, 50, 6, Solid(sky.At(11)), -0.08);
  const Vec2 plough[] = {{330, 150}, {356, 140}, {380, 146}, {402, 160}, {400, 190}, {440, 196}, {446, 166}};
  // Thin joining lines go first, so the star dots drawn next sit on top of them.
  for (size_t i = 0; i + 1 < std::size(plough); ++i) FillCapsule(img, plough[i], plough[i + 1], 0.4, 0.4, Solid(sky.At(8)));
  for (const Vec2 s : plough) FillEllipse(img, s, 2.6, 2.6, Solid(star.At(2)));
  // This disc overlaps the moon's upper right and repaints it with the same gradient the sky band
  // used, which leaves a crescent that blends into the sky.
  FillEllipse(img, {522, 76}, 40, 40, GradientShade(sky, {0, 0}, {0, 400}));
  // Two rows of houses: the far row smaller and darker.
  for (int rowIndex = 0; rowIndex < 2; ++rowIndex) {
    // Row 0 is the far row: it sits higher on the ground at 380, is narrower by a factor of 0.8
    // and is taller. It is drawn first so the near row at 430 covers its feet. Each row starts
    // left of the edge and adds houses until x passes 640.
    double x = rowIndex == 0 ? -20 : -50;
    const double ground = rowIndex == 0 ? 380 : 430;
    while (x < kWidth) {
      // The far row has towers reaching high into the sky.
      const double w = dice.Range(60, 110) * (rowIndex == 0 ? 0.8 : 1.0);
      const double h = rowIndex == 0 ? dice.Range(110, 250) : dice.Range(70, 170);
      const Ramp& wall = walls[dice.Below(3)];
      Box(img, x, ground - h, x + w, ground, GradientShade(wall, {x, 0}, {x + w, 0}));
      // The roof overhangs the walls by 6 px on each side and rises 0.45 of the house's width.
      const Vec2 top[] = {{x - 6, ground - h}, {x + w / 2, ground - h - w * 0.45}, {x + w + 6, ground - h}};
      FillPolygon(img, top, GradientShade(roof, {x, 0}, {x + w, 0}));
      // Windows are 12 x 14 on a 22 x 26 grid, inset 10 px and stopping before the last 18 px and
      // the lowest 26 px, and each is lit with a chance of 60 %. A house 80 wide gets three
      // columns, at x + 10, 32 and 54.
      for (double wy = ground - h + 14; wy < ground - 26; wy += 26)
        for (double wx = x + 10; wx < x + w - 18; wx += 22)
          if (dice.Unit() < 0.6) Box(img, wx, wy, wx + 12, wy + 14, GradientShade(window, {wx, wy + 14}, {wx, wy}));
      x += w + dice.Range(4, 14);
    }
  }
  // The street covers y 430–480, the near row's ground line.
  Box(img, 0, 430, kWidth, kHeight, GradientShade(street, {0, kHeight}, {0, 430}));
  for (double x = 20; x < kWidth; x += 90) Box(img, x, 452, x + 44, 457, Solid(street.At(7)));
  // Lamps stand at x 70, 250, 430 and 610, after the street so they stand in front of it.
  for (double x = 70; x < kWidth; x += 180) {
    FillCapsule(img, {x, 432}, {x, 360}, 2.5, 2, Solid(street.At(2)));
    FillEllipse(img, {x, 356}, 8, 8, SphereShade(lamp, {x, 356}, 8, 8));
  }
  return {img, p};
}

// ---------------------------------------------------------------- 5: rings and stars

Art Rings() {
  // The background takes 16 entries and the eight hues take 9 each, 88 in all.
  Palette p(kFirstColour, kEndColour);
  const Ramp back = p.AddRamp(16, {{20, 10, 40}, {60, 30, 100}, {120, 80, 170}, {200, 170, 230}});
  std::vector<Ramp> hues;
  const drawkit::Rgb tops[] = {{255, 80, 80},  {255, 170, 40}, {250, 240, 60}, {90, 220, 90},
                               {60, 200, 230}, {80, 110, 255}, {190, 90, 250}, {255, 120, 200}};
  // Each hue ramp runs from a fifth of the colour, through the colour itself, to halfway to white.
  // For example, {255, 80, 80} gives {51, 16, 16}, {255, 80, 80} and {255, 167, 167}.
  for (const auto& t : tops)
    hues.push_back(p.AddRamp(9, {{static_cast<uint8_t>(t.r / 5), static_cast<uint8_t>(t.g / 5), static_cast<uint8_t>(t.b / 5)},
                                 t,
                                 {static_cast<uint8_t>((t.r + 255) / 2), static_cast<uint8_t>((t.g + 255) / 2),
                                  static_cast<uint8_t>((t.b + 255) / 2)}}));
  Image img(kWidth, kHeight, back.At(0));
  Box(img, 0, 0, kWidth, kHeight, GradientShade(back, {0, kHeight}, {kWidth, 0}));
  // Rings around an off-centre point, each of its own hue.
  const Vec2 centre{260, 250};
  // Rings are drawn from the outside in. Each one is a full disc whose inside, 12 px smaller, is
  // repainted with the background gradient, which leaves a 12-px band and a 22-px gap before the
  // next ring. The hue ring % 8 repeats after eight rings: ring 13 uses hue 5.
  for (int ring = 13; ring >= 1; --ring) {
    const double r = ring * 34;
    const Ramp& h = hues[ring % 8];
    FillEllipse(img, centre, r, r, SphereShade(h, centre, r, r));
    FillEllipse(img, centre, r - 12, r - 12, GradientShade(back, {0, kHeight}, {kWidth, 0}));
  }
  // Stars of five to eight points around the rings.
  Dice dice(71);
  for (int i = 0; i < 14; ++i) {
    const Vec2 c{dice.Range(30, 610), dice.Range(30, 450)};
    const int points = 5 + dice.Below(4);
    const double outer = dice.Range(18, 40), inner = outer * 0.45, turn = dice.Range(0, kPi);
    std::vector<Vec2> star;
    // There are 2 × points vertices, alternating between the outer radius and 0.45 of it, each kPi
    // / points apart. Five points give ten vertices 36 degrees apart.
    for (int k = 0; k < points * 2; ++k) star.push_back(Polar(c, k % 2 ? inner : outer, turn + k * kPi / points));
    FillPolygon(img, star, SphereShade(hues[i % 8], c, outer, outer));
  }
  // A checked strip along the bottom, and squares turned at the top right.
  for (int i = 0; i < 20; ++i) {
    const double x = i * 32;
    Box(img, x, 448 + (i % 2) * 16, x + 32, 464 + (i % 2) * 16, Solid(hues[i % 8].At(6)));
  }
  // Five squares step down and to the right, each with its four corners on a circle of radius s,
  // 90 degrees apart. Each is turned 0.3 rad more than the one before and shrinks from 28 to 16.
  for (int i = 0; i < 5; ++i) {
    const Vec2 c{470.0 + i * 36, 60.0 + i * 30};
    const double s = 28 - i * 3;
    const Vec2 q[] = {Polar(c, s, i * 0.3), Polar(c, s, i * 0.3 + kPi / 2), Polar(c, s, i * 0.3 + kPi),
                      Polar(c, s, i * 0.3 + 3 * kPi / 2)};
    FillPolygon(img, q, Solid(hues[(i + 3) % 8].At(7)));
  }
  return {img, p};
}

// ---------------------------------------------------------------- 6: under the sea

Art Underwater() {
  // Eighty-eight entries, including the jelly ramp added further down. AddRamp may be called after
  // drawing has begun.
  Palette p(kFirstColour, kEndColour);
  const Ramp water = p.AddRamp(20, {{0, 20, 50}, {0, 60, 110}, {20, 120, 170}, {120, 210, 230}});
  const Ramp sand = p.AddRamp(10, {{110, 90, 50}, {200, 170, 110}, {240, 220, 170}});
  const Ramp weed = p.AddRamp(8, {{10, 50, 20}, {40, 130, 50}, {130, 200, 90}});
  const Ramp coral = p.AddRamp(7, {{120, 20, 50}, {230, 90, 110}, {255, 190, 190}});
  const Ramp rock = p.AddRamp(8, {{30, 30, 40}, {80, 80, 90}, {140, 140, 150}});
  const Ramp fish[] = {p.AddRamp(6, {{140, 50, 0}, {250, 140, 20}, {255, 220, 150}}),
                       p.AddRamp(6, {{130, 120, 0}, {250, 230, 40}, {255, 255, 190}}),
                       p.AddRamp(6, {{60, 20, 110}, {150, 80, 220}, {220, 190, 255}}),
                       p.AddRamp(6, {{0, 70, 80}, {40, 190, 180}, {190, 250, 240}})};
  const Ramp bubble = p.AddRamp(4, {{120, 190, 220}, {230, 250, 255}});
  const Ramp eye = p.AddRamp(2, {{10, 10, 20}, {250, 250, 250}});
  Image img(kWidth, kHeight, water.At(10));
  Band(img, water, 0, kHeight, true);
  // Light falling in from above.
  for (int i = 0; i < 5; ++i) {
    const double x = 60 + i * 130;
    const Vec2 ray[] = {{x, 0}, {x + 40, 0}, {x + 140, 380}, {x + 90, 380}};
    // The lambda gives each pixel a level that falls from 0.95 at the top to about 0.53 at y 380.
    // The rays slant 100 px to the right on the way down.
    FillPolygon(img, ray, drawkit::Shaded(water, [](double, double y) { return 0.95 - y / 900.0; }));
  }
  // The bottom: sand, rocks, weed and coral.
  std::vector<Vec2> dune{{0, kHeight}};
  // The dune's top is sampled every 20 px from x 0 to 640, between roughly y 384 and 436. The
  // corner points pushed before and after close the polygon along the bottom edge.
  for (int x = 0; x <= kWidth; x += 20) dune.push_back({double(x), 410 + 18 * std::sin(x / 70.0) + 8 * std::sin(x / 23.0)});
  dune.push_back({kWidth, kHeight});
  FillPolygon(img, dune, GradientShade(sand, {0, kHeight}, {0, 395}));
  Dice dice(89);
  for (const Vec2 c : {Vec2{90, 430}, Vec2{330, 445}, Vec2{560, 420}})
    FillEllipse(img, c, dice.Range(40, 60), dice.Range(22, 32), SphereShade(rock, c, 55, 30));
  for (int i = 0; i < 9; ++i) {
    Vec2 at{30.0 + i * 72 + dice.Range(-10, 10), 440};
    const double sway = dice.Range(-1, 1);
    // Each stalk is nine segments of 22 px, reaching y 242. Its radius tapers by 0.35 per segment,
    // and its colour cycles through levels 2–6.
    for (int k = 0; k < 9; ++k) {
      const Vec2 next{at.x + 6 * std::sin(k * 0.9 + sway * 3), at.y - 22};
      FillCapsule(img, at, next, 5 - k * 0.35, 4.6 - k * 0.35, Solid(weed.At(2 + k % 5)));
      at = next;
    }
  }
  for (const Vec2 base : {Vec2{220, 440}, Vec2{470, 450}}) {
    for (int b = 0; b < 5; ++b) {
      // The five branches fan out around straight up in steps of 0.4 rad, lengthening from 70 to
      // 102. Each has a twig from 60 % of the way along, turned 0.7 rad further.
      const double a = -kPi / 2 + (b - 2) * 0.4;
      const Vec2 tip = Polar(base, 70 + b * 8, a);
      FillCapsule(img, base, tip, 7, 4, SphereShade(coral, tip, 40, 40));
      FillCapsule(img, Lerp(base, tip, 0.6), Polar(Lerp(base, tip, 0.6), 30, a + 0.7), 4, 3, Solid(coral.At(4)));
    }
  }
  // Fish of four kinds, some going each way.
  for (int i = 0; i < 12; ++i) {
    const Vec2 c{dice.Range(40, 600), dice.Range(40, 360)};
    const double s = dice.Range(14, 34);
    // Odd i faces right and even i faces left, and the tail is placed behind, against dir. For
    // example, c (300, 200) with s 20 facing right puts the tail between x 284 and 270, spreading
    // to y 190–210.
    const double dir = i % 2 ? 1 : -1;
    const Ramp& f = fish[i % 4];
    const Vec2 tail[] = {{c.x - dir * s * 0.8, c.y}, {c.x - dir * s * 1.5, c.y - s * 0.5}, {c.x - dir * s * 1.5, c.y + s * 0.5}};
    FillPolygon(img, tail, Solid(f.At(2)));
    FillEllipse(img, c, s, s * 0.55, SphereShade(f, c, s, s * 0.55));
    FillCapsule(img, {c.x, c.y - s * 0.5}, {c.x, c.y + s * 0.5}, s * 0.08, s * 0.08, Solid(f.At(1)));
    // The white of the eye goes first, and the pupil sits slightly further forward on top of it.
    FillEllipse(img, {c.x + dir * s * 0.55, c.y - s * 0.12}, s * 0.13, s * 0.13, Solid(eye.At(1)));
    FillEllipse(img, {c.x + dir * s * 0.58, c.y - s * 0.12}, s * 0.07, s * 0.07, Solid(eye.At(0)));
  }
  // Jellyfish near the surface.
  const Ramp jelly = p.AddRamp(5, {{150, 90, 170}, {230, 180, 240}, {255, 240, 255}});
  for (const Vec2 j : {Vec2{70, 60}, Vec2{230, 40}, Vec2{150, 150}, Vec2{390, 80}}) {
    // Only the jellyfish at y 150 is below 100 and gets the smaller radius.
    const double r = j.y < 100 ? 24 : 16;
    for (int k = -2; k <= 2; ++k)
      FillCapsule(img, {j.x + k * r * 0.35, j.y}, {j.x + k * r * 0.45 + 4 * std::sin(k + j.x), j.y + r * 2.2}, 1.6, 0.8,
                  Solid(jelly.At(1 + (k + 2) % 3)));
    // With y downward, angles from kPi through 1.8 kPi to 0 trace the upper half circle. The
    // polygon closes straight across the bottom, which makes a bell drawn over the tentacles'
    // tops.
    const Vec2 dome[] = {Polar(j, r, kPi), Polar(j, r, kPi * 1.2), Polar(j, r, kPi * 1.4), Polar(j, r, kPi * 1.6),
                         Polar(j, r, kPi * 1.8), Polar(j, r, 0)};
    FillPolygon(img, dome, SphereShade(jelly, {j.x, j.y - r * 0.3}, r, r * 0.8));
  }
  for (int i = 0; i < 40; ++i) {
    const Vec2 b{dice.Range(0, kWidth), dice.Range(0, 400)};
    const double r = dice.Range(2, 6);
    FillEllipse(img, b, r, r, SphereShade(bubble, b, r, r));
  }
  return {img, p};
}

// ---------------------------------------------------------------- 7: balloons over the hills

Art Balloons() {
  // Eighty-eight entries, six of the ramps being balloon colours.
  Palette p(kFirstColour, kEndColour);
  const Ramp sky = p.AddRamp(16, {{60, 120, 210}, {130, 180, 240}, {220, 235, 250}});
  const Ramp cloud = p.AddRamp(6, {{190, 200, 220}, {245, 248, 255}, {255, 255, 255}});
  const Ramp farHill = p.AddRamp(8, {{60, 100, 110}, {110, 150, 150}, {170, 200, 190}});
  const Ramp nearHill = p.AddRamp(10, {{40, 90, 20}, {100, 160, 50}, {190, 220, 110}});
  const Ramp field = p.AddRamp(8, {{140, 110, 30}, {220, 190, 80}, {250, 235, 150}});
  const Ramp basket = p.AddRamp(4, {{60, 30, 10}, {140, 90, 40}, {190, 140, 80}});
  const Ramp colours[] = {p.AddRamp(6, {{120, 10, 10}, {230, 50, 40}, {255, 170, 150}}),
                          p.AddRamp(6, {{140, 110, 0}, {250, 220, 40}, {255, 250, 190}}),
                          p.AddRamp(6, {{10, 40, 120}, {50, 110, 230}, {170, 210, 255}}),
                          p.AddRamp(6, {{20, 90, 30}, {60, 190, 70}, {190, 250, 180}}),
                          p.AddRamp(6, {{90, 20, 100}, {190, 80, 210}, {240, 200, 250}}),
                          p.AddRamp(6, {{140, 140, 150}, {240, 240, 245}, {255, 255, 255}})};
  Image img(kWidth, kHeight, sky.At(8));
  Band(img, sky, 0, 360, false);
  Cloud(img, cloud, {100, 120}, 30);
  Cloud(img, cloud, {380, 60}, 24);
  Cloud(img, cloud, {560, 170}, 28);
  FillEllipse(img, {160, 420}, 300, 110, SphereShade(farHill, {160, 360}, 300, 110));
  FillEllipse(img, {540, 410}, 260, 100, SphereShade(farHill, {540, 350}, 260, 100));
  FillEllipse(img, {320, 540}, 460, 150, SphereShade(nearHill, {320, 440}, 460, 150));
  // The seven strips rise 42 px from left to right across the near hill, cycling through levels
  // 2–6.
  for (int i = 0; i < 7; ++i) {
    const double y = 420 + i * 9;
    FillCapsule(img, {-20, y + 30}, {660, y - 12}, 2.5, 2.5, Solid(field.At(2 + i % 5)));
  }
  // c and r place the balloon; a and b index colours for its two alternating gore colours.
  struct Balloon {
    Vec2 c;
    double r;
    int a, b;
  };
  const Balloon balloons[] = {{{120, 230}, 48, 0, 1}, {{300, 140}, 62, 2, 5}, {{470, 270}, 40, 3, 1},
                              {{560, 90}, 30, 4, 5},  {{230, 330}, 26, 1, 0}, {{400, 380}, 18, 5, 2}};
  for (const Balloon& b : balloons) {
    // Balloons are 15 % taller than they are wide.
    const double ry = b.r * 1.15;
    // Vertical gores of two colours.
    const Ramp& ra = colours[b.a];
    const Ramp& rb = colours[b.b];
    const Vec2 c = b.c;
    const double r = b.r;
    // The arcsine of the normalized x gives the angle around a sphere seen side-on, so the six
    // 30-degree gores narrow towards the edges. For example, dx 0.5 gives gore 4, painted with rb,
    // and its light is 0.85 − 0.5 × 0.81 = 0.445. The light peaks left of centre and falls lower
    // down.
    drawkit::Paint gores = [&, c, r, ry](int x, int y) {
      const double dx = (x + 0.5 - c.x) / r;
      const int gore = static_cast<int>(std::floor((std::asin(std::clamp(dx, -1.0, 1.0)) + kPi / 2) / (kPi / 6)));
      const double dy = (y + 0.5 - c.y) / ry;
      const double light = std::clamp(0.85 - 0.5 * (dx + 0.4) * (dx + 0.4) - 0.3 * dy, 0.0, 1.0);
      return (gore % 2 ? ra : rb).Dither(light, x, y);
    };
    FillEllipse(img, c, r, ry, gores);
    // The neck narrows from 0.8 ry to 1.25 ry below the centre, where the ropes start. The basket
    // hangs from 1.55 ry.
    const Vec2 neck[] = {{c.x - r * 0.55, c.y + ry * 0.8}, {c.x + r * 0.55, c.y + ry * 0.8}, {c.x + r * 0.2, c.y + ry * 1.25},
                         {c.x - r * 0.2, c.y + ry * 1.25}};
    FillPolygon(img, neck, Solid(ra.At(2)));
    const double by = c.y + ry * 1.55;
    FillCapsule(img, {c.x - r * 0.2, c.y + ry * 1.25}, {c.x - r * 0.16, by}, 0.7, 0.7, Solid(basket.At(0)));
    FillCapsule(img, {c.x + r * 0.2, c.y + ry * 1.25}, {c.x + r * 0.16, by}, 0.7, 0.7, Solid(basket.At(0)));
    Box(img, c.x - r * 0.2, by, c.x + r * 0.2, by + r * 0.3, GradientShade(basket, {c.x - r * 0.2, 0}, {c.x + r * 0.2, 0}));
  }
  return {img, p};
}

// ---------------------------------------------------------------- 8: a portrait

Art Portrait() {
  // HeroineStyle adds the puppet's own ramps (50 entries at 8 levels) into this same palette, so
  // the figure's colours stay within 48–235.
  Palette p(kFirstColour, kEndColour);
  const Ramp stripeA = p.AddRamp(10, {{120, 160, 200}, {190, 220, 240}, {240, 248, 255}});
  const Ramp stripeB = p.AddRamp(10, {{200, 150, 170}, {240, 210, 220}, {255, 240, 245}});
  const Ramp dots = p.AddRamp(5, {{230, 180, 60}, {255, 230, 140}});
  const Ramp gold = p.AddRamp(8, {{90, 60, 10}, {190, 140, 40}, {250, 220, 120}, {255, 250, 210}});
  const Ramp floor = p.AddRamp(8, {{90, 60, 50}, {160, 120, 90}, {210, 180, 150}});
  drawkit::PuppetStyle style = HeroineStyle(p, 8);
  // Far larger than the figure sheet's 0.92.
  style.scale = 3.5;

  Image img(kWidth, kHeight, stripeA.At(5));
  // Diagonal stripes, lighter towards the top left, with dots on them.
  for (int i = -12; i < 24; ++i) {
    const double x = i * 40;
    const Vec2 s[] = {{x, 0}, {x + 40, 0}, {x + 40 - 480, 480}, {x - 480, 480}};
    FillPolygon(img, s, GradientShade(i % 2 ? stripeA : stripeB, {kWidth, kHeight}, {0, 0}));
  }
  for (int y = 30; y < 420; y += 56)
    for (int x = 30 + (y / 56 % 2) * 28; x < kWidth; x += 56) FillEllipse(img, {double(x), double(y)}, 5, 5, Solid(dots.At(3)));
  Box(img, 0, 420, kWidth, kHeight, GradientShade(floor, {0, kHeight}, {0, 420}));
  // Things in the room, one or two in every part of the picture.
  const Ramp sky = p.AddRamp(6, {{90, 150, 230}, {170, 210, 250}, {230, 245, 255}});
  const Ramp wood = p.AddRamp(6, {{70, 40, 20}, {140, 90, 50}, {200, 150, 100}});
  const Ramp leaf = p.AddRamp(6, {{20, 70, 30}, {60, 150, 60}, {150, 220, 120}});
  const Ramp heart = p.AddRamp(5, {{150, 20, 60}, {240, 80, 120}, {255, 190, 210}});
  // The window frame is 160 square. Its cross bars lie at the inner pane's centre lines, x 520 and
  // y 120.
  Box(img, 440, 40, 600, 200, GradientShade(wood, {440, 0}, {600, 0}));
  Box(img, 452, 52, 588, 188, GradientShade(sky, {0, 188}, {0, 52}));
  Box(img, 517, 52, 523, 188, Solid(wood.At(4)));
  Box(img, 452, 117, 588, 123, Solid(wood.At(4)));
  FillEllipse(img, {490, 90}, 22, 10, Solid(sky.At(5)));
  FillEllipse(img, {100, 90}, 46, 46, SphereShade(gold, {100, 90}, 46, 46));
  FillEllipse(img, {100, 90}, 38, 38, Solid(stripeA.At(9)));
  // Twelve hour marks at radius 32, 30 degrees apart. The two hands point up (28 long) and to the
  // lower right.
  for (int h = 0; h < 12; ++h) FillEllipse(img, Polar({100, 90}, 32, h * kPi / 6), 2, 2, Solid(gold.At(1)));
  FillCapsule(img, {100, 90}, {100, 62}, 2.5, 1.5, Solid(gold.At(0)));
  FillCapsule(img, {100, 90}, {120, 100}, 2.5, 1.5, Solid(gold.At(0)));
  const Vec2 pot[] = {{40, 380}, {100, 380}, {92, 440}, {48, 440}};
  FillPolygon(img, pot, GradientShade(wood, {40, 0}, {100, 0}));
  for (int k = 0; k < 9; ++k) {
    // Nine leaves fan around straight up in steps of 0.28 rad, with tip distances cycling through
    // 60, 95 and 130. Each ellipse is centred 60 % of the way to its tip and turned by the same
    // fan angle.
    const Vec2 tip = Polar({70, 380}, 60 + (k % 3) * 35, -kPi / 2 + (k - 4) * 0.28);
    FillEllipse(img, Lerp(Vec2{70, 380}, tip, 0.6), 12, 34, SphereShade(leaf, tip, 30, 30), (k - 4) * 0.28);
  }
  Box(img, 470, 330, 620, 340, GradientShade(wood, {0, 340}, {0, 330}));
  Box(img, 480, 340, 490, 420, Solid(wood.At(1)));
  Box(img, 600, 340, 610, 420, Solid(wood.At(1)));
  FillEllipse(img, {545, 300}, 20, 30, SphereShade(stripeB, {545, 300}, 20, 30));
  // Five blossoms fan 0.6 rad apart above the vase, which tops out at y 270.
  for (int k = 0; k < 5; ++k) FillEllipse(img, Polar({545, 250}, 16, -kPi / 2 + (k - 2) * 0.6), 8, 8, Solid(heart.At(2 + k % 3)));
  // Two circles and a triangle whose top edge runs 0.2 s below their centres. The tip sits 1.4 s
  // below the centre.
  auto drawHeart = [&](Vec2 c, double s) {
    FillEllipse(img, {c.x - s * 0.5, c.y}, s * 0.6, s * 0.6, Solid(heart.At(3)));
    FillEllipse(img, {c.x + s * 0.5, c.y}, s * 0.6, s * 0.6, Solid(heart.At(3)));
    const Vec2 tip[] = {{c.x - s * 1.05, c.y + s * 0.2}, {c.x + s * 1.05, c.y + s * 0.2}, {c.x, c.y + s * 1.4}};
    FillPolygon(img, tip, Solid(heart.At(2)));
  };
  drawHeart({220, 60}, 14);
  drawHeart({380, 110}, 9);
  drawHeart({190, 260}, 18);
  drawHeart({420, 300}, 12);
  drawHeart({260, 400}, 10);
  // Members not set here keep the Pose defaults.
  drawkit::Pose pose;
  pose.headTilt = -4;
  pose.armNear = {150, 20};  // waving
  pose.armFar = {-8, 16};
  pose.eyes = drawkit::Eyes::Happy;
  pose.mouth = drawkit::Mouth::Open;
  pose.hairSwing = 0.3;
  // The anchor is the point she stands on, as in the figure sheet. She is drawn after the room's
  // things so that she stands in front of them.
  drawkit::DrawPuppet(img, p, style, pose, {330, 462});
  // A gilt frame.
  for (int k = 0; k < 12; ++k) {
    const uint8_t c = gold.At(k < 6 ? k + 1 : 12 - k);
    Box(img, k, k, kWidth - k, k + 1, Solid(c));
    Box(img, k, kHeight - k - 1, kWidth - k, kHeight - k, Solid(c));
    Box(img, k, k, k + 1, kHeight - k, Solid(c));
    Box(img, kWidth - k - 1, k, kWidth - k, kHeight - k, Solid(c));
  }
  return {img, p};
}

}  // namespace

// Index k becomes puzzle(k + 1).bmp. Index 7 and any index outside 0–6 give the portrait.
Art Picture(int index) {
  switch (index) {
    case 0: return Sunset();
    case 1: return Mountains();
    case 2: return FlowerField();
    case 3: return NightTown();
    case 4: return Rings();
    case 5: return Underwater();
    case 6: return Balloons();
    default: return Portrait();
  }
}

}  // namespace puzzle_art
