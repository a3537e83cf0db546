// The preview: a small alley (152 x 112) on which the three heroines bowl in
// turn, each knocking all the pins down. Frames are composed over the
// background at their offsets; a large frame follows every change outside
// the small frames' area, so that nothing of an earlier frame stays behind.
#include <algorithm>
#include <cmath>

#include "content/bowling/art_kit.h"
#include "content/bowling/bowling_content.h"
#include "tools/drawkit/lettering.h"

namespace bowling::art {
namespace {

using drawkit::Eyes;
using drawkit::Image;
using drawkit::Mouth;
using drawkit::Pose;
using drawkit::Vec2;

// The floor line sets three heights: pin bases sit on it, the ball's centre sits five above it so
// a radius-5 ball rests on it, and the heroine is anchored one below it; the background's maple
// band also ends at kFloor + 2.
constexpr double kFloor = 90;      // where the heroine and the pins stand
constexpr double kHeroineX = 122;  // her hips
// These are the standing pin positions; as a pin falls it slides left by fallen × (10 + 4i) and up
// by fallen × (6 + 3i).
constexpr double kPinX[3] = {56, 62, 68};
constexpr double kScale = 0.42;

// What a frame shows, in window coordinates.
struct Moment {
  int heroine = 0;
  // Any value outside 0 .. 4 takes PreviewPose's default case; poses 0, 1 and 2 also draw the ball
  // in her hands.
  int pose = 0;           // 0 ready, 1 back, 2 release, 3 follow-through, 4 joy, 5 joy too
  double ballX = -1;      // the ball on the lane, or -1
  // Pin i falls by clamp(pinsFallen − 0.3i, 0, 1), so the pins topple one after another: at 0.8
  // they stand at 0.8, 0.5 and 0.2, and at 2 or more no pin is drawn.
  double pinsFallen = 0;  // 0 standing .. 2 down
  bool strike = false;    // the word over the lane
  bool title = false;
};

Pose PreviewPose(int kind) {
  Pose p;
  p.armNear = {6, 14};
  p.armFar = {2, 16};
  switch (kind) {
    case 0:
      p.armNear = {28, 112};
      p.armFar = {20, 118};
      break;
    case 1:
      p.armNear = {-80, 8};
      p.armFar = {60, 24};
      p.legNear = {24, 14};
      p.legFar = {-22, 28};
      p.lean = 24;
      break;
    case 2:
      p.armNear = {40, 2};
      p.armFar = {84, 12};
      p.legNear = {54, 90, 80};
      p.legFar = {-60, 6, 60};
      p.lean = 44;
      break;
    case 3:
      p.armNear = {150, 14};
      p.armFar = {70, 30};
      p.legNear = {40, 60, 80};
      p.legFar = {-48, 10, 60};
      p.lean = 24;
      break;
    case 4:
      p.armNear = {164, 10};
      p.armFar = {150, 14};
      p.legNear = {30, 70};
      p.legFar = {10, 60};
      p.lift = 4;
      p.eyes = Eyes::Happy;
      p.mouth = Mouth::Open;
      break;
    default:
      p.armNear = {140, 40};
      p.armFar = {24, 100};
      p.eyes = Eyes::Happy;
      p.mouth = Mouth::Open;
      break;
  }
  return p;
}

void SmallPin(Image& img, Vec2 base, double tilt) {
  const Colours& c = TheColours();
  // The pin's axis points at angle −π/2 − tilt, and `across` is square to it; the outline is
  // mirrored about the axis, 16 tall, widest (2.6) at height 4 and narrowest (1.4) at height 9.
  const Vec2 up = Polar(-kPi / 2 - tilt, 1), across = up.Perp();
  std::vector<Vec2> outline = {base + across * 1.6, base + up * 4 + across * 2.6, base + up * 9 + across * 1.4,
                               base + up * 12 + across * 1.8, base + up * 16, base + up * 12 - across * 1.8,
                               base + up * 9 - across * 1.4, base + up * 4 - across * 2.6, base - across * 1.6};
  drawkit::FillPolygon(img, outline, drawkit::CylinderShade(c.pinWhite, base, base + up * 16, 2.6));
  drawkit::ThickLine(img, base + up * 10 + across * 1.5, base + up * 10 - across * 1.5, 1.0, drawkit::Solid(c.pinRed.At(1)));
}

// Draws the window's picture of a moment; the background when `moment` is null.
Image Window(const Moment* m) {
  // A null moment draws the full scenery. Otherwise the image holds only what changes (title,
  // pins, ball, word and figure), drawn on a fresh image so it can be composed over the
  // background.
  const Colours& c = TheColours();
  Image img(kPreviewWidth, kPreviewHeight);
  if (!m) {
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) {
        // Each row takes its band: sky dithered from 0.05 at the top (0.175 at y 30), maple rising
        // from 0.35 at y 60 toward 0.85 at y 91, one gutter shade up to y 95, then capping.
        uint8_t v = y < 60 ? c.night.Dither(0.05 + 0.25 * y / 60.0, x, y) : y < kFloor + 2 ? c.maple.Dither(0.35 + 0.5 * (y - 60) / 32.0, x, y)
                                                           : y < 96 ? c.gutter.At(1) : c.capping.Dither(0.3, x, y);
        if (x < 8 && y >= 60 && y < 96) v = c.pit.At(1);
        img.Set(x, y, v);
      }
    // Lights over the lane.
    for (int k = 0; k < 5; ++k) drawkit::FillEllipse(img, {14.0 + 30 * k, 8}, 6, 2, drawkit::Solid(c.neon.At(2 + k % 2)));
    drawkit::DrawText(img, {10, 20}, "BOWL", drawkit::Lettering{14, 2.4, 1.4, 0.15}, drawkit::Solid(c.neon.At(3)));
    for (double x : kPinX) SmallPin(img, {x, kFloor}, 0);
    return img;
  }
  if (m->title) {
    drawkit::DrawTextCentred(img, {100, 44}, "STRIKE!", drawkit::Lettering{18, 3.4, 1.4, 0.2}, drawkit::GradientShade(c.gold, {0, 54}, {0, 34}));
  }
  for (int i = 0; i < 3; ++i) {
    const double fallen = std::clamp(m->pinsFallen - i * 0.3, 0.0, 1.0);
    if (m->pinsFallen >= 2) continue;  // swept away
    SmallPin(img, {kPinX[i] - fallen * (10 + 4 * i), kFloor - fallen * (6 + 3 * i)}, fallen * (1.2 + 0.4 * i));
  }
  // DrawBall's last argument is 0.3 × x, so it changes as the ball rolls through 88, 72 and 60.
  if (m->ballX >= 0) DrawBall(img, c.ball[m->heroine], {m->ballX, kFloor - 5}, 5, m->ballX * 0.3);
  if (m->strike) {
    drawkit::DrawTextCentred(img, {100, 40}, "STRIKE!", drawkit::Lettering{16, 3.2, 1.4, 0.2}, drawkit::GradientShade(c.gold, {0, 48}, {0, 32}));
  }
  drawkit::PuppetStyle style = c.heroine[m->heroine];
  style.scale = kScale * (style.scale > 0 ? style.scale : 1.0);
  style.outline = false;
  // The figure goes on its own image and is drawn last, so she covers the pins, the ball and the
  // word.
  Image figure(kPreviewWidth, kPreviewHeight);
  drawkit::DrawPuppet(figure, c.palette, style, PreviewPose(m->pose), {kHeroineX, kFloor + 1});
  if (m->pose == 0) {
    // The joints come from the same style, pose and anchor that DrawPuppet used, so the ball lands
    // between her hands.
    drawkit::PuppetJoints j = drawkit::PoseJoints(style, PreviewPose(0), {kHeroineX, kFloor + 1});
    DrawBall(figure, c.ball[m->heroine], Lerp(j.hand[0], j.hand[1], 0.5) + Vec2{-2, 1}, 5, 0.4);
  }
  if (m->pose == 1 || m->pose == 2) {
    drawkit::PuppetJoints j = drawkit::PoseJoints(style, PreviewPose(m->pose), {kHeroineX, kFloor + 1});
    DrawBall(figure, c.ball[m->heroine], j.hand[0] + Vec2{0, 2}, 5, 0.4);
  }
  img.Draw(figure, 0, 0);
  return img;
}

// One preview frame: the crop box (its size and offset in window coordinates), the moment drawn
// there, and how long it holds.
struct Step {
  int width, height, ox, oy;
  Moment moment;
  int hold;
};

// The loop: a title, then each heroine's strike.
std::vector<Step> Loop() {
  // The loop is the title, nine steps per heroine, then one ready frame, 29 steps in all. The 104
  // × 80 box at (48, 16) reaches x 151 and y 95, and the small boxes start at (76, 28).
  std::vector<Step> s;
  s.push_back({104, 80, 48, 16, {0, 0, -1, 0, false, true}, 55});
  for (int h = 0; h < 3; ++h) {
    s.push_back({104, 80, 48, 16, {h, 0}, 40});
    s.push_back({64, 64, 76, 28, {h, 1}, 8});
    s.push_back({72, 64, 76, 28, {h, 2}, 5});
    s.push_back({104, 80, 48, 16, {h, 3, 88}, 4});
    s.push_back({104, 80, 48, 16, {h, 3, 72}, 4});
    s.push_back({104, 80, 48, 16, {h, 3, 60, 0.8}, 3});
    // At 1.6 every pin lies fully down, since 1.6, 1.3 and 1.0 all clamp to 1; at 2 in the next
    // step they are gone.
    s.push_back({104, 80, 48, 16, {h, 3, -1, 1.6}, 6});
    s.push_back({104, 80, 48, 16, {h, 4, -1, 2, true}, 24});
    s.push_back({72, 64, 76, 28, {h, 5, -1, 2, true}, 24});
  }
  s.push_back({104, 80, 48, 16, {2, 0, -1, 0}, 20});
  return s;
}

}  // namespace

Image PreviewBackground() { return Window(nullptr); }

Placed PreviewFrame(int frame) {
  const std::vector<Step> loop = Loop();
  const int i = frame - kFirstPreview;
  // The loop is rebuilt on every call, and a frame outside it gives an empty Placed.
  if (i < 0 || i >= static_cast<int>(loop.size())) return {};
  const Step& st = loop[i];
  // The whole window is drawn, then cropped to the step's box and returned with that box's offset
  // for composing.
  Image whole = Window(&st.moment);
  return {whole.Crop({st.ox, st.oy, st.width, st.height}), st.ox, st.oy};
}

int PreviewHold(int frame) {
  const std::vector<Step> loop = Loop();
  const int i = frame - kFirstPreview;
  // Outside the loop the hold is 3; kFirstPreview, the title, holds 55.
  return i >= 0 && i < static_cast<int>(loop.size()) ? loop[i].hold : 3;
}

}  // namespace bowling::art
