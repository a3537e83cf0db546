/*
 * Draws the launcher menu's two backgrounds and the figure sheet into one shared palette. DrawMenu
 * sets three reserved entries and adds the colour ramps. It paints a dithered dusk sky with seeded
 * stars and a gold title band, then copies that background twice and lays the item plates on each
 * copy, once with the plain plate ramp and once with the lit one, so the two pictures differ only
 * in their plates. DrawPlates walks kItems and draws a shadow, a bevelled plate and an icon disc
 * for each, with DrawIcon choosing the shapes by Icon. The figures are drawn last; their ramps
 * join the same palette, which is converted to GP8 form only after that.
 */
#include "content/launcher/menu_art.h"

#include <cmath>
#include <string>

#include "content/launcher/menu_layout.h"
#include "tools/drawkit/front_figure.h"
#include "tools/drawkit/puppet.h"
#include "tools/drawkit/palette.h"
#include "tools/drawkit/shapes.h"
#include "tools/soundkit/soundkit.h"

namespace launcher_menu {
namespace {

using drawkit::Image;
using drawkit::Ramp;
using drawkit::Solid;
using drawkit::Vec2;

// The ramps DrawMenu adds, passed to the drawing helpers together with the palette, which the
// plate shadow needs to shift colours already on the picture.
struct Inks {
  const drawkit::Palette* palette = nullptr;
  Ramp sky, plate, litPlate, gold, red, blue, green, yellow, pink, grey, brown;
};

// A rectangle with rounded corners, each pixel painted by `paint`.
void RoundRect(Image& img, int left, int top, int right, int bottom, double radius, const drawkit::Paint& paint) {
  // Each pixel centre is clamped into the rectangle shrunk by `radius`, and the pixel is painted
  // when its distance to that clamped point is at most `radius`. Along the straight parts the
  // distance is 0; only the corners are rounded. For example, with left = top = 0 and radius 7,
  // pixel (0, 0) has centre (0.5, 0.5), which clamps to (7, 7); the distance of about 9.19 leaves
  // that pixel untouched. `paint` is called only for painted pixels.
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) {
      const double cx = std::clamp<double>(x + 0.5, left + radius, right + 1 - radius);
      const double cy = std::clamp<double>(y + 0.5, top + radius, bottom + 1 - radius);
      if (std::hypot(x + 0.5 - cx, y + 0.5 - cy) <= radius) img.Set(x, y, paint(x, y));
    }
  }
}

// Fills the given points as one polygon in a single ink; the list is copied into a vector for
// FillPolygon.
void Polygon(Image& img, std::initializer_list<Vec2> points, uint8_t ink) {
  std::vector<Vec2> p(points);
  drawkit::FillPolygon(img, p, Solid(ink));
}

