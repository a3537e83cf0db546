// The heroines' sheets and scripts: every cell a figure canvas's picture,
// every track laid out as the scene that runs it expects.
#include "content/opening/heroines.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_map>

namespace opening_art {
namespace {

using drawkit::FacingPose;
using drawkit::Image;
using drawkit::Pose;
using drawkit::Vec2;

// --- poses -------------------------------------------------------------

Pose Blend(const Pose& a, const Pose& b, double t) {
  auto mix = [t](double x, double y) { return x + (y - x) * t; };
  auto limb = [&](drawkit::Limb p, drawkit::Limb q) { return drawkit::Limb{mix(p.upper, q.upper), mix(p.lower, q.lower), mix(p.foot, q.foot)}; };
  Pose p = a;
  p.lean = mix(a.lean, b.lean);
  p.headTilt = mix(a.headTilt, b.headTilt);
  p.armNear = limb(a.armNear, b.armNear);
  p.armFar = limb(a.armFar, b.armFar);
  p.legNear = limb(a.legNear, b.legNear);
  p.legFar = limb(a.legFar, b.legFar);
  p.hairSwing = mix(a.hairSwing, b.hairSwing);
  p.lift = mix(a.lift, b.lift);
  return p;
}

// Phase 0–7 of a walk: the kit's four strides and the poses half-way between.
Pose Walk(int phase) {
  Pose a, b;
  drawkit::WalkStep(a, phase / 2);
  if (phase % 2 == 0) return a;
  drawkit::WalkStep(b, phase / 2 + 1);
  return Blend(a, b, 0.5);
}

// Phase 0–5 of a run: longer strides, bent arms, off the ground between.
Pose Run(int phase) {
  Pose p = Walk(phase * 8 / 6);
  p.lean = 14;
  p.legNear.upper *= 1.5;
  p.legFar.upper *= 1.5;
  p.legNear.lower += 20;
  p.legFar.lower += 20;
  p.armNear = {p.armNear.upper * 1.6, 80};
  p.armFar = {p.armFar.upper * 1.6, 80};
  p.hairSwing = 0.8;
  p.lift = phase % 3 == 1 ? 6 : 0;
  return p;
}

Pose Stand(double look = 0) {
  Pose p;
  p.headTilt = look;
  return p;
}

Pose Wave(int k) {
  Pose p;
  p.armNear = {140.0 + (k % 2) * 20, 30.0 - (k % 2) * 20};
  p.mouth = drawkit::Mouth::Open;
  return p;
}

Pose ArmsUp(double reach) {
  Pose p;
  p.headTilt = -20;
  p.armNear = {90 + 70 * reach, 20};
  p.armFar = {80 + 70 * reach, 20};
  p.mouth = drawkit::Mouth::Open;
  p.eyes = drawkit::Eyes::Wide;
  return p;
}

Pose Bow(double amount) {
  Pose p;
  p.lean = 30 * amount;
  p.headTilt = 16 * amount;
  p.armNear = {-10, 40};
  p.armFar = {-10, 40};
  p.eyes = amount > 0.5 ? drawkit::Eyes::Closed : drawkit::Eyes::Open;
  return p;
}

Pose Crouch(double amount) {
  Pose p;
  p.lean = 20 * amount;
  p.legNear = {40 * amount, 90 * amount};
  p.legFar = {30 * amount, 90 * amount};
  p.lift = -48 * amount;
  p.armNear = {30 * amount, 20};
  p.armFar = {20 * amount, 20};
  return p;
}

Pose Fly(int k) {
  Pose p;
  p.lift = 30 + 10 * (k % 2);
  p.armNear = {165, 10};
  p.armFar = {150, 10};
  p.legNear = {-10, 40};
  p.legFar = {-20, 60};
  p.hairSwing = -0.6;
  p.headTilt = -15;
  p.eyes = drawkit::Eyes::Happy;
  p.mouth = drawkit::Mouth::Open;
  return p;
}

Pose Twirl(int k) {
  Pose p;
  p.armNear = {95, 10};
  p.armFar = {95, 10};
  p.hairSwing = k % 2 ? 1.0 : -0.4;
  p.headTilt = -12;
  p.eyes = drawkit::Eyes::Happy;
  p.mouth = drawkit::Mouth::Open;
  return p;
}

// Facing the viewer while she speaks: 0 mouth open, 1 smiling, 2 blinking.
FacingPose Speak(int k) {
  FacingPose f;
  f.armLeft = {12, 20};
  f.armRight = {12, 20};
  f.mouth = k == 0 ? drawkit::Mouth::Open : drawkit::Mouth::Smile;
  f.eyes = k == 2 ? drawkit::Eyes::Closed : drawkit::Eyes::Open;
  f.tilt = k == 0 ? 3 : 0;
  return f;
}

FacingPose Front(double look, drawkit::Eyes eyes = drawkit::Eyes::Open) {
  FacingPose f;
  f.look = look;
  f.eyes = eyes;
  return f;
}

// --- figures on their canvases --------------------------------------------

const drawkit::PuppetStyle& Style(Heroine h) { return TheHeroineColours().looks[static_cast<size_t>(h)].style; }

// The cells of a walk or run cycle that covers the given distances: a step
// with each foot in n / 2 cells, the near foot landing in cell 0, the far one
// in cell n / 2. A foot on the ground goes back under her by exactly the
// distance of each cell, from half its stance ahead of her hips to half
// behind; walking, it stays down until the other foot has landed; running,
// it pushes off in the cell after it lands and she flies until the other
// lands. A lifted foot swings forward to land as far ahead. Distances are
// the figure's travel per cell, in pixels along the way she faces.
struct Gait {
  std::vector<Pose> poses;
  std::vector<std::array<bool, 2>> down;  // which feet (near, far) stand on the ground in each cell
  std::vector<int> stance;                // the foot that landed last (0 near, 1 far)
};
Gait Strides(Heroine who, const std::vector<int>& moves, bool running = false) {
  constexpr double kPi = 3.14159265358979, kDeg = 180 / kPi;
  Pose straight;
  straight.legNear = {0, 0};
  const drawkit::PuppetJoints j = drawkit::PoseJoints(Style(who), straight, {0, 0});
  const double thigh = std::hypot(j.knee[0].x - j.hip.x, j.knee[0].y - j.hip.y);
  const double shin = std::hypot(j.ankle[0].x - j.knee[0].x, j.ankle[0].y - j.knee[0].y);
  const size_t n = moves.size(), half = n / 2, downCells = running ? 2 : half + 1;
  // The travel of each foot's stance, from its landing to its lift.
  double stance[2] = {0, 0};
  for (size_t f = 0; f < 2; ++f)
    for (size_t i = 1; i < downCells; ++i) stance[f] += std::abs(moves[(f * half + i) % n]);
  // Hips low enough for the legs to reach both ends of the longer stance.
  const double longest = 0.995 * (thigh + shin), widest = std::max(stance[0], stance[1]) / 2;
  const double height = std::min(0.985 * (thigh + shin), std::sqrt(longest * longest - widest * widest));
  const double lift = (running ? 0.2 : 0.12) * (thigh + shin);
  // The leg reaching a foot `ahead` of the hips and `up` from the ground.
  auto leg = [&](double ahead, double up) {
    const double down = height - up;
    const double span = std::min(std::hypot(ahead, down), 0.999 * (thigh + shin));
    const double line = std::atan2(ahead, down);
    const double atHip = std::acos(std::clamp((thigh * thigh + span * span - shin * shin) / (2 * thigh * span), -1.0, 1.0));
    const double atAnkle = std::acos(std::clamp((shin * shin + span * span - thigh * thigh) / (2 * shin * span), -1.0, 1.0));
    const double upper = (line + atHip) * kDeg, lower = (atHip + atAnkle) * kDeg;
    // A foot on the ground lies flat on it; a lifted one hangs from the shin.
    return drawkit::Limb{upper, lower, up > 0 ? 90 : 90 - (upper - lower)};
  };
  Gait gait;
  for (size_t k = 0; k < n; ++k) {
    Pose p;
    p.lean = running ? 12 : 4;
    double ahead[2] = {0, 0};
    std::array<bool, 2> down{false, false};
    for (size_t f = 0; f < 2; ++f) {
      const size_t since = (k + n - f * half) % n;  // cells since this foot landed
      double at = stance[f] / 2, up = 0;
      if (since < downCells) {
        for (size_t i = 1; i <= since; ++i) at -= std::abs(moves[(f * half + i) % n]);
        down[f] = true;
      } else {
        const double t = static_cast<double>(since - (downCells - 1)) / static_cast<double>(n - (downCells - 1));
        at = -stance[f] / 2 + stance[f] * (0.5 - 0.5 * std::cos(kPi * t));
        up = lift * std::sin(kPi * t);
      }
      ahead[f] = at;
      (f == 0 ? p.legNear : p.legFar) = leg(at, up);
    }
    // In flight she is lifted a little off the ground.
    if (!down[0] && !down[1]) p.lift = 0.04 * (thigh + shin);
    // The arms swing against the legs, bent when she runs.
    const double swing = (running ? 2.2 : 1.6) * kDeg, elbow = running ? 70 : 14;
    p.armNear = {-swing * std::atan2(ahead[0], height), elbow};
    p.armFar = {-swing * std::atan2(ahead[1], height), elbow};
    p.hairSwing = running ? 0.8 : 0.3 + (k % 2) * 0.1;
    gait.poses.push_back(p);
    gait.down.push_back(down);
    gait.stance.push_back(k % n < half ? 0 : 1);
  }
  return gait;
}

// Draws a side view with her hips at x and her soles on row `ground`,
// facing right (mirrored) or left.
void Side(Image& img, Heroine h, const Pose& pose, bool right, double x, double ground) {
  const drawkit::Palette& pal = TheHeroineColours().palette;
  if (!right) {
    drawkit::DrawPuppet(img, pal, Style(h), pose, {x, ground});
    return;
  }
  Image m = img.MirrorX();
  drawkit::DrawPuppet(m, pal, Style(h), pose, {img.width() - x, ground});
  img = m.MirrorX();
}

void Facing(Image& img, Heroine h, const FacingPose& pose, double x, double ground) {
  drawkit::DrawPuppetFront(img, TheHeroineColours().palette, Style(h), pose, {x, ground});
}

// A canvas of w × h with one figure in it.
CellArt SideCell(int w, int h, Heroine who, Pose pose, bool right, double x, double ground) {
  return {w, h, 0, 0, [=] {
            Image img(w, h);
            Side(img, who, pose, right, x, ground);
            return img;
          }};
}
CellArt FrontCell(int w, int h, Heroine who, FacingPose pose, double x, double ground) {
  return {w, h, 0, 0, [=] {
            Image img(w, h);
            Facing(img, who, pose, x, ground);
            return img;
          }};
}
// Two figures on one canvas, the second drawn over the first.
CellArt PairCell(int w, int h, std::function<void(Image&)> first, std::function<void(Image&)> second) {
  return {w, h, 0, 0, [=] {
            Image img(w, h);
            first(img);
            second(img);
            return img;
          }};
}

// The row of her soles in a canvas shown at screen row y: the path's row
// 448, or the canvas's foot when it does not reach so far.
double Ground(int screenY, int h) { return std::min(h - 3, 448 - screenY); }

// --- scripts ------------------------------------------------------------

class Track {
 public:
  explicit Track(std::vector<uint8_t>& bytes) : b_(bytes) {}
  // Cell n shown for `frames` frames.
  Track& D(int cell, int frames = 1) {
    b_.push_back(static_cast<uint8_t>(formats::kAnimFirstDraw + cell));
    if (frames >= 2) Wait(frames - 1);
    return *this;
  }
  Track& Cells(std::initializer_list<int> cells, int frames = 1) {
    for (int c : cells) D(c, frames);
    return *this;
  }
  // `frames` frames without a new cell.
  Track& Wait(int frames) {
    b_.push_back(formats::kAnimWait);
    b_.push_back(static_cast<uint8_t>(6 * (frames - 1)));
    return *this;
  }
  Track& LoopA(int n) { return Byte(formats::kAnimLoopA).Byte(static_cast<uint8_t>(n)); }
  Track& EndA() { return Byte(formats::kAnimEndA); }
  Track& Mark() { return Byte(formats::kAnimMark); }
  Track& Restart() { return Byte(formats::kAnimRestart); }
  Track& Stop() { return Byte(formats::kAnimStop); }

