// The boat's frames, the catches, the companion, the float, the gulls, the
// balloon, the tossed things, the load and the water round the heavy boat.
#include <algorithm>
#include <cmath>
#include <vector>

#include "content/fishing/art.h"
#include "content/fishing/art_parts.h"
#include "content/fishing/fishing_content.h"

namespace fishing::art {
namespace {

using drawkit::Box;
using drawkit::Eyes;
using drawkit::Image;
using drawkit::Mouth;
using drawkit::Pose;
using drawkit::Ramp;
using drawkit::Vec2;
using parts::Outlined;
using parts::Thing;

constexpr double kPi = 3.14159265358979323846;

// Shorthand for drawkit::SphereShade with its fourth argument left default-constructed, so every
// round shape in this file is shaded from a ramp, a light centre, two radii and a bias.
drawkit::Paint Ball(const Ramp& r, Vec2 at, double rx, double ry, double bias = 0) { return drawkit::SphereShade(r, at, rx, ry, {}, bias); }

// A figure drawn on a large scratch picture with its hips at `hip` of the
// target, so that the pose decides nothing about where it stands.
void FigureAtHip(Image& img, const drawkit::PuppetStyle& style, const Pose& pose, Vec2 hip, bool mirror = false) {
  const Colours& c = TheColours();
  // The scratch picture is 256 wide and the ground sits at (128, 200); Boat repeats both numbers
  // and the 255 mirror when it finds the rowing hand, so changing them here means changing them
  // there too.
  Image scratch(256, 256);
  const Vec2 ground{128, 200};
  drawkit::DrawPuppet(scratch, c.palette, style, pose, ground);
  const Vec2 at = drawkit::PoseJoints(style, pose, ground).hip;
  if (mirror) scratch = scratch.MirrorX();
  // Mirroring maps pixel x to 255 - x, so the hip measured before the flip has to move the same
  // way.
  const double ax = mirror ? 255 - at.x : at.x;
  // The offset puts the scratch hip on `hip`: with the hip at (128, 150) and a target of (34, 52),
  // the scratch is drawn at (-94, -98).
  img.Draw(scratch, static_cast<int>(std::lround(hip.x - ax)), static_cast<int>(std::lround(hip.y - at.y)));
}

// An ordered 4 x 4 threshold in [0, 1).
double Bayer(int x, int y) {
  static constexpr int kOrder[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  // Adding a half keeps every threshold strictly inside (0, 1): entry 8 gives 8.5 / 16 = 0.53.
  // Testing against a density p sets about p * 16 of each 4 x 4 block.
  return (kOrder[y & 3][x & 3] + 0.5) / 16.0;
}

// Light on the water where the hull meets it, and its shadow under the boat:
// a sparse pattern of dark pixels, so that it lies over any part of the sea.
void Waterline(Image& img, const Colours& c, const drawkit::BoatShape& b, double phase, bool rough) {
  const int wl = static_cast<int>(b.waterline);
  for (int x = static_cast<int>(b.bowX) - 10; x < static_cast<int>(b.sternX) + 10; ++x) {
    // u is -1 at bowX and +1 at sternX, so the same formula works for any tilt of the boat.
    const double u = (2.0 * x - b.bowX - b.sternX) / (b.sternX - b.bowX);
    // Full strength over the middle of the hull (|u| up to 0.15), falling to 0.15 at the ends and
    // to nothing 0.15 beyond them.
    const double fade = std::clamp(1.15 - std::abs(u), 0.0, 1.0);
    for (int y = wl + 1; y < wl + 24; ++y) {
      const double d = (y - wl) / 24.0;
      // The density also falls with depth d: just under the middle of the hull it is about 0.72,
      // so about 11 of every 16 pixels go dark; it is nearly nothing 23 rows down.
      if (Bayer(x, y) < fade * (1 - d) * 0.75) img.Set(x, y, c.sea.At(1));
    }
    // Foam along the hull, broken into dashes that move with the rocking.
    const double wave = std::sin((x + phase * 40) * 0.21) + (rough ? 0.8 * std::sin((x - phase * 30) * 0.47) : 0);
    // Foam reaches slightly past the ends of the hull (|u| up to 1.04), and only where the wave is
    // above -0.6.
    if (std::abs(u) <= 1.04 && wave > -0.6) img.Set(x, wl, c.foam);
    if (std::abs(u) <= 1.1 && wave > 0.5) img.Set(x, wl + 1, c.sea.At(7));
  }
  // Crests spreading from the ends.
  for (int k = 0; k < (rough ? 6 : 3); ++k) {
    const int y = wl + 4 + k * 4;
    const int len = 8 + k * 3;
    // Bow crests start further out for lower rows and slide 3 pixels with the phase; stern crests
    // do not move.
    const int xb = static_cast<int>(b.bowX) - 6 - k * 4 - static_cast<int>(phase * 3), xs = static_cast<int>(b.sternX) + 2 + k * 3;
    for (int x = xb - len; x < xb; ++x) img.Set(x, y, k % 2 ? c.sea.At(6) : c.foam);
    // Stern crests sit 2 rows lower than the bow crests of the same k.
    for (int x = xs; x < xs + len; ++x) img.Set(x, y + 2, k % 2 ? c.sea.At(6) : c.foam);
  }
}

// The two rowing poses that Boat alternates: the pull leans back with closed eyes, and the
// recovery leans forward with the arms reaching out.
Pose Rowing(bool pull) {
  Pose p;
  p.legNear = {80, 86};
  p.legFar = {76, 84};
  p.lean = pull ? -14 : 22;
  p.armNear = {pull ? 60.0 : 96.0, pull ? 60.0 : 4.0};
  p.armFar = {pull ? 52.0 : 90.0, pull ? 64.0 : 8.0};
  p.eyes = pull ? Eyes::Closed : Eyes::Open;
  p.mouth = pull ? Mouth::Small : Mouth::Smile;
  return p;
}

}  // namespace

Image Boat(int frame) {
  const Colours& c = TheColours();
  Image img(kBoatWidth, kBoatHeight);
  // Start, rowing and the plain rocking frames each come as a pair; any other frame number takes
  // the rocking branch.
  const bool start = frame == kFrameBoatStart || frame == kFrameBoatStart + 1;
  const bool rowing = frame == kFrameBoatLeave || frame == kFrameBoatLeave + 1;
  // The phase comes from the frame number's parity, not from its place in the pair, so which tilt
  // each frame of a pair gets depends on whether that pair starts on an even number.
  const int phase = frame % 2;
  // Start frames rock hardest (-0.035 / 0.03), rowing frames least (0.01 / -0.006), and the rest
  // by ±0.012.
  const double tilt = start ? (phase ? -0.035 : 0.03) : rowing ? (phase ? 0.01 : -0.006) : (phase ? -0.012 : 0.012);
  const drawkit::BoatShape b = BoatShapeAt(tilt);
  // The water is drawn first so that the hull drawn later covers it; only start frames use the
  // rough water.
  Waterline(img, c, b, phase, start);
  // The inside strip stays open where she stands and where the companion sits.
  const Box openings[2] = {{46, 60, 58, 60}, {134, 60, 56, 60}};
  Image hull(kBoatWidth, kBoatHeight);
  if (rowing) {
    // She rows it away, facing the stern; the oars dip in turn.
    const bool pull = phase == 0;
    const Vec2 hip{150, 140};
    Image figure(kBoatWidth, kBoatHeight);
    FigureAtHip(figure, c.heroine, Rowing(pull), hip, true);
    for (int y = 0; y < kBoatHeight; ++y)
      for (int x = 0; x < kBoatWidth; ++x)
        if (y > drawkit::GunwaleY(b, x + 0.5) + 2) figure.Set(x, y, 0);
    // Rowing(pull) is called again to get the same joints FigureAtHip used; the ground and the 255
    // mirror must match it, or the oar would miss her hand.
    const drawkit::PuppetJoints at = drawkit::PoseJoints(c.heroine, Rowing(pull), {128, 200});
    // The hand is mirrored like the scratch picture and then moved by the same offset that put the
    // mirrored hip on `hip`.
    const Vec2 hand = Vec2{255 - at.hand[0].x, at.hand[0].y} + (hip - Vec2{255 - at.hip.x, at.hip.y});
    const Vec2 lock{hip.x - 8, drawkit::GunwaleY(b, hip.x - 8) - 2};
    // The oar runs from the hand through the oarlock and 92 pixels beyond it, so the blade swings
    // opposite to the hand.
    const Vec2 blade = lock + (lock - hand).Normalized() * 92.0;
    img.Draw(figure, 0, 0);
    // On rowing frames the hull gets an empty list of openings, and it is drawn after the figure
    // so the side hides her lower body; the oar comes last so it lies over both.
    drawkit::DrawRowingBoat(hull, c.boat, b, std::span(openings, 0));
    img.Draw(hull, 0, 0);
    drawkit::ThickLine(img, hand, lock, 3.0, drawkit::CylinderShade(c.boat.rail, hand, lock, 1.5));
    drawkit::ThickLine(img, lock, blade, 2.6, drawkit::CylinderShade(c.boat.rail, lock, blade, 1.3));
    // The blade ellipse is turned to the angle of the oar shaft.
    drawkit::FillEllipse(img, blade, 7, 3, Ball(c.boat.band, blade, 7, 3), std::atan2(blade.y - lock.y, blade.x - lock.x));
    // Ripples appear only on the pull frame, when the blade is in the water.
    if (pull) drawkit::DrawRipples(img, blade + Vec2{0, 2}, 16, 2, 0.3, c.foam, c.sea.At(2));
    return img;
  }
  drawkit::DrawRowingBoat(hull, c.boat, b, openings);
  img.Draw(hull, 0, 0);
  // The splash's last argument is 11 or 12, so it differs between the two start frames.
  if (start) drawkit::DrawSplash(img, {40, b.waterline}, {-34, -10}, 9, c.sea, 11 + phase);
  return img;
}

Image Seated(int frame) {
  const Colours& c = TheColours();
  Image img(kSeatedWidth, kSeatedHeight);
  Pose p;
  p.legNear = {84, 84};
  p.legFar = {80, 80};
  p.eyes = Eyes::Happy;
  // kFrameSeated has her mouth open, arm raised and hair swinging; any other frame is the calm
  // pose.
  p.mouth = frame == kFrameSeated ? Mouth::Open : Mouth::Smile;
  p.armNear = frame == kFrameSeated ? drawkit::Limb{150, 40} : drawkit::Limb{118, 60};
  p.armFar = {20, 40};
  p.hairSwing = frame == kFrameSeated ? 0.2 : 0.0;
  drawkit::PuppetStyle style = c.companion;
  // 0.72 is the same scale used for her as a catch, so she stays the same size in both.
  style.scale = 0.72;
  FigureAtHip(img, style, p, {34, 52});
  return img;
}

Image Catch(int kind) {
  const Colours& c = TheColours();
  // One width and height per kind, so kind must be below kCatchKinds.
  static constexpr int kSizes[kCatchKinds][2] = {{38, 76}, {36, 84}, {56, 80}, {56, 64}, {50, 70}, {20, 48},
                                                 {34, 56}, {42, 70}, {30, 120}, {32, 80}, {56, 110}};
  const int w = kSizes[kind][0], h = kSizes[kind][1];
  // Adding 0.5 moves to the centre of the pixel column kCatchOffset names; every hook and hanging
  // point below uses hx so the catch lines up with the line.
  const double hx = kCatchOffset[kind] + 0.5;  // where the line holds it
  Image img(w, h);
  switch (kind) {
    case 0:
      parts::HangingFish(img, c, {hx, 3}, h - 4, 26, c.redFish, c.pink, false);
      break;
    case 1:
      parts::HangingFish(img, c, {hx, 3}, h - 4, 20, c.blueFish, c.silver, true);
      break;
    case 2:  // an octopus, hanging by its head
      Outlined(img, c, [&](Image& l) {
        // Six tentacles from x = 10 to 45, swaying alternately left and right and running from y =
        // 34 to 76, drawn before the head so that it covers their tops.
        for (int t = 0; t < 6; ++t) {
          l.NextTag();
          const double x0 = 10 + t * 7.0, sway = (t % 2 ? 1 : -1) * 6.0;
          std::vector<Vec2> pts;
          for (int i = 0; i <= 6; ++i) pts.push_back({x0 + sway * std::sin(i * 0.8 + t), 34.0 + i * 7.0});
          // Each segment is half a pixel thinner: 4.0 at the top down to 1.5 for the sixth.
          for (size_t i = 0; i + 1 < pts.size(); ++i)
            drawkit::FillCapsule(l, pts[i], pts[i + 1], 4.0 - i * 0.5, 3.6 - i * 0.5, drawkit::CylinderShade(c.redFish, pts[i], pts[i + 1], 4));
        }
        l.NextTag();
        drawkit::FillEllipse(l, {hx, 22}, 17, 18, Ball(c.redFish, {hx - 4, 16}, 17, 18, 0.2));
        for (double s : {-1.0, 1.0}) {
          drawkit::FillEllipse(l, {hx + s * 7, 30}, 4, 3.5, drawkit::Solid(c.foam));
          drawkit::FillEllipse(l, {hx + s * 7, 31}, 2, 2, drawkit::Solid(c.black));
        }
        drawkit::FillEllipse(l, {hx, 37}, 3, 2.2, drawkit::Solid(c.redFish.At(0)));
      });
      parts::Hook(img, c, {hx, 4});
      break;
    case 3:  // a crab, holding on to the hook with a claw
      Outlined(img, c, [&](Image& l) {
        // Four legs on each side, each in two segments, drawn before the shell so it covers where
        // they join.
        for (int i = 0; i < 4; ++i)
          for (double s : {-1.0, 1.0}) {
            l.NextTag();
            const Vec2 a{28 + s * 12, 34.0 + i * 4}, m{28 + s * 22, 40.0 + i * 5}, e{28 + s * 24, 52.0 + i * 3};
            drawkit::FillCapsule(l, a, m, 2, 1.8, drawkit::CylinderShade(c.orange, a, m, 2));
            drawkit::FillCapsule(l, m, e, 1.8, 1.0, drawkit::CylinderShade(c.orange, m, e, 2));
          }
        l.NextTag();
        drawkit::FillEllipse(l, {28, 38}, 19, 13, Ball(c.orange, {24, 33}, 19, 13, 0.15));
        l.NextTag();
        // This claw reaches up to the hook at hx, so the crab hangs by it; the other claw waves
        // free.
        drawkit::FillCapsule(l, {22, 30}, {hx, 10}, 3, 3, drawkit::CylinderShade(c.orange, {22, 30}, {hx, 10}, 3));
        drawkit::FillEllipse(l, {hx, 8}, 5, 4, Ball(c.orange, {hx, 7}, 5, 4, 0.2), 0.6);
        drawkit::FillCapsule(l, {38, 30}, {46, 20}, 3, 2.5, drawkit::CylinderShade(c.orange, {38, 30}, {46, 20}, 3));
        drawkit::FillEllipse(l, {47, 17}, 5, 4, Ball(c.orange, {47, 16}, 5, 4, 0.2), -0.6);
        for (double s : {-1.0, 1.0}) {
          drawkit::ThickLine(l, {28 + s * 4, 28}, {28 + s * 5, 22}, 1.4, drawkit::Solid(c.orange.At(1)));
          drawkit::FillEllipse(l, {28 + s * 5, 21}, 2, 2, drawkit::Solid(c.black));
        }
      });
      parts::Hook(img, c, {hx, 3});
      break;
    case 4:  // an old boot, hung by its laces
      Outlined(img, c, [&](Image& l) {
        std::vector<Vec2> boot = {{12, 12}, {36, 12}, {38, 44}, {48, 54}, {48, 66}, {4, 66}, {6, 40}};
        drawkit::FillPolygon(l, boot, Ball(c.brown, {20, 30}, 26, 34, 0.1));
        l.NextTag();
        // A dark band over the bottom of the boot makes its sole.
        drawkit::FillPolygon(l, std::vector<Vec2>{{4, 62}, {48, 62}, {48, 68}, {4, 68}}, drawkit::Solid(c.dark.At(1)));
        for (int i = 0; i < 4; ++i) drawkit::ThickLine(l, {14, 18.0 + i * 6}, {30, 18.0 + i * 6}, 1.2, drawkit::Solid(c.wicker.At(3)));
        // The lace runs from the hook point down to the boot.
        drawkit::ThickLine(l, {hx, 4}, {22, 14}, 1.2, drawkit::Solid(c.wicker.At(3)));
        // Seaweed caught on it.
        drawkit::ThickLine(l, {40, 50}, {44, 62}, 2, drawkit::Solid(c.green.At(2)));
        drawkit::ThickLine(l, {8, 40}, {4, 52}, 2, drawkit::Solid(c.green.At(1)));
      });
      parts::Hook(img, c, {hx, 3});
      break;
    case 5:
      parts::HangingFish(img, c, {hx, 2}, h - 3, 11, c.blueFish, c.silver, false);
      break;
    case 6:  // an empty tin, hung by its ring
      // The tin comes from parts::DrawThing; only its ring at hx is drawn here.
      parts::DrawThing(img, c, Thing::Tin, {3, 12, 28, 40});
      Outlined(img, c, [&](Image& l) { drawkit::FillEllipse(l, {hx, 9}, 4, 3, drawkit::Solid(c.metal.At(3))); });
      parts::Hook(img, c, {hx, 3});
      break;
    case 7:  // a flounder, flat and spotted
      Outlined(img, c, [&](Image& l) {
        // The tail is drawn first so the body covers where it joins.
        drawkit::FillPolygon(l, std::vector<Vec2>{{hx - 4, 56}, {hx - 14, 68}, {hx + 14, 68}, {hx + 4, 56}}, drawkit::Solid(c.brown.At(2)));
        l.NextTag();
        drawkit::FillEllipse(l, {hx, 32}, 19, 26, [&](int x, int y) -> uint8_t {
          uint8_t v = Ball(c.brown, {hx - 4, 26}, 19, 26, 0.1)(x, y);
          // Two sparse patterns mark the spots: where (7x + 13y) mod 23 is below 2 a spot is dark,
          // where (5x + 3y) mod 29 is below 2 it is orange; elsewhere the shading shows.
          return (x * 7 + y * 13) % 23 < 2 ? c.brown.At(0) : (x * 5 + y * 3) % 29 < 2 ? c.orange.At(3) : v;
        });
        for (double s : {-1.0, 1.0}) {
          drawkit::FillEllipse(l, {hx + s * 4, 12}, 2.5, 2.5, drawkit::Solid(c.foam));
          l.Set(static_cast<int>(hx + s * 4), 12, c.black);
        }
      });
      parts::Hook(img, c, {hx, 3});
      break;
    case 8:  // an eel, wriggling
      Outlined(img, c, [&](Image& l) {
        std::vector<Vec2> pts;
        // The sway grows from nothing at the head to full by the third point, so the head hangs
        // straight under the hook; 15 points 8 apart run from y = 4 to 116, inside the 120 rows.
        for (int i = 0; i <= 14; ++i) pts.push_back({hx + 8 * std::sin(i * 0.7) * std::min(1.0, i / 3.0), 4.0 + i * 8.0});
        for (size_t i = 0; i + 1 < pts.size(); ++i)
          drawkit::FillCapsule(l, pts[i], pts[i + 1], 4.5 - i * 0.2, 4.3 - i * 0.2, drawkit::CylinderShade(c.blueFish, pts[i], pts[i + 1], 4.5));
        drawkit::FillEllipse(l, {hx - 1, 8}, 1.6, 1.6, drawkit::Solid(c.black));
      });
      parts::Hook(img, c, {hx, 3});
      break;
    case 9:  // a squid, its arms below
      Outlined(img, c, [&](Image& l) {
        for (int t = 0; t < 5; ++t) {
          l.NextTag();
          const Vec2 a{hx - 8 + t * 4.0, 50}, e{hx - 12 + t * 6.0 + (t % 2 ? 2 : -2), 78};
          drawkit::FillCapsule(l, a, e, 2.4, 1.0, drawkit::CylinderShade(c.pink, a, e, 2.4));
        }
        l.NextTag();
        drawkit::FillPolygon(l, std::vector<Vec2>{{hx, 4}, {hx + 13, 20}, {hx + 9, 50}, {hx - 9, 50}, {hx - 13, 20}},
                             Ball(c.pink, {hx - 3, 26}, 13, 26, 0.25));
        for (double s : {-1.0, 1.0}) drawkit::FillEllipse(l, {hx + s * 5, 44}, 2.2, 2.4, drawkit::Solid(c.black));
      });
      parts::Hook(img, c, {hx, 3});
      break;
    // Every kind not listed above falls here, which with the table is the eleventh kind.
    default: {  // the companion, caught by the back of her dress
      Pose p;
      p.armNear = {160, 30};
      p.armFar = {150, 40};
      p.legNear = {30, 50};
      p.legFar = {-10, 40};
      p.eyes = Eyes::Wide;
      p.mouth = Mouth::Open;
      p.hairSwing = -0.5;
      drawkit::PuppetStyle style = c.companion;
      style.scale = 0.72;
      // Her hip goes one pixel right of the line at y = 62, with the hook in her dress above it.
      FigureAtHip(img, style, p, {hx + 1, 62});
      parts::Hook(img, c, {hx, 6});
      break;
    }
  }
  return img;
}

Image Float(int frame) {
  const Colours& c = TheColours();
  Image img(kFloatWidth, kFloatHeight);
  // Only kFrameFloat + 1 is the dipped frame: the float sits 1.5 pixels lower and its ripples are
  // drawn wider.
  const bool down = frame == kFrameFloat + 1;
  const double y = down ? 6.5 : 5.0;
  drawkit::DrawRipples(img, {28, 11}, down ? 24 : 17, down ? 3 : 2, 0.2, c.foam, c.sea.At(2));
  Outlined(img, c, [&](Image& l) {
    // The white lower half is drawn first, then the red top over it, with a short red stem above.
    drawkit::FillEllipse(l, {28, y + 3}, 4.5, 3.5, Ball(c.white, {27, y + 2}, 4.5, 4, 0.2));
    l.NextTag();
    drawkit::FillEllipse(l, {28, y}, 4.5, 3.2, Ball(c.floatRed, {27, y - 1}, 4.5, 3.6, 0.2));
    drawkit::ThickLine(l, {28, 1}, {28, y - 2}, 1.2, drawkit::Solid(c.floatRed.At(0)));
  });
  return img;
}

// A gull flying to the right, seen from the side and a little from above:
// a white body, grey wings with black tips beating from high up to low down.
// The near wing reaches towards the viewer (lower in the picture when level),
// the far one away from it (higher).
Image Bird(int step) {
  const Colours& c = TheColours();
  Image img(kBirdWidth, kBirdHeight);
  // lift goes from 70 degrees at step 0 to -55 at step kBirdFrames - 1, so a middle step lies near
  // level; Wings in scripts.cpp plays the steps down and back up.
  const double lift = (70.0 - 125.0 * step / (kBirdFrames - 1)) * kPi / 180;  // 70 degrees up .. 55 down
  const Vec2 shoulder{64, 25};
  auto wing = [&](Image& l, bool near) {
    const double length = near ? 44 : 38, look = near ? 0.32 : -0.3;
    // The look term tilts the tip by the wing's reach: at level, the near tip lands about 14
    // pixels below the shoulder and the far tip about 11 above it.
    const Vec2 tip = shoulder + Vec2{-10 - 6 * std::cos(lift), -length * std::sin(lift) + length * std::cos(lift) * look};
    // The perpendicular is flipped by the sign of span.x so that "across" points the same way on
    // both sides of the shoulder.
    const Vec2 span = tip - shoulder, across = span.Perp().Normalized() * (span.x > 0 ? -1.0 : 1.0);
    const Vec2 lead = shoulder + Vec2{5, -1}, trail = shoulder + Vec2{-12, 1};
    const Vec2 elbow = shoulder + span * 0.45;
    std::vector<Vec2> outline = {lead, elbow + across * 4.0 + Vec2{5, 0}, tip, elbow - across * 5.0 + Vec2{-7, 0}, trail};
    const int shade = near ? 0 : 1;
    drawkit::FillPolygon(l, outline, [&, shade](int x, int y) -> uint8_t {
      const Vec2 p{x + 0.5, y + 0.5};
      // along is the pixel's place from shoulder (0) to tip (1); the max keeps the division safe
      // if the span were very short.
      const double along = std::clamp((p - shoulder).Dot(span) / std::max(1.0, span.Dot(span)), 0.0, 1.0);
      // The outer quarter of the wing is the dark tip, with a sparse dotted stripe of white
      // between 0.74 and 0.86.
      if (along > 0.74) return (x + y) % 5 == 0 && along < 0.86 ? c.foam : c.dark.At(shade);
      // The grey gets darker towards the tip, and the far wing is 0.2 darker still.
      return c.grey.Dither(0.8 - 0.35 * along - 0.2 * shade, x, y);
    });
  };
  Outlined(img, c, [&](Image& l) {
    // Drawing order sets the depth: far wing, then tail and body, then head, then the near wing in
    // front of them all.
    wing(l, false);
    l.NextTag();
    // Tail, body and head.
    drawkit::FillPolygon(l, std::vector<Vec2>{{44, 23}, {30, 21}, {31, 30}, {46, 30}}, drawkit::GradientShade(c.white, {30, 26}, {46, 24}));
    drawkit::FillPolygon(l, std::vector<Vec2>{{30, 21}, {33, 21}, {34, 30}, {31, 30}}, drawkit::Solid(c.dark.At(1)));
    drawkit::FillEllipse(l, {60, 27}, 19, 7, Ball(c.white, {58, 24}, 19, 8, 0.25), 0.06);
    l.NextTag();
    drawkit::FillEllipse(l, {79, 22}, 6.5, 5.8, Ball(c.white, {78, 20}, 6.5, 6, 0.25));
    drawkit::FillPolygon(l, std::vector<Vec2>{{84, 21}, {94, 23}, {84, 25.5}}, drawkit::Solid(c.beak.At(1)));
    l.Set(93, 23, c.floatRed.At(1));
    l.Set(81, 20, c.black);
    l.NextTag();
    wing(l, true);
  });
  return img;
}

// The girl in the balloon: its striped envelope, the ropes, the basket.
Image Thrower(int frame) {
  const Colours& c = TheColours();
  Image img(kThrowerWidth, kThrowerHeight);
  // Frames are numbered from kFirstThrower: 0–1 arriving, 2–3 tossing, 4–5 leaving, as the scripts
  // use them.
  const int f = frame - kFirstThrower;
  // The basket swings 2 pixels either way while she arrives or leaves and 0.8 while she tosses;
  // with truncation the basket x is 20 or 24, or 21 or 22.
  const double sway = (f % 2 ? 2.0 : -2.0) * (f < 2 || f >= 4 ? 1.0 : 0.4);
  const Vec2 env{72, 50};
  const Box basket{static_cast<int>(22 + sway), 112, 52, 28};
  // The girl, waist up in the basket, leaning out over its left side.
  Pose p;
  p.lean = f == 3 ? 28 : 8;
  p.eyes = f >= 4 ? Eyes::Happy : Eyes::Open;
  p.mouth = f == 3 || f >= 4 ? Mouth::Open : Mouth::Smile;
  p.headTilt = f < 2 ? 10 : 18;
  if (f < 2) {
    p.armNear = {40, 60};
    p.armFar = {30, 70};
  } else if (f == 2) {
    p.armNear = {150, 40};
    p.armFar = {140, 50};
  } else if (f == 3) {
    p.armNear = {70, 10};
    p.armFar = {64, 14};
  } else {
    p.armNear = {f == 4 ? 150.0 : 130.0, 40};
    p.armFar = {10, 30};
  }
  p.hairSwing = 0.3;
  Image girl(kThrowerWidth, kThrowerHeight);
  FigureAtHip(girl, c.thrower, p, {basket.x + 28.0, basket.y + 10.0});
  // She is erased from 4 rows below the basket's top downwards, so only her upper body shows above
  // it.
  for (int y = basket.y + 4; y < kThrowerHeight; ++y)
    for (int x = 0; x < kThrowerWidth; ++x) girl.Set(x, y, 0);
  Outlined(img, c, [&](Image& l) {
    // The ropes from the envelope's mouth to the basket.
    for (double t : {0.0, 1.0}) {
      const Vec2 top{env.x - 18 + 36 * t, env.y + 44}, bottom{basket.x + 4 + (basket.width - 8) * t, static_cast<double>(basket.y)};
      drawkit::ThickLine(l, top, bottom, 1.2, drawkit::Solid(c.wicker.At(1)));
    }
    l.NextTag();
    // The envelope: gores of red and yellow round a lit sphere.
    drawkit::FillEllipse(l, env, 50, 46, [&](int x, int y) -> uint8_t {
      const double u = (x + 0.5 - env.x) / 50, v = (y + 0.5 - env.y) / 46;
      // lon is the longitude on the sphere, between -π/2 and π/2; the max avoids dividing by zero
      // at the top and bottom, and the clamp keeps asin within its domain.
      const double lon = std::asin(std::clamp(u / std::sqrt(std::max(1e-6, 1 - v * v)), -1.0, 1.0));
      // Dividing by π/8 makes bands from -4 to 4; adding 8 keeps the value non-negative before the
      // parity test, so the middle gore (u = 0, giving 8) is red.
      const bool red = static_cast<int>(std::floor(lon / (kPi / 8) + 8)) % 2 == 0;
      return Ball(red ? c.balloonRed : c.balloonYellow, env + Vec2{-14, -14}, 56, 52, 0.1)(x, y);
    });
    drawkit::FillPolygon(l, std::vector<Vec2>{env + Vec2{-30, 36}, env + Vec2{30, 36}, env + Vec2{16, 48}, env + Vec2{-16, 48}},
                         Ball(c.balloonRed, env + Vec2{-4, 40}, 30, 12));
  });
  // The girl goes over the envelope and ropes and under the basket drawn next.
  img.Draw(girl, 0, 0);
  Outlined(img, c, [&](Image& l) {
    drawkit::FillPolygon(l, std::vector<Vec2>{{basket.x + 0.0, basket.y + 0.0}, {basket.Right() + 0.0, basket.y + 0.0},
                                              {basket.Right() - 4.0, basket.Bottom() + 0.0}, {basket.x + 4.0, basket.Bottom() + 0.0}},
                         [&](int x, int y) -> uint8_t {
                           const uint8_t v = c.wicker.Dither(0.75 - 0.4 * (y - basket.y) / basket.height, x, y);
                           // Two families of diagonals every 6 pixels give the weave.
                           return (x + y) % 6 == 0 || (x - y + 60) % 6 == 0 ? c.wicker.At(1) : v;
                         });
    drawkit::ThickLine(l, {basket.x + 0.0, basket.y + 1.0}, {basket.Right() + 0.0, basket.y + 1.0}, 3, drawkit::Solid(c.wicker.At(3)));
  });
  // What she is about to toss.
  if (f == 2) parts::DrawThing(img, c, Thing::Apple, {basket.x - 6, 64, 18, 18});
  return img;
}

Image Tossed(int kind) {
  const Colours& c = TheColours();
  // The widths are in the same order as the Thing values the kind is cast to, so the first
  // kTossedKinds Things must be the tossed ones; HandedOut keeps its own copy of this table.
  static constexpr int kWidths[kTossedKinds] = {44, 52, 50, 28, 46, 48, 30, 40, 32, 44};
  Image img(kWidths[kind], kTossedHeight[kind]);
  parts::DrawThing(img, c, static_cast<Thing>(kind), {1, 1, kWidths[kind] - 2, kTossedHeight[kind] - 2});
  return img;
}

Image HandedOut(int kind) {
  const Colours& c = TheColours();
  if (kind < 10) {
    // The tossed things, smaller.
    static constexpr int kWidths[kTossedKinds] = {44, 52, 50, 28, 46, 48, 30, 40, 32, 44};
    // Three fifths of the tossed size plus a 2-pixel margin, with integer division: 44 gives 26 +
    // 2 = 28.
    const int w = kWidths[kind] * 3 / 5 + 2, h = kTossedHeight[kind] * 3 / 5 + 2;
    Image img(w, h);
    parts::DrawThing(img, c, static_cast<Thing>(kind), {1, 1, w - 2, h - 2});
    return img;
  }
  // Kinds 10 to 19 use their own sizes and are cast straight to Thing, so those Thing values must
  // follow the tossed ones.
  static constexpr int kSizes[10][2] = {{24, 26}, {24, 24}, {26, 30}, {16, 36}, {26, 36}, {30, 18}, {26, 24}, {20, 30}, {24, 24}, {24, 30}};
  Image img(kSizes[kind - 10][0], kSizes[kind - 10][1]);
  parts::DrawThing(img, c, static_cast<Thing>(kind), {1, 1, img.width() - 2, img.height() - 2});
  return img;
}

// The heap in the boat: one more layer of things for every load, each layer
// narrower than the one under it; nothing below the gunwale, where the
// boat's side is in front of it.
Image Load(int step) {
  const Colours& c = TheColours();
  Image img(kLoadWidth, kLoadHeight);
  const drawkit::BoatShape b = BoatShapeAt(0);
  // The gunwale's height in load-picture coordinates, taken at its middle column.
  const double gunwale = drawkit::GunwaleY(b, kLoadFromBoatX + kLoadWidth / 2.0) - kLoadFromBoatY;
  const Thing kinds[] = {Thing::Sack, Thing::Watermelon, Thing::Cabbage, Thing::Present, Thing::Pumpkin,
                         Thing::Bear, Thing::Tin, Thing::Radish, Thing::Bottle, Thing::Tuna};
  // Four layers fit between the gunwale and 2 pixels below the top of the picture.
  const double layer = (gunwale - 2) / 4.0;
  int n = 0;
  // Load step k draws layers 0 to k; n and the kind choice depend only on the row and position, so
  // the lower layers look the same at every step and a new step only adds one on top.
  for (int row = 0; row <= step; ++row) {
    // Each layer stands 6 pixels below the gunwale, in the part that is erased later, so the heap
    // seems to rest inside the boat.
    const double base = gunwale + 6 - row * layer;  // the bottom of this layer's things
    // Each row is 11 pixels narrower on each side than the one below it and is centred on x = 64;
    // its things are a pixel smaller too.
    const double half = 60 - row * 11;
    const double size = layer + 8 - row;
    // Things are placed 0.8 of their size apart, so neighbours overlap.
    for (double x = 64 - half; x + size * 0.8 <= 64 + half; x += size * 0.8, ++n) {
      const Thing k = kinds[(n * 7 + row * 3) % 10];
      const bool tall = k == Thing::Radish || k == Thing::Bottle || k == Thing::Tuna;
      // Radish, bottle and tuna are drawn 1.35 times taller and 0.6 as wide, centred in their slot
      // by the (size - w) / 2 in jitter.
      const double h = tall ? size * 1.35 : size, w = tall ? size * 0.6 : size;
      // The jitter shifts each thing by -2 to 2 pixels.
      const double jitter = ((n * 37) % 5) - 2 + (size - w) / 2;
      parts::DrawThing(img, c, k, {static_cast<int>(x + jitter), static_cast<int>(base - h), static_cast<int>(w), static_cast<int>(h)});
    }
  }
  // Erasing below the gunwale follows its curve across the whole width, not only the middle height
  // used for the layers.
  for (int y = 0; y < kLoadHeight; ++y)
    for (int x = 0; x < kLoadWidth; ++x)
      if (y > drawkit::GunwaleY(b, kLoadFromBoatX + x + 0.5) - kLoadFromBoatY) img.Set(x, y, 0);
  return img;
}

// The water the heavy boat stirs: foam and ripples under it, spreading to
// the left, and splashes on its hull.
Image Overlay(int frame) {
  const Colours& c = TheColours();
  // The picture's height depends on which of the three overlays this is; any frame other than the
  // first two gets 80.
  const int h = frame == kFrameOverlayBelow ? 72 : frame == kFrameOverlayLeft ? 64 : 80;
  Image img(kOverlayWidth, h);
  if (frame == kFrameOverlayHull) {
    const drawkit::BoatShape b = BoatShapeAt(0);
    for (int x = 0; x < kOverlayWidth; ++x) {
      // The same mapping of x as in Waterline, with x taken as the boat's own x, so the lapping
      // band covers only the hull's length.
      const double u = (2.0 * x - b.bowX - b.sternX) / (b.sternX - b.bowX);
      if (std::abs(u) > 1.0) continue;
      // Between 0 and 4 rows of lapping water along the hull line, with foam on its top row.
      const int lap = static_cast<int>(2 + 2 * std::sin(x * 0.3));
      for (int y = 0; y < lap; ++y) img.Set(x, y, y == 0 ? c.foam : c.sea.At(6));
      // Below that a sparse diagonal pattern of darker water, down to row 16.
      for (int y = lap; y < 16; ++y)
        if ((x + y * 3) % 7 == 0) img.Set(x, y, c.sea.At(6));
    }
    // One splash at each end of the hull, thrown outwards.
    drawkit::DrawSplash(img, {20, 6}, {-20, -4}, 6, c.sea, 5);
    drawkit::DrawSplash(img, {290, 6}, {20, -4}, 6, c.sea, 6);
    drawkit::DrawRipples(img, {156, 30}, 150, 3, 0.18, c.foam, c.sea.At(2));
  } else if (frame == kFrameOverlayBelow) {
    // Wide ripples under the middle of the boat and two smaller groups near its ends.
    drawkit::DrawRipples(img, {156, 10}, 150, 4, 0.2, c.sea.At(7), c.sea.At(2));
    drawkit::DrawRipples(img, {60, 40}, 40, 2, 0.3, c.sea.At(6), c.sea.At(2));
    drawkit::DrawRipples(img, {240, 46}, 50, 2, 0.3, c.sea.At(6), c.sea.At(2));
  } else {
    // Ripples spreading from the right-hand side towards the left.
    drawkit::DrawRipples(img, {300, 8}, 140, 4, 0.2, c.sea.At(7), c.sea.At(2));
    drawkit::DrawRipples(img, {120, 36}, 60, 2, 0.3, c.sea.At(6), c.sea.At(2));
  }
  return img;
}

}  // namespace fishing::art