// The icon of an item in a disc centred at c.
void DrawIcon(Image& img, Icon icon, Vec2 c, const Inks& k) {
  // The lightest and second-darkest greys, shared by several icons.
  const uint8_t white = k.grey.At(k.grey.count - 1), dark = k.grey.At(1);
  // A sphere-shaded circle of radius r in the given ramp.
  auto disc = [&](Vec2 at, double r, const Ramp& ramp) { drawkit::FillEllipse(img, at, r, r, drawkit::SphereShade(ramp, at, r, r)); };
  switch (icon) {
    case Icon::Bowling:
      drawkit::FillEllipse(img, c + Vec2{5, -1}, 3, 7, drawkit::SphereShade(k.grey, c + Vec2{5, -1}, 3, 7));
      drawkit::ThickLine(img, c + Vec2{3, -4}, c + Vec2{7, -4}, 1.5, Solid(k.red.At(5)));
      disc(c + Vec2{-3, 3}, 6, k.blue);
      break;
    case Icon::Fishing:
      drawkit::FillEllipse(img, c + Vec2{-1, 0}, 7, 4, drawkit::SphereShade(k.blue, c + Vec2{-1, 0}, 7, 4));
      Polygon(img, {c + Vec2{5, 0}, c + Vec2{10, -5}, c + Vec2{10, 5}}, k.blue.At(4));
      img.Set(int(c.x) - 5, int(c.y) - 1, dark);
      break;
    case Icon::Graffiti:
      drawkit::FillCapsule(img, c + Vec2{-2, -3}, c + Vec2{-2, 7}, 4, 4, drawkit::CylinderShade(k.grey, c + Vec2{-2, -3}, c + Vec2{-2, 7}, 4));
      drawkit::FillEllipse(img, c + Vec2{-2, -7}, 2.5, 2, Solid(k.red.At(5)));
      for (int i = 0; i < 4; ++i) img.Set(int(c.x) + 3 + i, int(c.y) - 8 + (i % 2) * 2 - i, k.pink.At(6));
      break;
    case Icon::Running:
      Polygon(img, {c + Vec2{-8, 2}, c + Vec2{-6, -4}, c + Vec2{0, -3}, c + Vec2{4, 1}, c + Vec2{8, 2}, c + Vec2{8, 5}, c + Vec2{-8, 5}},
              k.red.At(5));
      drawkit::ThickLine(img, c + Vec2{-8, 5}, c + Vec2{8, 5}, 2, Solid(white));
      break;
    case Icon::Board:
      drawkit::ThickLine(img, c + Vec2{0, 0}, c + Vec2{0, 9}, 2, Solid(k.brown.At(3)));
      RoundRect(img, int(c.x) - 8, int(c.y) - 8, int(c.x) + 8, int(c.y) + 2, 1.5, Solid(k.brown.At(6)));
      drawkit::ThickLine(img, c + Vec2{-5, -5}, c + Vec2{5, -5}, 1, Solid(dark));
      drawkit::ThickLine(img, c + Vec2{-5, -2}, c + Vec2{3, -2}, 1, Solid(dark));
      break;
    case Icon::Kindness:
    case Icon::Sounds:
      if (icon == Icon::Kindness) {
        disc(c + Vec2{-3.5, -2}, 4.5, k.pink);
        disc(c + Vec2{3.5, -2}, 4.5, k.pink);
        Polygon(img, {c + Vec2{-8, -1}, c + Vec2{8, -1}, c + Vec2{0, 8}}, k.pink.At(4));
      } else {
        // Two note heads tilted by -0.4, each with a stem rising on its right, joined by one beam
        // across the tops.
        for (double dx : {-5.0, 4.0}) {
          drawkit::FillEllipse(img, c + Vec2{dx, 5}, 3, 2.3, Solid(k.yellow.At(6)), -0.4);
          drawkit::ThickLine(img, c + Vec2{dx + 2.5, 5}, c + Vec2{dx + 2.5, -7}, 1.4, Solid(k.yellow.At(6)));
        }
        drawkit::ThickLine(img, c + Vec2{-2.5, -7}, c + Vec2{6.5, -8}, 2, Solid(k.yellow.At(6)));
      }
      break;
    case Icon::Nothrow:
      disc(c, 8, k.grey);
      drawkit::ThickLine(img, c + Vec2{-4, -6}, c + Vec2{-2, 6}, 1, Solid(k.red.At(5)));
      drawkit::ThickLine(img, c + Vec2{4, -6}, c + Vec2{2, 6}, 1, Solid(k.red.At(5)));
      break;
    // Ten points alternate between radius 9 and radius 4 in steps of 36 degrees, starting straight
    // up, which gives a five-pointed star shifted down by 1 pixel.
    case Icon::Skill: {
      std::vector<Vec2> star;
      for (int i = 0; i < 10; ++i) {
        const double a = -soundkit::kPi / 2 + i * soundkit::kPi / 5, r = i % 2 ? 4 : 9;
        star.push_back(c + Vec2{r * std::cos(a), r * std::sin(a) + 1});
      }
      drawkit::FillPolygon(img, star, drawkit::GradientShade(k.yellow, c + Vec2{4, 8}, c + Vec2{-4, -8}));
      break;
    }
    case Icon::Batting:
      drawkit::FillCapsule(img, c + Vec2{-7, 7}, c + Vec2{6, -6}, 1.2, 2.8, drawkit::CylinderShade(k.brown, c + Vec2{-7, 7}, c + Vec2{6, -6}, 2.5));
      disc(c + Vec2{5, 5}, 3, k.grey);
      break;
    case Icon::Worktime:
      disc(c, 9, k.grey);
      drawkit::ThickLine(img, c, c + Vec2{0, -6}, 1.5, Solid(dark));
      drawkit::ThickLine(img, c, c + Vec2{4, 2}, 1.5, Solid(dark));
      break;
    case Icon::Flowers:
      // Five petals at 72-degree steps, starting straight up, each 5 pixels from the centre, with
      // a yellow centre drawn over them.
      for (int i = 0; i < 5; ++i) {
        const double a = i * 2 * soundkit::kPi / 5;
        disc(c + Vec2{5 * std::sin(a), -5 * std::cos(a)}, 3.6, k.pink);
      }
      disc(c, 3, k.yellow);
      break;
    case Icon::Puzzle: {
      const Ramp* tiles[4] = {&k.red, &k.blue, &k.green, &k.yellow};
      // A 2 x 2 grid of 8-pixel tiles on a 9-pixel pitch, which leaves 1-pixel gaps. Tile i = 1
      // starts at (c.x + 1, c.y - 8).
      for (int i = 0; i < 4; ++i) {
        const int x = int(c.x) - 8 + (i % 2) * 9, y = int(c.y) - 8 + (i / 2) * 9;
        RoundRect(img, x, y, x + 7, y + 7, 1.5, drawkit::GradientShade(*tiles[i], {double(x + 7), double(y + 7)}, {double(x), double(y)}));
      }
      break;
    }
    case Icon::AllSavers:
      // Three frames, each offset by 3 pixels. They are drawn from i = 2 down to 0, so the
      // top-left frame is drawn last and lies on top.
      for (int i = 2; i >= 0; --i) {
        const int x = int(c.x) - 9 + 3 * i, y = int(c.y) - 7 + 3 * i;
        RoundRect(img, x, y, x + 12, y + 9, 1, Solid(dark));
        RoundRect(img, x + 1, y + 1, x + 11, y + 8, 0.5, drawkit::GradientShade(k.blue, {double(x), double(y + 9)}, {double(x), double(y)}));
      }
      break;
    case Icon::Wallpaper:
      RoundRect(img, int(c.x) - 9, int(c.y) - 7, int(c.x) + 9, int(c.y) + 7, 1, Solid(k.brown.At(5)));
      RoundRect(img, int(c.x) - 7, int(c.y) - 5, int(c.x) + 7, int(c.y) + 5, 0.5, drawkit::GradientShade(k.blue, c + Vec2{0, 5}, c + Vec2{0, -5}));
      Polygon(img, {c + Vec2{-7, 5}, c + Vec2{-2, -2}, c + Vec2{2, 2}, c + Vec2{4, 0}, c + Vec2{7, 5}}, k.green.At(4));
      disc(c + Vec2{4, -3}, 1.6, k.yellow);
      break;
    case Icon::Voices:
      drawkit::FillEllipse(img, c + Vec2{-2, 5}, 4, 3, Solid(k.pink.At(6)), -0.4);
      drawkit::ThickLine(img, c + Vec2{1.5, 5}, c + Vec2{1.5, -8}, 1.6, Solid(k.pink.At(6)));
      drawkit::ThickLine(img, c + Vec2{1.5, -8}, c + Vec2{6, -4}, 1.6, Solid(k.pink.At(6)));
      break;
    case Icon::Calendar:
      RoundRect(img, int(c.x) - 8, int(c.y) - 7, int(c.x) + 8, int(c.y) + 8, 1.5, Solid(white));
      RoundRect(img, int(c.x) - 8, int(c.y) - 7, int(c.x) + 8, int(c.y) - 3, 1.5, Solid(k.red.At(5)));
      // A 3 x 4 grid of single dark dots, 4 pixels apart across and 3 down, below the red strip.
      for (int r = 0; r < 3; ++r)
        for (int q = 0; q < 4; ++q) img.Set(int(c.x) - 6 + 4 * q, int(c.y) - 1 + 3 * r, dark);
      break;
    case Icon::Opening:
      disc(c, 9, k.blue);
      Polygon(img, {c + Vec2{-3, -5}, c + Vec2{6, 0}, c + Vec2{-3, 5}}, white);
      break;
    case Icon::Runtime:
      // Eight spokes at 45-degree steps. The grey disc covers their inner parts and leaves only
      // the tips as teeth.
      for (int i = 0; i < 8; ++i) {
        const double a = i * soundkit::kPi / 4;
        drawkit::ThickLine(img, c, c + Vec2{9 * std::cos(a), 9 * std::sin(a)}, 3, Solid(k.grey.At(6)));
      }
      disc(c, 6.5, k.grey);
      disc(c, 2.5, k.blue);
      break;
    case Icon::Remove:
      drawkit::ThickLine(img, c + Vec2{-6, -6}, c + Vec2{6, 6}, 3.5, Solid(k.red.At(5)));
      drawkit::ThickLine(img, c + Vec2{6, -6}, c + Vec2{-6, 6}, 3.5, Solid(k.red.At(5)));
      break;
    case Icon::Leave:
      RoundRect(img, int(c.x) - 7, int(c.y) - 9, int(c.x) + 3, int(c.y) + 9, 1, drawkit::GradientShade(k.brown, c + Vec2{3, 0}, c + Vec2{-7, 0}));
      img.Set(int(c.x) + 1, int(c.y), k.yellow.At(6));
      Polygon(img, {c + Vec2{4, -4}, c + Vec2{10, 0}, c + Vec2{4, 4}}, k.green.At(5));
      break;
  }
}