 private:
  Track& Byte(uint8_t v) {
    b_.push_back(v);
    return *this;
  }
  std::vector<uint8_t>& b_;
};

class Script {
 public:
  explicit Script(std::string name) { art_.name = std::move(name); }
  void Cell(int n, CellArt art) { art_.cells[n] = std::move(art); }
  Track T(int k) { return Track(art_.tracks[static_cast<size_t>(k)]); }
  ScriptArt Done() { return std::move(art_); }

 private:
  ScriptArt art_;
};

// Where a foot above x meets the ground in a drawn cell: the middle of the
// run of pixels on the cell's lowest row nearest to x, or NaN when none lies
// within reach (the foot is lifted).
double SoleNear(const Image& img, double x, double reach) {
  int row = -1;
  for (int y = img.height() - 1; y >= 0 && row < 0; --y)
    for (int i = 0; i < img.width(); ++i)
      if (img.At(i, y) != 0) {
        row = y;
        break;
      }
  double best = std::nan(""), bestGap = reach;
  for (int i = 0; i < img.width();) {
    if (img.At(i, row) == 0) {
      ++i;
      continue;
    }
    int end = i;
    while (end < img.width() && img.At(end, row) != 0) ++end;
    const double mid = (i + end - 1) / 2.0;
    if (std::abs(mid - x) < bestGap) bestGap = std::abs(mid - x), best = mid;
    i = end;
  }
  return best;
}

// A walk cycle whose cells are shown in turn, the director moving the figure
// by moves[k] as cell k comes up, the last cell followed by the first. Each
// cell is drawn with her hips at x and then shifted within the canvas so the
// foot she stands on stays where it was put down: from one cell to the next
// the sole on the ground moves back by exactly the figure's move. Where her
// weight passes to the other foot, the shifts that add up over the cycle are
// given back, so the cycle closes on itself.
void FittedWalk(Script& s, int first, int w, int h, Heroine who, bool right, double x, double ground,
                std::vector<int> moves, bool running = false) {
  const Gait gait = Strides(who, moves, running);
  struct Fitted {
    bool done = false;
    std::vector<Image> cells;
  };
  auto fitted = std::make_shared<Fitted>();
  auto fit = [=] {
    const size_t n = gait.poses.size();
    std::vector<Image> drawn;
    std::vector<double> sole[2];
    for (size_t k = 0; k < n; ++k) {
      Image img(w, h);
      Side(img, who, gait.poses[k], right, x, ground);
      const drawkit::PuppetJoints j = drawkit::PoseJoints(Style(who), gait.poses[k], {right ? w - x : x, ground});
      for (int f = 0; f < 2; ++f)
        sole[f].push_back(gait.down[k][f] ? SoleNear(img, right ? w - j.ankle[f].x : j.ankle[f].x, 6 * j.scale) : std::nan(""));
      drawn.push_back(std::move(img));
    }
    // shift[k]: how far cell k is moved within its canvas.
    std::vector<double> step(n);
    std::vector<bool> free(n, false);
    double carried = 0;
    int frees = 0;
    for (size_t k = 0; k < n; ++k) {
      const size_t next = (k + 1) % n;
      const int f = gait.stance[k];
      if (!std::isnan(sole[f][k]) && !std::isnan(sole[f][next])) {
        step[k] = sole[f][k] - sole[f][next] - moves[next];
        carried += step[k];
      } else {
        free[k] = true;
        ++frees;
      }
    }
    // What is left over (less than a pixel a cell with well-fitted strides) is
    // given back where she changes feet, or else spread over the cycle.
    for (size_t k = 0; k < n; ++k) {
      if (frees == 0) step[k] -= carried / static_cast<double>(n);
      else if (free[k]) step[k] = -carried / frees;
    }
    std::vector<double> shift(n, 0);
    for (size_t k = 1; k < n; ++k) shift[k] = shift[k - 1] + step[k - 1];
    double mean = 0;
    for (double v : shift) mean += v / static_cast<double>(n);
    for (size_t k = 0; k < n; ++k) {
      Image img(w, h);
      img.Put(drawn[k], static_cast<int>(std::lround(shift[k] - mean)), 0);
      fitted->cells.push_back(std::move(img));
    }
    fitted->done = true;
  };
  for (size_t k = 0; k < moves.size(); ++k)
    s.Cell(first + static_cast<int>(k), {w, h, 0, 0, [=] {
                                           if (!fitted->done) fit();
                                           return fitted->cells[k];
                                         }});
}

// Speaking: cells a (mouth open), b (smiling), c (blinking) in turn while
// her picture shows, then she rests smiling. The track stops on its own
// before the speech (213 + 5 × hold frames) is over: the director starts her
// next move on the same canvas without stopping it.
void SpeakingLoop(Track t, int a, int b, int c, int hold) {
  const int rounds = std::max(1, (213 + 5 * hold - 24) / 19);
  t.LoopA(rounds).D(a, 4).D(b, 3).D(a, 3).D(b, 4).D(c, 2).D(b, 3).EndA().D(b).Stop();
}
void SpeakingCells(Script& s, int first, int w, int h, Heroine who, double ground) {
  for (int k = 0; k < 3; ++k) s.Cell(first + k, FrontCell(w, h, who, Speak(k), w / 2.0, ground));
}

// ------------------------------------------------------------ 100, 200
// How far Doliva moves for each cell of her walk in.
const std::vector<int> kDolivaSteps = {16, 20, 18, 22, 20, 22, 12, 24};

std::vector<ScriptArt> Dolineza() {
  const double g = Ground(96, 352);
  Script a("doliva.a");
  // Doliva walks in from the left.
  FittedWalk(a, 0, 152, 352, kDoliva, true, 70, g, kDolivaSteps);
  a.T(0).Cells({0, 1, 2, 3, 4, 5, 6, 7}).Mark().Restart();
  a.Cell(8, SideCell(152, 352, kDoliva, Blend(Walk(7), Stand(), 0.5), true, 70, g));
  a.Cell(9, SideCell(152, 352, kDoliva, Walk(1), true, 70, g));
  a.Cell(10, SideCell(152, 352, kDoliva, Walk(2), true, 70, g));
  a.Cell(11, SideCell(152, 352, kDoliva, Stand(-10), true, 70, g));
  a.T(1).D(8).D(9).D(10).D(11, 30).Stop();
  // The gust: she spreads her arms in the petals.
  for (int k = 0; k < 4; ++k) a.Cell(12 + k, SideCell(240, 352, kDoliva, Twirl(k), true, 110, g));
  a.T(2).D(12, 5).D(13, 5).D(14, 5).D(15, 5).D(12, 5).D(13, 5).D(14, 5).D(15, 8).Stop();
  // She turns to the viewer as the petals calm.
  a.Cell(28, SideCell(160, 352, kDoliva, Stand(-15), true, 80, g));
  a.Cell(29, FrontCell(160, 352, kDoliva, Front(0.6), 80, g));
  a.Cell(30, FrontCell(160, 352, kDoliva, Front(0.2, drawkit::Eyes::Happy), 80, g));
  a.Cell(31, FrontCell(160, 352, kDoliva, Front(0), 80, g));
  a.T(3).D(28, 4).D(29, 3).D(30, 6).D(31, 4).Stop();
  // After her words: she looks back to the left, and waves at her friend.
  a.Cell(40, FrontCell(128, 352, kDoliva, Front(-0.6), 64, g));
  a.Cell(41, SideCell(128, 352, kDoliva, Stand(), false, 64, g));
  a.T(4).D(40, 4).D(41, 4).Stop();
  a.Cell(42, SideCell(128, 352, kDoliva, Wave(0), false, 64, g));
  a.Cell(43, SideCell(128, 352, kDoliva, Wave(1), false, 64, g));
  a.T(6).D(42, 4).D(43, 4).D(42, 4).D(43, 4).D(41, 2).Stop();
  // Neza runs in from the left, each step 24 pixels.
  for (int c = 0; c < 6; ++c) a.Cell(60 + c, SideCell(160, 352, kNeza, Run(c), true, 80, g));
  a.Cell(74, SideCell(160, 352, kNeza, Blend(Run(5), Stand(), 0.6), true, 80, g));
  a.T(5).LoopA(2).Cells({60, 61, 62, 63, 64, 65}).EndA().D(74).Mark().Restart();
  // The two meet: Neza (left) and Doliva (right) face each other.
  for (int k = 0; k < 4; ++k) {
    a.Cell(44 + k, PairCell(
                       224, 352, [=](Image& img) { Side(img, kDoliva, k % 2 ? Wave(k) : Stand(), false, 168, g); },
                       [=](Image& img) { Side(img, kNeza, k < 2 ? Stand() : Wave(k), true, 60, g); }));
  }
  a.T(7).D(44, 10).D(45, 8).D(46, 8).D(47, 8).D(46, 8).D(47, 8).D(44, 12).Stop();
  // Neza stands by while Doliva goes.
  a.Cell(48, SideCell(184, 352, kNeza, Stand(), true, 80, g));
  a.Cell(49, SideCell(184, 352, kNeza, Wave(0), true, 80, g));
  a.T(8).D(48, 10).D(49, 5).D(48).Stop();

  Script b("doliva2.a");
  SpeakingCells(b, 0, 160, 352, kDoliva, g);
  SpeakingLoop(b.T(6), 0, 1, 2, 60);
  b.Cell(3, SideCell(208, 352, kDoliva, Stand(), true, 100, g));
  b.Cell(4, SideCell(208, 352, kDoliva, Run(0), true, 100, g));
  b.T(0).D(3, 4).D(4, 3).Stop();
  FittedWalk(b, 5, 208, 352, kDoliva, true, 100, g, {54, 54, 54, 54, 54, 54}, true);
  b.T(1).Cells({5, 6, 7, 8, 9, 10}).Restart();
  // Neza alone: the second gust, then she turns to us.
  b.Cell(35, SideCell(184, 352, kNeza, Stand(-10), true, 90, g));
  b.Cell(36, SideCell(184, 352, kNeza, Twirl(0), true, 90, g));
  b.Cell(37, SideCell(184, 352, kNeza, Twirl(1), true, 90, g));
  b.Cell(38, SideCell(184, 352, kNeza, Stand(-20), true, 90, g));
  b.T(2).D(35, 8).D(36, 6).D(37, 10).D(36, 6).D(38, 16).Stop();
  b.Cell(55, FrontCell(104, 352, kNeza, Front(0.7), 52, g));
  b.Cell(56, FrontCell(104, 352, kNeza, Front(0.3), 52, g));
  b.Cell(57, FrontCell(104, 352, kNeza, Front(0, drawkit::Eyes::Happy), 52, g));
  b.Cell(58, FrontCell(104, 352, kNeza, Front(0), 52, g));
  b.T(3).D(55, 3).D(56, 3).D(57, 6).D(58, 4).Stop();
  SpeakingCells(b, 11, 104, 352, kNeza, g);
  SpeakingLoop(b.T(7), 11, 12, 13, 50);
  b.Cell(14, SideCell(224, 352, kNeza, Stand(), true, 90, g));
  b.Cell(15, SideCell(224, 352, kNeza, Wave(0), true, 90, g));
  b.T(4).D(14, 3).D(15, 6).D(14, 3).Stop();
  FittedWalk(b, 16, 224, 352, kNeza, true, 110, g, {60, 60, 60, 60, 60, 60}, true);
  b.T(5).Cells({16, 17, 18, 19, 20, 21}).Restart();
  return {a.Done(), b.Done()};
}

// ------------------------------------------------------------ 300
std::vector<ScriptArt> Pulka() {
  const double g = Ground(96, 368);
  Script s("pulka.a");
  FittedWalk(s, 0, 176, 368, kPulka, true, 80, g, {18, 18, 18, 18, 18, 18});
  s.T(0).Cells({0, 1, 2, 3, 4, 5}).Mark().Restart();
  for (int c = 0; c < 6; ++c) s.Cell(10 + c, SideCell(176, 368, kPulka, Walk(c + 2), true, 80, g));
  s.Cell(16, SideCell(176, 368, kPulka, Walk(0), true, 80, g));
  s.Cell(17, SideCell(176, 368, kPulka, Walk(1), true, 80, g));
  s.Cell(18, SideCell(176, 368, kPulka, Blend(Walk(2), Stand(-10), 0.6), true, 80, g));
  s.T(1).LoopA(2).Cells({10, 11, 12, 13, 14, 15}).EndA().D(16).D(17).D(18).Stop();
  // Looking up at the petal, hands ready; she catches it.
  s.Cell(19, SideCell(176, 368, kPulka, ArmsUp(0.3), true, 80, g));
  s.T(7).D(19).Restart();
  s.Cell(20, SideCell(176, 368, kPulka, ArmsUp(0.9), true, 80, g));
  s.Cell(21, SideCell(176, 368, kPulka, ArmsUp(0.5), true, 80, g));
  s.Cell(22, FrontCell(176, 368, kPulka, Front(0.3, drawkit::Eyes::Happy), 88, g));
  s.T(2).D(20, 12).D(21, 12).D(22, 24).Stop();
  SpeakingCells(s, 23, 176, 368, kPulka, g);
  SpeakingLoop(s.T(6), 23, 24, 25, 30);
  s.Cell(26, SideCell(176, 368, kPulka, Bow(0.6), true, 80, g));
  s.Cell(27, SideCell(176, 368, kPulka, Bow(1.0), true, 80, g));
  s.T(3).D(26, 4).D(27, 14).D(26, 4).Stop();
  for (int c = 0; c < 6; ++c) s.Cell(45 + c, SideCell(176, 368, kPulka, Walk(c), true, 80, g));
  s.T(4).Cells({45, 46, 47, 48, 49, 50}).Stop();
  FittedWalk(s, 51, 176, 368, kPulka, true, 80, g, {20, 20, 20, 20, 20, 20});
  s.T(5).Cells({51, 52, 53, 54, 55, 56}).Restart();
  return {s.Done()};
}

// ------------------------------------------------------------ 400
std::vector<ScriptArt> Yubo() {
  const double g = Ground(80, 384);
  Script s("yubo.a");
  // She runs in from the right and slows down.
  for (int c = 0; c < 6; ++c) s.Cell(c, SideCell(280, 384, kYubo, Run(c), false, 150, g));
  for (int c = 0; c < 4; ++c) s.Cell(6 + c, SideCell(280, 384, kYubo, Blend(Walk(2 * c), Stand(), c / 3.0), false, 150, g));
  s.T(0).Cells({0, 1, 2, 3, 4, 5}).Cells({6, 7, 8}).D(9, 4).Stop();
  s.Cell(10, SideCell(280, 384, kYubo, Bow(0.5), false, 150, g));
  s.Cell(11, SideCell(280, 384, kYubo, Bow(0.2), false, 146, g));
  s.Cell(12, FrontCell(280, 384, kYubo, Front(-0.3), 140, g));
  s.T(1).D(10, 14).D(11, 10).D(12, 12).Stop();
  SpeakingCells(s, 13, 280, 384, kYubo, g);
  SpeakingLoop(s.T(5), 13, 14, 15, 44);
  s.Cell(16, SideCell(280, 384, kYubo, Wave(0), false, 150, g));
  s.Cell(17, SideCell(280, 384, kYubo, Wave(1), false, 150, g));
  s.T(2).D(16, 5).D(17, 5).D(16, 5).D(17, 5).D(16, 5).D(17, 5).Stop();
  // A hop to the left before she goes.
  s.Cell(35, SideCell(280, 384, kYubo, Crouch(0.5), false, 150, g));
  s.Cell(36, SideCell(280, 384, kYubo, Fly(0), false, 150, g - 40));
  s.Cell(37, SideCell(280, 384, kYubo, Fly(1), false, 150, g - 20));
  s.Cell(38, SideCell(280, 384, kYubo, Crouch(0.3), false, 150, g));
  s.T(3).D(35, 3).D(36, 2).D(37, 2).D(38, 3).Stop();
  FittedWalk(s, 40, 280, 384, kYubo, false, 150, g, {-50, -50, -50, -50, -50, -50}, true);
  s.T(4).Cells({40, 41, 42, 43, 44, 45}).Restart();
  return {s.Done()};
}

// ------------------------------------------------------------ 500, 600
std::vector<ScriptArt> Casuri() {
  const double g = Ground(96, 360);
  Script s("casuri.a");
  FittedWalk(s, 0, 168, 360, kCasuri, false, 84, g, {-24, -24, -24, -24, -24, -24});
  s.T(0).Cells({0, 1, 2, 3, 4, 5}).Mark().Restart();
  for (int c = 0; c < 6; ++c) s.Cell(8 + c, SideCell(168, 360, kCasuri, Blend(Walk(c + 6), Stand(), c / 5.0), false, 84, g));
  s.T(1).Cells({0, 1, 2, 3, 4, 5}).Cells({8, 9, 10, 11, 12, 13}).Stop();
  s.Cell(14, FrontCell(168, 360, kCasuri, Front(-0.5), 84, g));
  s.Cell(15, FrontCell(168, 360, kCasuri, Front(-0.2), 83, g));
  s.Cell(16, FrontCell(168, 360, kCasuri, Front(0), 83, g));
  s.T(2).D(14, 6).D(15, 6).D(16, 18).Stop();
  SpeakingCells(s, 17, 168, 360, kCasuri, g);
  SpeakingLoop(s.T(3), 17, 18, 19, 20);
  return {s.Done()};
}

// The thing Sevra drops, lying on the path at (198, 348) of her canvas.
void Ribbon(Image& img, double x, double y) {
  const auto& c = TheHeroineColours();
  const drawkit::Ramp& r = c.looks[kSevra].style.colours.ribbon;
  drawkit::FillEllipse(img, {x + 6, y + 12}, 7, 5, drawkit::SphereShade(r, {x + 6, y + 12}, 7, 5), 0.5);
  drawkit::FillEllipse(img, {x + 18, y + 12}, 7, 5, drawkit::SphereShade(r, {x + 18, y + 12}, 7, 5), -0.5);
  drawkit::FillEllipse(img, {x + 12, y + 13}, 3, 3, drawkit::Solid(r.At(0)));
  drawkit::ThickLine(img, {x + 11, y + 15}, {x + 6, y + 22}, 3, drawkit::Solid(r.At(1)));
  drawkit::ThickLine(img, {x + 13, y + 15}, {x + 18, y + 22}, 3, drawkit::Solid(r.At(1)));
}

void Dog(Image& img, drawkit::AnimalPose pose, double x, double ground, bool right) {
  const auto& c = TheHeroineColours();
  drawkit::AnimalStyle style = c.dog;
  style.scale = 2.2;
  if (right) {
    drawkit::DrawAnimal(img, c.palette, style, pose, {x, ground});
    return;
  }
  Image m = img.MirrorX();
  drawkit::DrawAnimal(m, c.palette, style, pose, {img.width() - x, ground});
  img = m.MirrorX();
}

std::vector<ScriptArt> Casusev() {
  const double gm = Ground(96, 360), gs = Ground(80, 376), gd = 213;
  Script s("casusev.a");
  // Casuri waves and walks off to the left (main canvas).
  s.Cell(0, SideCell(168, 360, kCasuri, Wave(0), false, 84, gm));
  s.Cell(1, SideCell(168, 360, kCasuri, Wave(1), false, 84, gm));
  s.T(0).D(0, 5).D(1, 5).D(0, 5).D(1, 5).D(0, 5).D(1, 5).Stop();
  FittedWalk(s, 2, 168, 360, kCasuri, false, 84, gm, {-20, -20, -20, -20, -20, -20});
  s.Cell(8, SideCell(168, 360, kCasuri, Stand(), false, 84, gm));
  s.Cell(9, SideCell(168, 360, kCasuri, Walk(0), false, 84, gm));
  s.Cell(10, SideCell(168, 360, kCasuri, Walk(1), false, 84, gm));
  s.T(1).D(8, 3).D(9).D(10).Stop();
  s.T(2).Cells({2, 3, 4, 5, 6, 7}).Restart();
  // Sevra comes from the left (second canvas).
  FittedWalk(s, 20, 280, 376, kSevra, true, 140, gs, {16, 16, 16, 16, 16, 16});
  s.T(3).Cells({20, 21, 22, 23, 24, 25}).Mark().Restart();
  for (int c = 0; c < 9; ++c) s.Cell(28 + c, SideCell(280, 376, kSevra, Blend(Walk(c % 8), Stand(), c / 9.0), true, 140, gs));
  s.T(4).LoopA(2).Cells({20, 21, 22, 23, 24, 25}).EndA().Cells({28, 29, 30, 31, 32, 33, 34, 35, 36}).Stop();
  // She stops; her ribbon has fallen.
  s.Cell(37, SideCell(280, 376, kSevra, Stand(), true, 140, gs));
  s.Cell(38, SideCell(280, 376, kSevra, Walk(1), true, 140, gs));
  s.Cell(39, PairCell(
                 280, 376, [=](Image& img) { Side(img, kSevra, Stand(-5), true, 140, gs); }, [](Image& img) { Ribbon(img, 198, 348); }));
  s.T(5).D(37, 3).D(38).D(39, 6).Stop();
  // A dog trots in from the right, takes the ribbon and runs off (main canvas 384 × 216).
  auto dogCell = [&](int n, drawkit::AnimalPose pose, double x, bool right, bool ribbon) {
    s.Cell(n, {384, 216, 0, 0, [=] {
                 Image img(384, 216);
                 Dog(img, pose, x, gd, right);
                 if (ribbon) Ribbon(img, right ? x + 58 : x - 82, gd - 40);
                 return img;
               }});
  };
  drawkit::AnimalPose trot;
  trot.stride = 0.5;
  drawkit::AnimalPose sniff;
  sniff.headUp = -40;
  drawkit::AnimalPose proud;
  proud.headUp = 10;
  proud.tail = 1;
  dogCell(76, trot, 340, false, false);
  trot.phase = 0.5;
  dogCell(77, trot, 290, false, false);
  dogCell(78, sniff, 262, false, true);
  dogCell(79, proud, 262, false, true);
  s.T(7).D(76, 4).D(77, 4).D(78, 16).D(79, 16).Stop();
  drawkit::AnimalPose run;
  run.stride = 1;
  for (int c = 0; c < 4; ++c) {
    run.phase = c * 0.25;
    dogCell(80 + c, run, 250 + 40 * c, true, true);
  }
  s.Cell(84, {384, 216, 0, 0, [] { return Image(384, 216); }});
  s.T(8).Cells({80, 81, 82, 83}, 2).D(84).Stop();
  // Sevra calls after it.
  s.Cell(50, SideCell(280, 376, kSevra, ArmsUp(0.1), true, 140, gs));
  s.Cell(51, SideCell(280, 376, kSevra, Stand(-10), true, 140, gs));
  s.Cell(52, SideCell(280, 376, kSevra, Wave(0), true, 140, gs));
  s.Cell(53, FrontCell(280, 376, kSevra, Front(0.4), 140, gs));
  s.T(6).D(50, 12).D(51, 8).D(52, 16).D(53, 24).Stop();
  SpeakingCells(s, 60, 280, 376, kSevra, gs);
  SpeakingLoop(s.T(9), 60, 61, 62, 12);

  Script v("sevra.a");
  v.Cell(0, SideCell(280, 376, kSevra, Stand(), true, 132, gs));
  v.Cell(1, SideCell(280, 376, kSevra, Walk(0), true, 132, gs));
  v.Cell(2, SideCell(280, 376, kSevra, Walk(2), true, 132, gs));
  v.T(0).D(0, 3).D(1).D(2).Stop();
  FittedWalk(v, 3, 280, 376, kSevra, true, 132, gs, {18, 18, 18, 18, 18, 18}, true);
  v.T(1).Cells({3, 4, 5, 6, 7, 8}).Restart();
  return {s.Done(), v.Done()};
}

// ------------------------------------------------------------ 700, 800
std::vector<ScriptArt> Quensorv() {
  const double gq = Ground(96, 344), gs = Ground(86, 352);
  Script s("quensorv.a");
  FittedWalk(s, 0, 152, 344, kQuenda, true, 70, gq, {20, 20, 20, 20, 20, 20});
  s.T(0).Cells({0, 1, 2, 3, 4, 5}).Mark().Restart();
  s.Cell(8, SideCell(152, 344, kQuenda, Walk(6), true, 70, gq));
  s.Cell(9, SideCell(152, 344, kQuenda, Walk(7), true, 70, gq));
  s.Cell(10, SideCell(152, 344, kQuenda, Blend(Walk(0), Stand(), 0.5), true, 70, gq));
  s.Cell(11, SideCell(152, 344, kQuenda, Stand(), true, 70, gq));
  s.T(1).D(8).D(9).D(10).D(11, 20).Stop();
  s.Cell(12, FrontCell(152, 344, kQuenda, Front(0.5), 76, gq));
  s.Cell(13, FrontCell(152, 344, kQuenda, Front(0), 76, gq));
  s.T(2).D(12, 3).D(13, 3).Stop();
  // Sorvik walks in from the left.
  FittedWalk(s, 60, 144, 352, kSorvik, true, 70, gs, {20, 20, 20, 20, 20, 20});
  s.T(6).Cells({60, 61, 62, 63, 64, 65}).Mark().Restart();
  s.Cell(72, SideCell(144, 352, kSorvik, Blend(Walk(0), Stand(), 0.4), true, 70, gs));
  s.Cell(73, SideCell(144, 352, kSorvik, Blend(Walk(1), Stand(), 0.7), true, 70, gs));
  s.T(7).Cells({60, 61, 62, 63, 64, 65}).D(72).D(73, 3).Stop();
  s.Cell(74, SideCell(144, 352, kSorvik, Stand(), true, 70, gs));
  s.Cell(75, SideCell(144, 352, kSorvik, Wave(0), true, 70, gs));
  s.T(8).D(74, 12).D(75, 6).D(74).Stop();
  s.Cell(76, FrontCell(144, 352, kSorvik, Front(-0.5), 72, gs));
  s.Cell(77, FrontCell(144, 352, kSorvik, Front(0), 72, gs));
  s.T(9).D(76, 4).D(77, 4).Stop();
  // Quenda jumps for joy and dashes off.
  s.Cell(20, SideCell(280, 344, kQuenda, Crouch(0.5), true, 90, gq));
  s.Cell(21, SideCell(280, 344, kQuenda, Fly(0), true, 90, gq - 30));
  s.T(3).D(20, 4).D(21, 8).D(20, 4).D(21, 8).D(20, 6).Stop();
  s.Cell(22, SideCell(280, 344, kQuenda, Wave(0), false, 90, gq));
  s.Cell(23, SideCell(280, 344, kQuenda, Wave(1), false, 90, gq));
  s.T(4).D(22, 4).D(23, 4).D(22, 4).Stop();
  FittedWalk(s, 24, 280, 344, kQuenda, true, 120, gq, {72, 72, 72, 72, 72, 72}, true);
  s.T(5).Cells({24, 25, 26, 27, 28, 29}).Restart();

  Script t("quensor2.a");
  SpeakingCells(t, 20, 152, 344, kQuenda, gq);
  SpeakingLoop(t.T(2), 20, 21, 22, 20);
  SpeakingCells(t, 23, 144, 352, kSorvik, gs);
  SpeakingLoop(t.T(3), 23, 24, 25, 38);
  // Sorvik crouches, springs and skips off to the right.
  t.Cell(4, SideCell(144, 352, kSorvik, Crouch(0.4), true, 66, gs - 4));
  t.Cell(5, SideCell(144, 352, kSorvik, Walk(0), true, 66, gs - 4));
  t.Cell(6, SideCell(144, 352, kSorvik, Walk(2), true, 66, gs - 4));
  t.T(0).D(4, 3).D(5).D(6).Stop();
  FittedWalk(t, 30, 144, 352, kSorvik, true, 66, gs - 4, {23, 23, 23, 23, 23, 23}, true);
  t.T(1).Cells({30, 31, 32, 33, 34, 35}).Restart();
  return {s.Done(), t.Done()};
}

// ------------------------------------------------------------ 900
std::vector<ScriptArt> Besoli() {
  const double g = Ground(80, 376);
  Script s("besoli.a");
  for (int c = 0; c < 9; ++c) s.Cell(c, SideCell(152, 376, kBesoli, Walk(c % 8), false, 76, g));
  for (int c = 0; c < 6; ++c) s.Cell(9 + c, SideCell(152, 376, kBesoli, Blend(Walk(c + 1), Stand(), c / 6.0), false, 76, g));
  s.Cell(15, SideCell(152, 376, kBesoli, Stand(), false, 76, g));
  s.Cell(16, FrontCell(152, 376, kBesoli, Front(-0.6), 76, g));
  s.Cell(17, FrontCell(152, 376, kBesoli, Front(-0.3), 76, g));
  s.Cell(18, FrontCell(152, 376, kBesoli, Front(0), 76, g));
  s.T(0).LoopA(2).Cells({0, 1, 2, 3, 4, 5, 6, 7}).EndA().Cells({9, 10, 11, 12, 13, 14}).D(15, 3).D(16, 2).D(17, 2).D(18, 2).Stop();
  s.Cell(19, FrontCell(152, 376, kBesoli, Front(0, drawkit::Eyes::Happy), 76, g));
  s.Cell(20, FrontCell(152, 376, kBesoli, Front(0), 76, g));
  s.T(1).D(19, 18).D(20, 10).Stop();
  SpeakingCells(s, 21, 152, 376, kBesoli, g);
  SpeakingLoop(s.T(4), 21, 22, 23, 44);
  for (int c = 0; c < 4; ++c) s.Cell(37 + c, SideCell(152, 376, kBesoli, Walk(2 * c), false, 76, g));
  s.T(2).D(37, 3).D(38, 2).D(39, 2).D(40, 2).Stop();
  FittedWalk(s, 41, 152, 376, kBesoli, false, 76, g, {-20, -20, -20, -20, -20, -20});
  s.T(3).Cells({41, 42, 43, 44, 45, 46}).Restart();
  return {s.Done()};
}

// ------------------------------------------------------------ 1000
std::vector<ScriptArt> Wenu() {
  const double g = Ground(96, 360);
  Script s("wenu.a");
  // Leaping in from the right, slowing to a stop.
  for (int c = 0; c < 3; ++c) s.Cell(c, SideCell(368, 360, kWenu, c == 1 ? Fly(0) : Run(c * 2), false, 200, g - (c == 1 ? 30 : 0)));
  for (int c = 0; c < 7; ++c) s.Cell(3 + c, SideCell(368, 360, kWenu, Blend(Run(c % 6), Stand(), c / 7.0), false, 200, g));
  s.T(0).LoopA(2).Cells({0, 1, 2}).EndA().Cells({3, 4, 5, 6, 7, 8, 9}).Stop();
  s.Cell(10, FrontCell(368, 360, kWenu, Front(-0.5), 180, g));
  s.Cell(11, FrontCell(368, 360, kWenu, Front(0, drawkit::Eyes::Happy), 180, g));
  s.T(1).D(10, 10).D(11, 18).Stop();
  SpeakingCells(s, 12, 368, 360, kWenu, g);
  SpeakingLoop(s.T(4), 12, 13, 14, 15);
  s.Cell(15, SideCell(368, 360, kWenu, Twirl(0), false, 180, g));
  s.Cell(16, SideCell(368, 360, kWenu, Twirl(1), false, 180, g));
  s.T(2).D(15, 4).D(16, 4).D(15, 4).Stop();
  for (int c = 0; c < 3; ++c) s.Cell(17 + c, SideCell(368, 360, kWenu, c == 1 ? Fly(1) : Run(c * 2 + 1), false, 200, g - (c == 1 ? 30 : 0)));
  s.T(3).Cells({17, 18, 19}).Restart();
  return {s.Done()};
}

// ------------------------------------------------------------ 1100, 1200
std::vector<ScriptArt> Eotazeli() {
  const double ge = Ground(96, 352), gt = Ground(88, 368);
  Script s("eotaze.a");
  FittedWalk(s, 0, 144, 352, kEo, false, 72, ge, {-19, -19, -19, -19, -19, -19});
  s.T(0).Cells({0, 1, 2, 3, 4, 5}).Mark().Restart();
  s.Cell(6, FrontCell(144, 352, kEo, Front(-0.5), 72, ge));
  s.Cell(7, FrontCell(144, 352, kEo, Front(0), 72, ge));
  s.T(1).D(6, 3).D(7, 3).Stop();
  s.Cell(8, SideCell(144, 352, kEo, Stand(), true, 72, ge));
  s.Cell(9, SideCell(144, 352, kEo, Wave(0), true, 72, ge));
  s.T(2).D(8, 10).D(9, 8).D(8).Stop();
  // Tazeli comes from the right to meet her.
  FittedWalk(s, 30, 144, 368, kTazeli, false, 72, gt, {-24, -24, -24, -24, -24, -24});
  s.T(3).Cells({30, 31, 32, 33, 34, 35}).Mark().Restart();
  s.Cell(36, SideCell(144, 368, kTazeli, Walk(0), false, 72, gt));
  s.Cell(37, SideCell(144, 368, kTazeli, Walk(1), false, 72, gt));
  s.Cell(38, SideCell(144, 368, kTazeli, Stand(), false, 72, gt));
  s.T(4).D(36).D(37).D(38, 4).Stop();
  // Together: they greet and dance round each other.
  auto pair = [&](int n, int w, double eoX, double taX, Pose eo, Pose ta, bool eoRight) {
    s.Cell(n, PairCell(
                  w, 368, [=](Image& img) { Side(img, kEo, eo, eoRight, eoX, gt); },
                  [=](Image& img) { Side(img, kTazeli, ta, !eoRight, taX, gt); }));
  };
  pair(40, 280, 80, 200, Stand(), Stand(), true);
  pair(41, 280, 80, 200, Wave(0), Wave(1), true);
  pair(42, 280, 90, 190, Twirl(0), Twirl(1), true);
  s.T(5).D(40, 10).D(41, 12).D(42, 12).Stop();
  pair(43, 456, 160, 290, Twirl(1), Twirl(0), true);
  pair(44, 456, 200, 250, Fly(0), Fly(1), true);
  pair(45, 456, 290, 160, Twirl(0), Twirl(1), false);
  pair(46, 456, 160, 290, Stand(), Stand(), true);
  s.T(6).D(43, 8).D(44, 8).D(45, 8).D(44, 8).D(43, 8).D(44, 8).D(45, 8).D(46, 12).Stop();
  // Eo leaves to the left; Tazeli stays.
  s.Cell(70, SideCell(184, 368, kEo, Stand(), false, 92, gt));
  s.Cell(71, SideCell(184, 368, kEo, Wave(0), false, 92, gt));
  s.Cell(72, SideCell(184, 368, kEo, Wave(1), false, 92, gt));
  s.Cell(73, SideCell(184, 368, kEo, Walk(0), false, 92, gt));
  s.Cell(74, SideCell(184, 368, kEo, Walk(1), false, 92, gt));
  s.T(7).D(70, 3).D(71, 4).D(72, 4).D(73, 2).D(74, 2).Stop();
  FittedWalk(s, 75, 184, 368, kEo, false, 92, gt, {-20, -20, -20, -20, -20, -20});
  s.T(8).Cells({75, 76, 77, 78, 79, 80}).Restart();

  Script t("eotaze2.a");
  SpeakingCells(t, 0, 144, 352, kEo, ge);
  SpeakingLoop(t.T(4), 0, 1, 2, 40);
  t.Cell(3, SideCell(104, 368, kTazeli, Wave(0), false, 52, gt));
  t.Cell(4, SideCell(104, 368, kTazeli, Wave(1), false, 52, gt));
  t.T(0).D(3).Stop();  // she waves once: her next move follows at once
  t.Cell(5, FrontCell(104, 368, kTazeli, Front(-0.4), 52, gt));
  t.Cell(6, FrontCell(104, 368, kTazeli, Front(0), 52, gt));
  t.T(1).D(5, 4).D(6, 4).Stop();
  SpeakingCells(t, 7, 104, 368, kTazeli, gt);
  SpeakingLoop(t.T(5), 7, 8, 9, 20);
  t.Cell(10, SideCell(296, 368, kTazeli, Stand(), false, 200, gt));
  t.Cell(11, SideCell(296, 368, kTazeli, Wave(0), false, 200, gt));
  t.T(2).D(10, 3).D(11, 6).Stop();
  FittedWalk(t, 12, 296, 368, kTazeli, false, 200, gt, {-64, -64, -64, -64, -64, -64}, true);
  t.T(3).Cells({12, 13, 14, 15, 16, 17}).Restart();
  return {s.Done(), t.Done()};
}

// ------------------------------------------------------------ 1300 and the finale
// The path of the drawing in the sky: a heart of petals, from its top
// middle round the left lobe to the point and up the right lobe.
Vec2 HeartPoint(double t) {
  const double a = 2 * 3.14159265358979 * t;
  const double x = 16 * std::pow(std::sin(a), 3);
  const double y = 13 * std::cos(a) - 5 * std::cos(2 * a) - 2 * std::cos(3 * a) - std::cos(4 * a);
  return {320 - 7.5 * x, 140 - 7.5 * y};
}

std::vector<ScriptArt> Kuvo(const OpeningPalette& p) {
  const double g = Ground(80, 288);
  Script s("kuvo.a");
  FittedWalk(s, 0, 248, 288, kKuvo, true, 110, g, {20, 20, 20, 20, 20, 20});
  s.T(0).Cells({0, 1, 2, 3, 4, 5}).Mark().Restart();
  s.Cell(6, FrontCell(248, 288, kKuvo, Front(0.5), 124, g));
  s.Cell(7, FrontCell(248, 288, kKuvo, Front(0), 124, g));
  s.T(1).D(6, 10).D(7, 14).Stop();
  SpeakingCells(s, 8, 248, 288, kKuvo, g);
  SpeakingLoop(s.T(5), 8, 9, 10, 5);
  s.Cell(11, SideCell(248, 288, kKuvo, Crouch(0.6), true, 110, g));
  s.Cell(12, SideCell(248, 288, kKuvo, Fly(0), true, 110, g - 20));
  s.Cell(13, SideCell(248, 288, kKuvo, Fly(1), true, 110, g - 40));
  s.T(2).D(11, 4).D(12, 3).D(13, 3).Stop();
  // The finale: pieces of the sky with the heart drawn so far, each at its
  // own place in the background; cell 47 is where the heart closes its left lobe.
  constexpr int kPieces = 40, kPiece = 48;
  const Image sky = Background(p);
  for (int k = 0; k < kPieces; ++k) {
    const Vec2 at = HeartPoint((k + 1.0) / kPieces);
    const int x = std::clamp(static_cast<int>(at.x) - kPiece / 2, 0, kWidth - kPiece) / 4 * 4;
    const int y = std::clamp(static_cast<int>(at.y) - kPiece / 2, 0, kHeight - kPiece);
    s.Cell(20 + k, {kPiece, kPiece, x, y, [=, &p] {
                      Image drawn = sky;
                      const drawkit::Ramp& petal = p.ramps.petal;
                      for (int i = 0; i < (k + 1) * 6; ++i) {
                        const Vec2 a = HeartPoint(i / (kPieces * 6.0)), b = HeartPoint((i + 1) / (kPieces * 6.0));
                        drawkit::ThickLine(drawn, a, b, 7, drawkit::Solid(petal.At(2)));
                        drawkit::ThickLine(drawn, a, b, 3, drawkit::Solid(petal.At(4)));
                      }
                      return drawn.Crop({x, y, kPiece, kPiece});
                    }});
  }
  Track t = s.T(4);
  for (int k = 0; k < kPieces; ++k) t.D(20 + k, 3);
  t.Stop();
  return {s.Done()};
}

}  // namespace

drawkit::Image WalkingDoliva(int phase) {
  return SideCell(152, 352, kDoliva, Strides(kDoliva, kDolivaSteps).poses[static_cast<size_t>(phase)], true, 70, 350).draw();
}

std::vector<SheetArt> HeroineSheets(const OpeningPalette& p) {
  std::vector<ScriptArt> casusev = Casusev();
  std::vector<SheetArt> sheets;
  sheets.push_back({"dolineza.gp0", 4064, 3168, Dolineza()});
  sheets.push_back({"pulka.gp0", 2816, 1472, Pulka()});
  sheets.push_back({"yubo.gp0", 2800, 1920, Yubo()});
  sheets.push_back({"casuri.gp0", 2520, 720, Casuri()});
  sheets.push_back({"casusev.gp0", 3072, 2888, {}});
  sheets.back().scripts.push_back(std::move(casusev[0]));
  sheets.push_back({"sevra.gp0", 3080, 376, {}});
  sheets.back().scripts.push_back(std::move(casusev[1]));
  sheets.push_back({"quensorv.gp0", 3488, 2072, Quensorv()});
  sheets.push_back({"besoli.gp0", 2432, 1504, Besoli()});
  sheets.push_back({"wenu.gp0", 3680, 1440, Wenu()});
  sheets.push_back({"eotazeli.gp0", 3976, 2560, Eotazeli()});
  sheets.push_back({"kuvo.gp0", 3840, 2496, Kuvo(p)});
  return sheets;
}

bool PackSheet(const SheetArt& art, PackedSheet* out, std::string* error) {
  out->sheet = Image(art.width, art.height);
  out->scripts.clear();
  // Identical pictures share one rectangle.
  std::unordered_map<std::string, drawkit::Box> placed;
  int x = 0, y = 0, rowHeight = 0;
  for (const ScriptArt& script : art.scripts) {
    formats::AnimFile anim;
    const int count = script.cells.empty() ? 0 : script.cells.rbegin()->first + 1;
    if (count > static_cast<int>(formats::kAnimMaxCells)) {
      *error = script.name + ": too many cells";
      return false;
    }
    anim.cells.resize(static_cast<size_t>(count));
    // Numbers no track draws: a sliver in the sheet's corner.
    for (formats::AnimCell& c : anim.cells) {
      c.width = 4;
      c.height = 1;
    }
    for (const auto& [n, cell] : script.cells) {
      const Image img = cell.draw();
      std::string key(reinterpret_cast<const char*>(img.pixels().data()), img.pixels().size());
      key += std::to_string(img.width());
      drawkit::Box box;
      if (auto it = placed.find(key); it != placed.end()) {
        box = it->second;
      } else {
        if (x + img.width() > art.width) {
          x = 0;
          y += rowHeight;
          rowHeight = 0;
        }
        if (y + img.height() > art.height) {
          *error = art.name + ": no room for cell " + std::to_string(n) + " of " + script.name;
          return false;
        }
        box = {x, y, img.width(), img.height()};
        out->sheet.Put(img, x, y);
        placed.emplace(std::move(key), box);
        x += img.width();
        rowHeight = std::max(rowHeight, img.height());
      }
      formats::AnimCell& c = anim.cells[static_cast<size_t>(n)];
      c.sx = static_cast<uint16_t>(box.x);
      c.sy = static_cast<uint16_t>(box.y);
      c.width = static_cast<uint16_t>(box.width);
      c.height = static_cast<uint16_t>(box.height);
      c.dx = static_cast<uint16_t>(cell.dx);
      c.dy = static_cast<uint16_t>(cell.dy);
    }
    anim.tracks = script.tracks;
    out->scripts.emplace_back(script.name, std::move(anim));
  }
  return true;
}

}  // namespace opening_art
