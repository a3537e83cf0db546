// The palette and the alley's pieces: lane, pins, balls, ball return, score
// sheet, marks and digits.
#include <algorithm>
#include <cmath>
#include <string>

#include "content/bowling/art_kit.h"
#include "content/bowling/bowling_content.h"
#include "tools/drawkit/lettering.h"

namespace bowling::art {
namespace {

using drawkit::Box;
using drawkit::Image;
using drawkit::Lettering;
using drawkit::Paint;
using drawkit::Ramp;
using drawkit::Rgb;
using drawkit::Vec2;

constexpr Rgb kFill = {14, 16, 36};  // the night blue around the lane (entry 1)

Colours MakeColours() {
  Colours c;
  drawkit::Palette& p = c.palette;
  p.Set(1, kFill);
  drawkit::PuppetColours base;
  base.skin = p.AddRamp(8, {{86, 38, 34}, {176, 102, 84}, {236, 170, 140}, {255, 222, 196}, {255, 244, 232}});
  base.trim = p.AddRamp(6, {{84, 84, 112}, {176, 176, 200}, {236, 236, 246}, {255, 255, 255}});
  base.shoes = p.AddRamp(5, {{30, 22, 26}, {86, 60, 62}, {150, 112, 108}, {210, 180, 170}});
  base.iris = p.AddRamp(4, {{28, 20, 50}, {70, 56, 130}, {130, 110, 200}, {196, 180, 250}});
  base.eyeDark = p.AddRamp(1, {{34, 16, 24}}).first;
  base.eyeWhite = p.AddRamp(1, {{255, 255, 255}}).first;
  base.mouth = p.AddRamp(1, {{206, 64, 80}}).first;
  base.blush = p.AddRamp(1, {{255, 156, 160}}).first;
  c.white = base.eyeWhite;
  c.black = base.eyeDark;
  auto person = [&](Ramp hair, Ramp dress, Ramp ribbon, drawkit::HairStyle style) {
    drawkit::PuppetStyle s;
    s.colours = base;
    s.colours.hair = hair;
    s.colours.dress = dress;
    s.colours.ribbon = ribbon;
    s.hair = style;
    return s;
  };
  // Neza: long chestnut hair with a red bow, a rose dress.
  c.heroine[0] = person(p.AddRamp(6, {{40, 16, 10}, {104, 46, 24}, {164, 84, 44}, {214, 134, 80}, {246, 194, 140}}),
                        p.AddRamp(8, {{80, 14, 46}, {170, 50, 100}, {232, 110, 160}, {250, 180, 210}, {255, 236, 244}}),
                        p.AddRamp(5, {{90, 6, 20}, {190, 24, 44}, {246, 80, 90}, {255, 170, 170}}), drawkit::HairStyle::Long);
  c.heroine[0].hairLength = 1.05;
  // Sorvika: a high golden ponytail, a sky-blue dress, tall.
  c.heroine[1] = person(p.AddRamp(6, {{110, 70, 10}, {186, 136, 36}, {236, 194, 80}, {250, 226, 140}, {255, 250, 214}}),
                        p.AddRamp(8, {{14, 40, 96}, {40, 96, 176}, {90, 156, 230}, {164, 210, 250}, {232, 246, 255}}),
                        p.AddRamp(5, {{20, 24, 70}, {40, 56, 140}, {90, 110, 210}, {180, 196, 255}}), drawkit::HairStyle::Ponytail);
  c.heroine[1].scale = 1.05;
  c.heroine[1].hairLength = 1.3;
  c.heroine[1].skirtLength = 0.9;
  // Sevra: a violet-black bob, a mint dress, no bow but a lilac band.
  c.heroine[2] = person(p.AddRamp(6, {{18, 10, 30}, {46, 30, 74}, {86, 62, 128}, {136, 108, 180}, {196, 176, 230}}),
                        p.AddRamp(8, {{8, 60, 48}, {30, 120, 96}, {80, 184, 148}, {160, 230, 200}, {230, 252, 240}}),
                        p.AddRamp(5, {{60, 30, 90}, {120, 70, 170}, {180, 130, 230}, {230, 200, 255}}), drawkit::HairStyle::Bob);
  c.heroine[2].scale = 0.95;
  c.second = c.heroine[2];
  c.second.colours.dress = p.AddRamp(6, {{110, 70, 0}, {200, 150, 20}, {250, 210, 70}, {255, 240, 170}, {255, 252, 230}});
  c.second.scale = 0.7;
  c.second.skirtLength = 1.1;
  c.ball[0] = p.AddRamp(7, {{40, 4, 30}, {110, 14, 80}, {190, 40, 140}, {240, 110, 200}, {255, 200, 240}});
  c.ball[1] = p.AddRamp(7, {{4, 10, 40}, {14, 36, 110}, {40, 80, 190}, {110, 150, 240}, {200, 220, 255}});
  c.ball[2] = p.AddRamp(7, {{30, 30, 4}, {90, 70, 10}, {190, 130, 20}, {240, 190, 60}, {255, 240, 170}});
  c.maple = p.AddRamp(10, {{96, 56, 24}, {160, 104, 52}, {212, 158, 96}, {236, 200, 140}, {250, 232, 190}, {255, 250, 236}});
  c.gutter = p.AddRamp(6, {{20, 22, 30}, {54, 58, 72}, {104, 110, 128}, {170, 176, 192}});
  c.capping = p.AddRamp(6, {{30, 14, 10}, {70, 34, 20}, {116, 62, 36}, {160, 100, 62}});
  c.pit = p.AddRamp(4, {{4, 4, 8}, {16, 16, 26}, {34, 32, 50}, {60, 56, 80}});
  c.pinWhite = p.AddRamp(7, {{96, 96, 110}, {170, 170, 186}, {226, 226, 236}, {250, 250, 252}, {255, 255, 255}});
  c.pinRed = p.AddRamp(4, {{100, 8, 16}, {190, 24, 36}, {240, 70, 70}, {255, 150, 140}});
  c.machine = p.AddRamp(7, {{20, 24, 44}, {40, 50, 90}, {70, 86, 140}, {110, 130, 190}, {170, 186, 230}});
  c.chrome = p.AddRamp(6, {{50, 50, 60}, {110, 112, 124}, {180, 184, 196}, {236, 240, 248}, {255, 255, 255}});
  c.paper = p.AddRamp(5, {{176, 168, 150}, {226, 220, 200}, {248, 244, 230}, {255, 253, 246}});
  c.rule = p.AddRamp(4, {{40, 60, 110}, {90, 120, 170}, {150, 176, 214}, {200, 216, 240}});
  c.ink = p.AddRamp(3, {{16, 18, 40}, {40, 44, 80}, {80, 84, 130}});
  c.red = p.AddRamp(4, {{110, 10, 20}, {200, 30, 40}, {246, 80, 80}, {255, 160, 150}});
  c.gold = p.AddRamp(7, {{90, 50, 0}, {170, 110, 10}, {230, 170, 30}, {255, 220, 80}, {255, 248, 190}});
  c.silver = p.AddRamp(6, {{60, 64, 80}, {120, 126, 146}, {186, 192, 210}, {236, 240, 250}});
  c.night = p.AddRamp(5, {kFill, {30, 34, 66}, {54, 60, 104}, {90, 96, 150}});
  c.neon = p.AddRamp(5, {{80, 10, 60}, {180, 30, 140}, {250, 90, 210}, {255, 190, 240}});
  // Grey inks for labels on working sheets: they never fade in on screen.
  p.RampAt(kEndArtColour, 256 - kEndArtColour, {{48, 48, 48}, {250, 250, 250}});
  return c;
}

// Lane rows (the lane's top is row 0): far capping, far gutter, the boards,
// near gutter, near capping.
constexpr int kFarGutter = 10, kBoards = 22, kNearGutter = 154, kNearCapping = 166;
// Across the lane lines lean: 1 pixel left for every 4 down.
double Across(double x0, double row) { return x0 - (row - kBoards) / 4.0; }

uint8_t LaneSurface(const Colours& c, int x, int y) {
  if (y < kFarGutter) {  // the far divider's top, lit from above
    return c.capping.Dither(0.25 + 0.6 * y / kFarGutter, x, y);
  }
  if (y < kBoards) {  // a rounded channel: dark at its bottom
    double t = std::abs((y - kFarGutter) - 5.5) / 6.0;
    return c.gutter.Dither(0.15 + 0.7 * t, x, y);
  }
  if (y < kNearGutter) {
    const int board = (y - kBoards) / 4;
    double t = 0.55 + 0.08 * ((board * 7) % 5 - 2) / 2.0;
    // Light from the far end shines on the oiled boards in a soft band.
    double band = std::exp(-std::pow((y - 58) / 14.0, 2));
    t += 0.3 * band;
    // Shade towards the gutters.
    t -= 0.18 * std::exp(-(y - kBoards) / 5.0) + 0.22 * std::exp(-(kNearGutter - 1 - y) / 6.0);
    if ((y - kBoards) % 4 == 3) t -= 0.1;  // the joint between boards
    return c.maple.Dither(std::clamp(t, 0.0, 1.0), x, y);
  }
  if (y < kNearCapping) {
    double t = std::abs((y - kNearGutter) - 5.5) / 6.0;
    return c.gutter.Dither(0.1 + 0.75 * t, x, y);
  }
  return c.capping.Dither(0.85 - 0.7 * (y - kNearCapping) / 10.0, x, y);
}

}  // namespace

const Colours& TheColours() {
  static const Colours c = MakeColours();
  return c;
}

void DrawBall(Image& img, const Ramp& ramp, Vec2 centre, double r, double turn) {
  drawkit::FillEllipse(img, centre, r, r, drawkit::SphereShade(ramp, centre, r, r, {}, 0.05));
  // A swirl of the lighter shade, then the holes, both turning with the ball.
  const Colours& c = TheColours();
  for (int k = 0; k < 3; ++k) {
    Vec2 at = centre + Polar(turn + 2.1 * k, r * 0.45);
    drawkit::FillEllipse(img, at, r * 0.18, r * 0.08, drawkit::Solid(ramp.At(ramp.count - 2)), turn + 2.1 * k + 1.0);
  }
  const Vec2 holes[3] = {{-0.22, -0.3}, {0.22, -0.3}, {0, 0.22}};
  for (Vec2 h : holes) {
    Vec2 at = centre + Vec2{h.x * std::cos(turn) - h.y * std::sin(turn), h.x * std::sin(turn) + h.y * std::cos(turn)} * r;
    if ((at - centre).Length() > r - 2) continue;
    drawkit::FillEllipse(img, at, r * 0.12, r * 0.12, drawkit::Solid(c.black));
  }
}

Image CropRightBottom(const Image& img) {
  Box b = img.Bounds();
  if (b.Empty()) return Image();
  return img.Crop({0, 0, b.Right(), b.Bottom()});
}

Image Lane() {
  const Colours& c = TheColours();
  Image img(kLaneWidth, kLaneHeight);
  // One lane of a screen 712 wide: the left end, middle pieces, the right end.
  for (int y = 0; y < kLaneHeight; ++y)
    for (int x = 0; x < kLaneWidth; ++x) img.Set(x, y, LaneSurface(c, x, y));
  // Left end: the pit behind the pins, its edge across the lane.
  for (int y = 0; y < kLaneHeight; ++y) {
    const double edge = Across(56, y);
    for (int x = 0; x < kLaneLeftEnd; ++x) {
      if (x < edge - 3) img.Set(x, y, c.pit.Dither(0.2 + 0.5 * std::clamp((x - edge + 24) / 24.0, 0.0, 1.0), x, y));
      else if (x < edge) img.Set(x, y, c.capping.At(1));
    }
  }
  // Right end: the foul line, the approach with its dots, the lane's end.
  const int R = kLaneRightEndX;
  for (int y = 0; y < kLaneHeight; ++y) {
    const double foul = R + Across(34, y), end = R + Across(170, y);
    for (int x = R; x < kLaneWidth; ++x) {
      if (x >= end) {
        img.Set(x, y, c.night.At(0));
        continue;
      }
      if (x >= end - 3) {
        img.Set(x, y, c.capping.At(2));
        continue;
      }
      if (y >= kBoards && y < kNearGutter) {
        if (x >= foul - 1.5 && x < foul + 1.5) {
          img.Set(x, y, c.ink.At(0));
        } else if (x > foul) {  // the approach: matt, a little lighter
          img.Set(x, y, c.maple.Dither(0.72 + 0.05 * (((y - kBoards) / 4) % 2), x, y));
        }
      }
    }
  }
  // Dots on the approach, in two rows across it.
  for (int row = 0; row < 2; ++row)
    for (int k = 0; k < 5; ++k) {
      double y = 42 + k * 24, x = R + Across(70 + row * 48, y);
      drawkit::FillEllipse(img, {x, y}, 2.2, 1.4, drawkit::Solid(c.capping.At(2)));
    }
  // Arrows just past the foul line.
  for (int k = 0; k < 5; ++k) {
    double y = 40 + k * 24, x = R + Across(4, y);
    drawkit::FillPolygon(img, std::vector<Vec2>{{x - 7, y}, {x + 4, y - 2.5}, {x + 4, y + 2.5}}, drawkit::Solid(c.capping.At(1)));
  }
  return img;
}

Image Pin(int frame) {
  const Colours& c = TheColours();
  Image img(kPinSize, kPinSize);
  // The pin's outline from its base (t = 0) to its crown, half-widths in pixels.
  static const double kProfile[][2] = {{0, 4.2}, {4, 6.6}, {10, 7.6}, {16, 6.8}, {22, 4.6}, {27, 3.2}, {30, 3.3}, {35, 4.8},
                                       {40, 4.6}, {44, 3.0}, {45.5, 0}};
  const double angle = frame == 0 ? 0 : -kPi / 2 * 0.35 - (frame - 1) * 2 * kPi / 10;  // tumbling to the left
  const Vec2 pivot = frame == 0 ? Vec2{36, 70} : Vec2{36, 46};
  const Vec2 up = Polar(-kPi / 2 + angle, 1), across = up.Perp();
  auto at = [&](double along, double side) { return pivot + up * (frame == 0 ? along : along - 23) + across * side; };
  std::vector<Vec2> outline;
  for (const auto& p : kProfile) outline.push_back(at(p[0], p[1]));
  for (int i = static_cast<int>(std::size(kProfile)) - 1; i >= 0; --i) outline.push_back(at(kProfile[i][0], -kProfile[i][1]));
  Outlined(img, [&](Image& layer) {
    const Vec2 a = at(0, 0), b = at(45, 0);
    drawkit::FillPolygon(layer, outline, drawkit::CylinderShade(c.pinWhite, a, b, 7.6, {}, 0.15));
    // Two red bands at the neck.
    layer.NextTag();
    for (double band : {29.0, 32.6}) {
      std::vector<Vec2> stripe = {at(band - 1, 3.6), at(band + 1, 3.7), at(band + 1, -3.7), at(band - 1, -3.6)};
      drawkit::FillPolygon(layer, stripe, drawkit::CylinderShade(c.pinRed, a, b, 4, {}, 0.1));
    }
  });
  return img;
}

Image Ball(int heroine, int frame) {
  Image img(kBallSize, kBallSize);
  // Rolling left: the holes turn anticlockwise, a fifth of a turn a frame (25 first).
  const double turn = (25 - frame) * -2 * kPi / 5 * 0.6;
  Outlined(img, [&](Image& layer) { DrawBall(layer, TheColours().ball[heroine], {16, 18.5}, 13, turn); }, 1);
  return img;
}

namespace {

// The machine: a rounded hood over the pit the balls come up from, and two
// rails to the right on which a ball rests at (87, 24).
void DrawReturn(Image& img, const Colours& c) {
  Outlined(img, [&](Image& l) {
    // Legs and the base.
    drawkit::FillPolygon(l, std::vector<Vec2>{{4, 70}, {126, 70}, {122, 79}, {8, 79}}, drawkit::GradientShade(c.machine, {0, 79}, {0, 68}));
    l.NextTag();
    // The hood.
    std::vector<Vec2> hood;
    for (int k = 0; k <= 16; ++k) {
      double a = kPi + kPi * k / 16.0;
      hood.push_back(Vec2{38, 44} + Polar(a, 1) * 1.0 + Vec2{std::cos(a) * 33, std::sin(a) * 40});
    }
    hood.push_back({71, 72});
    hood.push_back({5, 72});
    drawkit::FillPolygon(l, hood, drawkit::SphereShade(c.machine, {32, 26}, 44, 50, {}, 0.05));
    l.NextTag();
    // The opening the balls come out of, facing the rack.
    drawkit::FillEllipse(l, {60, 40}, 9, 17, drawkit::Solid(c.pit.At(0)));
    l.NextTag();
    // A coloured stripe round the hood.
    for (int k = 0; k < 24; ++k) {
      double a = kPi + kPi * k / 23.0;
      drawkit::FillEllipse(l, Vec2{38, 44} + Vec2{std::cos(a) * 27, std::sin(a) * 33}, 2.2, 2.2, drawkit::Solid(c.neon.At(2)));
    }
    l.NextTag();
    // Rails and their posts.
    for (int rail = 0; rail < 2; ++rail) {
      double y = 56 + rail * 4;
      drawkit::ThickLine(l, {64, y}, {126, y - 2}, 3.0, drawkit::CylinderShade(c.chrome, {64, y}, {126, y - 2}, 1.5));
    }
    for (double x : {84.0, 120.0}) drawkit::ThickLine(l, {x, 58}, {x, 71}, 3.0, drawkit::CylinderShade(c.chrome, {x, 58}, {x, 71}, 1.5));
  });
}

}  // namespace

Image ReturnPicture() {
  Image img(kReturnWidth, kReturnHeight);
  DrawReturn(img, TheColours());
  // Copied onto the screen: opaque, the night blue behind the machine.
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (!img.At(x, y)) img.Set(x, y, TheColours().night.At(0));
  return img;
}

Image ReturnFrame(int heroine, int frame) {
  const Colours& c = TheColours();
  Image img(kReturnFrameWidth, kReturnFrameHeight);
  DrawReturn(img, c);
  // 28 .. 30: the ball coming out of the hood and rolling to its place; 31 resting.
  static const double kBallX[5] = {0, 56, 66, 78, kRestX};
  const int k = frame - kFrameRackEmpty;
  if (k > 0) {
    Image ball(kReturnFrameWidth, kReturnFrameHeight);
    Outlined(ball, [&](Image& l) { DrawBall(l, c.ball[heroine], {kBallX[k] + 16, kRestY + 16.5}, 13, k * 1.3); }, 1);
    if (k == 1) {  // only its front shows out of the hood
      for (int y = 0; y < ball.height(); ++y)
        for (int x = 0; x < 60; ++x) ball.Set(x, y, 0);
    }
    img.Draw(ball, 0, 0);
  }
  return img;
}

Image ScoreSheet(int heroine) {
  const Colours& c = TheColours();
  const drawkit::PuppetStyle& st = c.heroine[heroine];
  Image img(kSheetPictureWidth, kSheetPictureHeight);
  // The paper, with a shadow at its foot.
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) img.Set(x, y, c.paper.Dither(y > 131 ? 0.1 : 0.78 - 0.002 * y, x, y));
  // The header: her name on a band of her colour, the frame numbers below.
  img.FillRect({2, 2, 636, 24}, st.colours.dress.At(2));
  img.FillRect({2, 2, 636, 2}, st.colours.dress.At(4));
  img.FillRect({2, 24, 636, 2}, st.colours.dress.At(0));
  Lettering name{14, 2.6, 1.5, 0.18};
  drawkit::DrawText(img, {12, 7}, kNames[heroine], name, drawkit::Solid(c.white));
  Lettering small{10, 2.0};
  auto rule = [&](int x, int y0, int y1, int shade) { img.FillRect({x, y0, 1, y1 - y0}, c.rule.At(shade)); };
  auto line = [&](int x0, int x1, int y, int shade) { img.FillRect({x0, y, x1 - x0, 1}, c.rule.At(shade)); };
  for (int f = 0; f < 10; ++f) {
    const int x = 7 + f * 55, w = f == 9 ? 79 : 55;
    drawkit::DrawTextCentred(img, {x + w / 2.0, 38}, std::to_string(f + 1), small, drawkit::Solid(c.ink.At(1)));
    rule(x, 30, 132, 0);
    // The ball boxes of the frame.
    const int balls = f == 9 ? 3 : 2;
    for (int b = 0; b < balls; ++b) {
      const int bx = 8 + f * 55 + b * 28 + (b == 2 ? 4 : 0);
      img.FillRect({bx - 1, 59, kMarkWidth + 2, kMarkHeight + 2}, c.rule.At(2));
      img.FillRect({bx, 60, kMarkWidth, kMarkHeight}, c.paper.At(3));
    }
  }
  rule(586, 30, 132, 0);
  rule(637, 30, 132, 0);
  drawkit::DrawTextCentred(img, {611.5, 38}, "TOTAL", Lettering{8, 1.6, 1.2}, drawkit::Solid(c.ink.At(1)));
  line(7, 638, 30, 0);
  line(7, 638, 47, 1);
  line(7, 587, 97, 2);
  line(7, 638, 131, 0);
  return img;
}