void DrawPlates(Image& img, const Ramp& plate, const Inks& k) {
  for (const Item& it : kItems) {
    // The edges are kept as doubles so the bevel gradient below divides without integer
    // truncation. The shadow rectangle, offset 3 pixels right and down, shifts each colour already
    // there by 3 palette entries.
    const double top = it.top, bottom = it.bottom;
    // A soft shadow below and right, then the plate with a bevel.
    RoundRect(img, it.left + 3, it.top + 3, it.right + 3, it.bottom + 3, 7, [&](int x, int y) {
      return k.palette->Shift(img.At(x, y), 3);
    });
    // The plate is painted over most of the shadow, which leaves a 3-pixel rim showing only to the
    // right and below. This 1-pixel ring in plate.At(1) is the plate's border.
    RoundRect(img, it.left, it.top, it.right, it.bottom, 7, Solid(plate.At(1)));
    // The inner fill goes from 0.9 of the ramp at the top edge (t = 1) to 0.35 at the bottom edge
    // (t = 0).
    RoundRect(img, it.left + 1, it.top + 1, it.right - 1, it.bottom - 1, 6, [&](int x, int y) {
      const double t = 1.0 - (y - top) / (bottom - top);
      return plate.Dither(0.35 + 0.55 * t, x, y);
    });
    // A highlight along the top edge.
    for (int x = it.left + 6; x <= it.right - 6; ++x) img.Set(x, it.top + 1, plate.At(plate.count - 1));
    // The icon in a disc at the plate's left.
    const Vec2 c{it.left + 15.5, (top + bottom + 1) / 2};
    // The disc centre lies 15.5 pixels in from the left edge and midway down. For item 0 (left 40,
    // top 60, bottom 87) it is (55.5, 74). The rim of radius 11 then spans x 44.5 to 66.5, which
    // stays clear of the labels that generate.cpp places at left + 32.
    drawkit::FillEllipse(img, c, 11, 11, Solid(plate.At(1)));
    drawkit::FillEllipse(img, c, 10, 10, drawkit::GradientShade(plate, c + Vec2{0, 10}, c + Vec2{0, -10}));
    DrawIcon(img, it.icon, c, k);
  }
}

