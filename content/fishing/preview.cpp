// The preview's small scene: sky and sea with an island and a lighthouse,
// and the girl in her boat landing a fish.
#include <algorithm>
#include <cmath>

#include "content/fishing/art.h"
#include "content/fishing/art_parts.h"
#include "content/fishing/fishing_content.h"

namespace fishing::art {
namespace {

using drawkit::Eyes;
using drawkit::Image;
using drawkit::Mouth;
using drawkit::Pose;
using drawkit::Vec2;

// Rows above this are sky and the rest is sea.
constexpr int kHorizon = 50;
// Top-left of the lighthouse; PreviewLight crops its frames from this point.
constexpr Vec2 kLightAt{140, 2};

void Lighthouse(Image& img, const Colours& c, Vec2 at, bool lit) {
  // A tower of red and white rings on a rock.
  parts::Outlined(img, c, [&](Image& l) {
    // The rock is filled first, under the tower's foot at +58.
    drawkit::FillEllipse(l, at + Vec2{6, 60}, 7, 5, drawkit::SphereShade(c.grey, at + Vec2{4, 57}, 7, 5));
    l.NextTag();
    drawkit::FillPolygon(l, std::vector<Vec2>{at + Vec2{3, 18}, at + Vec2{9, 18}, at + Vec2{10.5, 58}, at + Vec2{1.5, 58}},
                         [&](int x, int y) -> uint8_t {
                           // Red and white rings 8 pixels tall, counted from at.y. Offsets 16 to
                           // 23 are red and 24 to 31 white, so the tower starts on a red ring at
                           // +18.
                           const bool red = static_cast<int>((y - at.y) / 8) % 2 == 0;
                           return drawkit::CylinderShade(red ? c.floatRed : c.white, at + Vec2{1.5, 40}, at + Vec2{10.5, 40}, 4.5)(x, y);
                         });
    l.NextTag();
    // The lantern room is yellow when lit and dark otherwise; the red roof triangle peaks at +6,
    // +5.
    drawkit::FillPolygon(l, std::vector<Vec2>{at + Vec2{2, 12}, at + Vec2{10, 12}, at + Vec2{10, 18}, at + Vec2{2, 18}},
                         drawkit::Solid(lit ? c.yellow.At(5) : c.dark.At(2)));
    drawkit::FillPolygon(l, std::vector<Vec2>{at + Vec2{1, 12}, at + Vec2{6, 5}, at + Vec2{11, 12}}, drawkit::Solid(c.floatRed.At(1)));
  }, 1);
  if (lit) {
    // The light's rays are set straight on `img` after the outlined layer, so they get no outline.
    for (int i = 1; i < 5; ++i) img.Set(static_cast<int>(at.x) + 1 - i, static_cast<int>(at.y) + 14, c.yellow.At(4));
    img.Set(static_cast<int>(at.x) + 11, static_cast<int>(at.y) + 14, c.yellow.At(4));
  }
}

// The small girl in her small boat: `step` of the preview's loop.
struct Mini {
  Pose pose;
  // Rod angle in degrees, using PreviewFrame's direction (-cos, -sin).
  double rod;
  // Where the line ends: the fish's mouth, or the float and its ripples.
  Vec2 lineTo;
  // fish hangs a fish at lineTo instead of the float; floatDown widens the ripples and hides the
  // float.
  bool fish, splash, floatDown;
};

Mini MiniOf(int frame) {
  // Value-initialised, so every flag starts false.
  Mini m{};
  m.pose.armNear = {56, 26};
  m.pose.armFar = {42, 50};
  m.rod = 24;
  m.lineTo = {34, 97};
  switch (frame) {
    case 1:
      m.floatDown = true;
      m.pose.eyes = Eyes::Wide;
      break;
    case 2:
      m.rod = 64;
      m.pose.armNear = {100, 30};
      m.pose.eyes = Eyes::Wide;
      m.pose.mouth = Mouth::Open;
      m.splash = true;
      m.lineTo = {36, 98};
      break;
    case 3:
      m.rod = 86;
      m.pose.armNear = {118, 26};
      m.pose.lean = -10;
      m.pose.mouth = Mouth::Open;
      m.splash = true;
      m.lineTo = {40, 92};
      break;
    case 4:
      m.rod = 100;
      m.pose.armNear = {126, 24};
      m.pose.lean = -12;
      m.fish = true;
      m.lineTo = {46, 72};
      break;
    case 5:
      m.rod = 112;
      m.pose.armNear = {134, 24};
      m.pose.eyes = Eyes::Happy;
      m.fish = true;
      m.lineTo = {58, 46};
      break;
    case 6:
    case 7:
    case 8:
      m.rod = 128;
      // Frames 6 and 7 share an arm x of 96; frame 8 moves it to 112. Only frame 7 opens the
      // mouth.
      m.pose.armNear = {frame == 8 ? 112.0 : 96.0, 8};
      m.pose.eyes = Eyes::Happy;
      m.pose.mouth = frame == 7 ? Mouth::Open : Mouth::Smile;
      m.fish = true;
      m.lineTo = {56, 54};
      break;
    default:
      break;
  }
  return m;
}

}  // namespace

Image PreviewBackground() {
  const Colours& c = TheColours();
  Image img(kPreviewWidth, kPreviewHeight);
  for (int y = 0; y < kPreviewHeight; ++y)
    for (int x = 0; x < kPreviewWidth; ++x) {
      if (y < kHorizon) {
        // The sky's shade runs from 0.3 at the top towards 0.9 at the horizon; at y 25 it is 0.3 +
        // 0.6 * 25 / 50 = 0.6.
        img.Set(x, y, c.sky.Dither(0.3 + 0.6 * y / kHorizon, x, y));
      } else {
        const double t = static_cast<double>(y - kHorizon) / (kPreviewHeight - kHorizon);
        // The horizon row itself gets 0.9, then the sea fades from 0.62 just below it to 0.32 at
        // the bottom row.
        img.Set(x, y, c.sea.Dither(y == kHorizon ? 0.9 : 0.62 - 0.3 * t, x, y));
      }
    }
  // A white cloud and a green island on the horizon.
  parts::Outlined(img, c, [&](Image& l) {
    // Three puffs as (x, y, radius), each 1.3 times wider than tall and lit from 2 left and 3 up.
    for (auto [x, y, r] : {std::tuple{26.0, 18.0, 7.0}, {36.0, 14.0, 9.0}, {47.0, 18.0, 7.0}})
      drawkit::FillEllipse(l, {x, y}, r * 1.3, r, drawkit::SphereShade(c.white, {x - 2, y - 3}, r * 1.3, r, {}, 0.3));
  }, 1);
  parts::Outlined(img, c, [&](Image& l) {
    drawkit::FillEllipse(l, {22, kHorizon + 1.0}, 26, 9, drawkit::SphereShade(c.green, {16, kHorizon - 4.0}, 26, 10));
  }, 1);
  // A sea-coloured row at kHorizon + 1 across the island's width.
  for (int x = 0; x < 52; ++x) img.Set(x, kHorizon + 1, c.sea.At(6));
  // Crests.
  for (int k = 0; k < 16; ++k) {
    // Multiplying by 37 and 53 spreads the 16 crests. For k = 0: y = 56, x = 0 and len = 3 + 6 / 8
    // = 3, since integer division drops the rest. Lower crests grow longer.
    const int y = kHorizon + 6 + (k * 37) % (kPreviewHeight - kHorizon - 8);
    const int x = (k * 53) % (kPreviewWidth - 10), len = 3 + (y - kHorizon) / 8;
    for (int i = 0; i < len; ++i) img.Set(x + i, y, c.sea.At(6));
  }
  Lighthouse(img, c, kLightAt, false);
  return img;
}

Image PreviewLight(int frame) {
  const Colours& c = TheColours();
  // Each light frame redraws the tower over a full background before cropping, so the frame
  // carries sky and sea behind it and has no holes. Frame 0 is lit and any other frame is dark.
  Image bg = PreviewBackground();
  Lighthouse(bg, c, kLightAt, frame == 0);
  return bg.Crop({static_cast<int>(kLightAt.x), static_cast<int>(kLightAt.y), kPreviewLightWidth, kPreviewLightHeight});
}

Image PreviewFrame(int frame) {
  const Colours& c = TheColours();
  // Frames outside 0 to 8 are clamped, so frame 9 shows frame 8's pose.
  const Mini m = MiniOf(std::clamp(frame, 0, 8));
  Image img(kPreviewWidth, kPreviewHeight);
  const drawkit::BoatShape b{56, 132, 86, 7, 3, 104, 96, 2, 0};
  // Water under the boat.
  for (int x = 50; x < 140; ++x) {
    img.Set(x, 96, c.foam);
    if (x % 3 == 0) img.Set(x, 98, c.sea.At(1));
  }
  drawkit::PuppetStyle style = c.heroine;
  style.scale = 0.42;
  const Vec2 ground{92, 100};
  Image girl(kPreviewWidth, kPreviewHeight);
  drawkit::DrawPuppet(girl, c.palette, style, m.pose, ground);
  // Clears every pixel of the girl more than one row below the gunwale, from the bow's x
  // rightwards.
  for (int y = 0; y < kPreviewHeight; ++y)
    for (int x = static_cast<int>(b.bowX); x < kPreviewWidth; ++x)
      if (y > drawkit::GunwaleY(b, x + 0.5) + 1) girl.Set(x, y, 0);
  const drawkit::PuppetJoints at = drawkit::PoseJoints(style, m.pose, ground);
  Image rod(kPreviewWidth, kPreviewHeight);
  const double a = m.rod * 3.14159265358979 / 180;
  // The tip is 52 pixels from the hand and a stub reaches 8 pixels behind it, using the same
  // (-cos, -sin) direction as parts::Rod.
  const Vec2 tip = at.hand[0] + Vec2{-std::cos(a), -std::sin(a)} * 52.0;
  drawkit::ThickLine(rod, at.hand[0] + Vec2{std::cos(a), std::sin(a)} * 8.0, tip, 1.2, drawkit::Solid(c.rod.At(1)));
  // Rods past 100 degrees go behind the girl and the rest in front: frame 5's 112 goes behind,
  // frame 4's 100 in front.
  if (m.rod > 100) img.Draw(rod, 0, 0);
  img.Draw(girl, 0, 0);
  if (m.rod <= 100) img.Draw(rod, 0, 0);
  Image hull(kPreviewWidth, kPreviewHeight);
  drawkit::DrawRowingBoat(hull, c.boat, b);
  // The hull goes over the girl and the rod.
  img.Draw(hull, 0, 0);
  // The line sags 1 pixel when a fish pulls it taut and 3 otherwise.
  parts::FishingLine(img, c, tip, m.lineTo, m.fish ? 1 : 3);
  if (m.fish) {
    parts::HangingFish(img, c, m.lineTo, 20, 8, c.redFish, c.pink, false);
  } else {
    // Ripples widen from 6 to 10 when the float is pulled under, and the float dot is drawn only
    // while it is up.
    drawkit::DrawRipples(img, m.lineTo + Vec2{0, 2}, m.floatDown ? 10 : 6, 2, 0.3, c.foam, c.sea.At(2));
    if (!m.floatDown) drawkit::FillEllipse(img, m.lineTo, 1.8, 1.8, drawkit::Solid(c.floatRed.At(2)));
  }
  // Only frames 2 and 3 splash, and each passes its own frame number as the uint32_t argument.
  if (m.splash) drawkit::DrawSplash(img, m.lineTo, {-12, -4}, 5, c.sea, static_cast<uint32_t>(frame));
  return img;
}

}  // namespace fishing::art