Image Mark(int pattern) {
  const Colours& c = TheColours();
  Image img(kMarkWidth, kMarkHeight, c.paper.At(3));
  switch (pattern) {
    case 32: {
      Paint red = drawkit::Solid(c.red.At(1));
      drawkit::ThickLine(img, {4, 7}, {21, 28}, 4.2, red);
      drawkit::ThickLine(img, {21, 7}, {4, 28}, 4.2, red);
      break;
    }
    case 33:
      // A slash with the triangle under it filled.
      drawkit::FillPolygon(img, std::vector<Vec2>{{21.5, 6}, {21.5, 29}, {3.5, 29}}, drawkit::Solid(c.rule.At(1)));
      drawkit::ThickLine(img, {4, 29}, {21, 6}, 2.6, drawkit::Solid(c.ink.At(0)));
      break;
    default:
      drawkit::ThickLine(img, {6, 18}, {19, 18}, 3.0, drawkit::Solid(c.ink.At(1)));
      break;
  }
  return img;
}

Image Digit(int d) {
  const Colours& c = TheColours();
  Image img(kDigitWidth, kDigitHeight, c.paper.At(3));
  drawkit::DrawTextCentred(img, {8, 12.5}, std::to_string(d), Lettering{16, 2.4}, drawkit::Solid(c.ink.At(0)));
  return img;
}

}  // namespace bowling::art