// A girl standing facing the viewer: resting, waving (arm up, arm down), blinking.
drawkit::Image DrawFigures(drawkit::Palette& pal, std::string* why) {
  // These ramps are added to the palette after all of the menu's ramps. If the palette is full,
  // the error is reported through `why`.
  drawkit::PuppetStyle girl;
  drawkit::PuppetColours& g = girl.colours;
  drawkit::AddSkinAndFace(pal, g);
  g.hair = pal.AddRamp(7, {{40, 16, 10}, {110, 50, 24}, {180, 100, 50}, {236, 170, 100}});
  g.dress = pal.AddRamp(7, {{60, 20, 70}, {140, 60, 160}, {200, 130, 220}, {245, 215, 255}});
  g.trim = pal.AddRamp(4, {{90, 90, 120}, {190, 190, 214}, {255, 255, 255}});
  g.ribbon = pal.AddRamp(4, {{100, 10, 40}, {220, 50, 100}, {255, 150, 190}});
  g.shoes = pal.AddRamp(3, {{30, 20, 20}, {90, 60, 50}, {160, 130, 110}});
  g.iris = pal.AddRamp(3, {{40, 20, 60}, {100, 70, 160}, {180, 160, 240}});
  girl.scale = 0.48;
  // One row of frames side by side, each kFigureWidth pixels wide.
  drawkit::Image sheet(kFigureFrames * kFigureWidth, kFigureHeight);
  // On a palette error, `why` is set and the blank sheet is returned. DrawMenu detects the failure
  // through `why`, not through the image.
  if (!pal.error().empty()) {
    *why = pal.error();
    return sheet;
  }
  for (int f = 0; f < kFigureFrames; ++f) {
    drawkit::Image frame(kFigureWidth, kFigureHeight);
    drawkit::FrontPose pose;
    pose.armLeft = {10, 10};
    if (f == 1) pose.armRight = {150, 20};
    if (f == 2) pose.armRight = {120, 50};
    if (f == 3) pose.eyes = drawkit::Eyes::Closed;
    // Each figure stands on the bottom centre of its frame, at (32, 58).
    drawkit::DrawFrontFigure(frame, pal, girl, pose, {kFigureWidth / 2.0, kFigureHeight - 2.0});
    sheet.Put(frame, f * kFigureWidth, 0);
  }
  return sheet;
}

}  // namespace

bool DrawMenu(MenuPictures* out, std::string* why) {
  // Entries kKey, kShadow and kText (0, 1 and 2) are set by hand before any ramp is added.
  drawkit::Palette pal(3, 236);
  pal.Set(kKey, {0, 0, 0});
  pal.Set(kShadow, {22, 18, 44});
  pal.Set(kText, {252, 250, 255});
  Inks k;
  k.palette = &pal;
  k.sky = pal.AddRamp(40, {{14, 16, 48}, {44, 40, 104}, {112, 78, 150}, {214, 140, 160}});
  k.plate = pal.AddRamp(24, {{30, 34, 84}, {74, 82, 150}, {150, 160, 220}, {226, 230, 252}});
  k.litPlate = pal.AddRamp(24, {{96, 38, 30}, {200, 100, 60}, {248, 182, 92}, {255, 240, 196}});
  k.gold = pal.AddRamp(16, {{92, 60, 20}, {200, 150, 60}, {255, 226, 150}});
  k.red = pal.AddRamp(8, {{90, 10, 20}, {220, 50, 60}, {255, 170, 160}});
  k.blue = pal.AddRamp(8, {{10, 30, 90}, {50, 110, 220}, {180, 220, 255}});
  k.green = pal.AddRamp(8, {{10, 60, 20}, {60, 170, 70}, {190, 240, 170}});
  k.yellow = pal.AddRamp(8, {{110, 70, 0}, {240, 200, 40}, {255, 250, 190}});
  k.pink = pal.AddRamp(8, {{110, 20, 60}, {240, 110, 160}, {255, 210, 230}});
  k.grey = pal.AddRamp(12, {{20, 20, 28}, {130, 130, 140}, {255, 255, 255}});
  k.brown = pal.AddRamp(8, {{50, 26, 10}, {150, 90, 40}, {230, 190, 130}});
  // Checked before any drawing, so no pixel uses an entry from a ramp that did not fit.
  if (!pal.error().empty()) {
    *why = pal.error();
    return false;
  }

  Image sky(640, 480);
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      // Dusk: dark at the top, a warm glow low on the left.
      const double glow = std::exp(-std::hypot(x - 120.0, y - 560.0) / 380.0);
      // The glow centre (120, 560) lies below the screen. At (120, 480) the distance is 80, so
      // glow ≈ 0.81 and the ramp position is ≈ 0.90. At (640, 0) the distance is ≈ 764, glow ≈
      // 0.13 and the position ≈ 0.17.
      sky.Set(x, y, k.sky.Dither(0.12 + 0.5 * y / 480.0 + 0.35 * glow, x, y));
    }
  }
  // A fixed seed, so the stars fall in the same places on every run and the output stays byte for
  // byte the same.
  soundkit::Random rnd(22);
  for (int i = 0; i < 140; ++i) {
    const int x = rnd.Below(640), y = rnd.Below(300);
    // Stars stay in the top 300 rows and use one of the six lightest sky entries.
    sky.Set(x, y, k.sky.At(k.sky.count - 1 - rnd.Below(6)));
    // Every ninth star (i = 0, 9, …, 135, which is 16 stars) also gets four neighbours in sky
    // entry 30, making a small cross.
    if (i % 9 == 0) {
      for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) sky.Set(x + dx, y + dy, k.sky.At(30));
    }
  }
  // The title band.
  RoundRect(sky, 24, kTitleTop, 615, kTitleBottom, 10, Solid(k.gold.At(1)));
  // Inset 2 pixels inside the gold rim. Shading runs from ≈ 0.91 just below the top to 0.25 at the
  // bottom (kTitleTop 10, kTitleBottom 46).
  RoundRect(sky, 26, kTitleTop + 2, 613, kTitleBottom - 2, 8, [&](int x, int y) {
    return k.gold.Dither(0.25 + 0.7 * (1.0 - double(y - kTitleTop) / (kTitleBottom - kTitleTop)), x, y);
  });
  // A 1-pixel highlight in the lightest of the 16 gold entries, 3 rows below the band's top.
  for (int x = 34; x <= 605; ++x) sky.Set(x, kTitleTop + 3, k.gold.At(15));

  // Both pictures start from copies of the same sky, so only the plate ramp differs between MENU
  // and MENULIT.
  out->menu = sky;
  DrawPlates(out->menu, k.plate, k);
  out->lit = sky;
  DrawPlates(out->lit, k.litPlate, k);
  out->figures = DrawFigures(pal, why);
  // DrawFigures writes `why` only on failure, so this check assumes `why` is empty on entry.
  if (!why->empty()) return false;
  // Converted only after the figures' ramps exist, so the picture palettes include them.
  out->palette = pal.ToGp8();
  return true;
}

}  // namespace launcher_menu
