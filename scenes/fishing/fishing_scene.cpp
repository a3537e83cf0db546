#include "scenes/fishing/fishing_scene.h"

#include <algorithm>

#include "platform/resources.h"

namespace fishing {
namespace {

constexpr int kBoatSpeed = 2;     // pixels per boat step, coming in and going away
constexpr int kBoatGoneX = -468;  // the boat has left once its x is at most this
constexpr int kLoadStep = 16;     // how much deeper each load sets the boat
constexpr int kMaxLoads = 4;
constexpr int kThrowerSpeed = 2;
constexpr int kThrowerGoneX = -264;
constexpr int kLandingsNeeded = 20;
constexpr int kTossesWanted = 20;

// Multiples of 4, rounded down or up.
int Floor4(int v) { return v >= 0 ? v & ~3 : -((-v + 3) & ~3); }
int Ceil4(int v) { return -Floor4(-v); }

// True once `value`, moving in `direction`, has reached or passed `stop`;
// it is then put on the stop. Drifting can make a stop odd while the mover
// goes two pixels at a time, so equality alone might never hold.
bool Arrive(int32_t& value, int32_t stop, int direction) {
  const bool arrived = direction > 0 ? value >= stop : direction < 0 ? value <= stop : value == stop;
  if (arrived) value = stop;
  return arrived;
}

// An ordered 4 x 4 threshold, for dithering the backdrop's gradients.
double Threshold(int x, int y) {
  static constexpr int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  return (kBayer[y & 3][x & 3] + 0.5) / 16.0;
}

uint32_t Hash(uint32_t a, uint32_t b) {
  uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u;
  h ^= h >> 15;
  h *= 0xC2B2AE3Du;
  return h ^ (h >> 13);
}

}  // namespace

FishingScene::FishingScene(platform::Platform& platform, platform::WindowId window)
    : Scene(platform, window, SceneConfig()), timers_(platform.clock()) {}

// The sky down to the horizon, the sea below it with wave crests that grow
// longer and closer together towards the viewer.
void FishingScene::LayBackdrop() {
  LayersWritten();
  const int w = back_.stride, h = back_.height;
  for (int y = 0; y < h; ++y) {
    uint8_t* row = formats::PixelAddress(background_, 0, y);
    if (y < horizon_) {
      const double t = static_cast<double>(y) / std::max(1, horizon_);  // 0 at the top
      const double level = 2.0 + 5.0 * t;
      for (int x = 0; x < w; ++x) row[x] = static_cast<uint8_t>(kSkyFirst + std::min(kSkyCount - 1, static_cast<int>(level + Threshold(x, y))));
      continue;
    }
    const double t = static_cast<double>(y - horizon_) / std::max(1, h - horizon_);  // 0 at the horizon
    const double level = y - horizon_ < 2 ? 6.0 : 4.6 - 2.4 * t;
    for (int x = 0; x < w; ++x) row[x] = static_cast<uint8_t>(kSeaFirst + std::clamp(static_cast<int>(level + Threshold(x, y)), 0, kSeaCount - 1));
    // Crests: short light dashes with a shadow under them.
    const int gap = std::max(2, static_cast<int>(9 - 7 * t));
    if ((y - horizon_) % gap != 1) continue;
    const int length = 2 + static_cast<int>(14 * t), cell = length * 3 + 6;
    for (int c = 0; c * cell < w; ++c) {
      const uint32_t r = Hash(static_cast<uint32_t>(y), static_cast<uint32_t>(c));
      if (r % 3 == 0) continue;
      const int x0 = c * cell + static_cast<int>(r / 3 % static_cast<uint32_t>(cell - length));
      const uint8_t crest = static_cast<uint8_t>(kSeaFirst + std::min(kSeaCount - 1, static_cast<int>(level) + 2));
      for (int x = x0; x < std::min(w, x0 + length); ++x) {
        row[x] = crest;
        if (y + 1 < h) *formats::PixelAddress(background_, x, y + 1) = static_cast<uint8_t>(kSeaFirst + std::max(0, static_cast<int>(level) - 1));
      }
    }
  }
  std::copy(backgroundBits_.begin(), backgroundBits_.end(), backBits_.begin());
}

bool FishingScene::StartFull() {
  if (!LoadSheets(kScenePicture, kSceneMask, palette_.data())) return false;
  SetPatterns(kPatterns);
  const int w = back_.stride, h = back_.height;
  box_ = {200, w - 320, h < 360 ? 180 : h / 2, h - 280};
  refY_ = h < 538 ? 190 : h - 348;
  horizon_ = std::max(48, refY_ - 40);
  LayBackdrop();
  Reset(true);
  FadeToPalette(palette_, kEndArtColour);
  birdsAllowed_ = true;
  birdState_ = kBirdsStart;
  BirdLine(roles_.birdA);
  platform_.windows().Invalidate(window_);
  return true;
}

// The start of a pass: the roles and counters as at the start, the boat
// coming in from the right. The first pass stops 20 pixels further left.
void FishingScene::Reset(bool first) {
  roles_.catchSlot = 0;
  roles_.companion = 3;
  const int w = back_.stride, h = back_.height;
  refX_ = first ? w - 340 : w - 320;
  refY_ = h < 538 ? 190 : h - 348;
  waterline_ = refY_ + kWaterlineFromBoat;
  catchCount_ = 0;
  companionAboard_ = heroineShown_ = floatShown_ = thingShown_ = catchHeld_ = false;
  loadCount_ = pendingLoads_ = 0;
  throwerDone_ = false;
  birdsAllowed_ = true;
  // The first targets are chosen from where the drift begins.
  dirX_ = dirY_ = 1;
  targetX_ = refX_;
  targetY_ = refY_;
  ChooseTarget(refX_, targetX_, dirX_, box_.left, box_.right);
  ChooseTarget(refY_, targetY_, dirY_, box_.top, box_.bottom);
  Show(roles_.boat, Script(ScriptId::BoatRock), w + 48, refY_);
  state_ = kMainArrive;
}

void FishingScene::Give(int s, ScriptId script) {
  SetScript(s, Script(script));
  StartSlot(s);
}

void FishingScene::Show(int s, std::span<const uint8_t> script, int x, int y) {
  SetScript(s, script);
  SetPosition(s, x, y);
  StartSlot(s);
}

void FishingScene::MoveBy(int s, int dx, int dy) { SetPosition(s, slot(s).x + dx, slot(s).y + dy); }

// The loaded boat sits deeper in the water, and everything in it with it.
void FishingScene::MoveAboard(int dy) {
  MoveBy(roles_.boat, 0, dy);
  MoveBy(roles_.heroine, 0, dy);
  MoveBy(roles_.load, 0, dy);
  for (int o : roles_.overlays) MoveBy(o, 0, dy);
  if (companionAboard_) MoveBy(roles_.companion, 0, dy);
  if (floatShown_) MoveBy(roles_.floatSlot, 0, dy);
  waterline_ += dy;
}

// Whether the slot's step just drew `pattern` of `script`.
bool FishingScene::Drew(int s, ScriptId script, int pattern) const {
  const auto& a = slot(s);
  const auto bytes = Script(script);
  return a.script.data() == bytes.data() &&
         a.position == saverhost::PositionAfterDraw(bytes, pattern, config(), saverhost::Engine::A);
}

void FishingScene::AfterStep(int s) {
  if (s == roles_.boat) {
    BoatStep();
  } else if (s == roles_.heroine) {
    HeroineStep();
  } else if (s == roles_.floatSlot) {
    FloatStep();
  } else if (s == roles_.companion && companionAboard_) {
    CompanionStep();
  }
  for (int i = 0; i < 4; ++i)
    if (s == roles_.things[i]) ThingStep(i);
  if (s == roles_.birdA || s == roles_.birdB) BirdLine(s);
}

// --- the drift ---

// When the coordinate has passed its target in its direction: a new
// direction (on towards the high edge two times in three while inside it)
// and a new target between here and the edge, a multiple of 4 rounded
// towards here. An edge on the wrong side of the box (a box upside down on a
// low screen) leaves no room that way: the target is then here and the boat
// stays put on that axis, so the next drift step chooses again. (Taken as it
// stands, that range is 0, a division by zero, or negative, which read as an
// unsigned number sends the boat off the screen.)
void FishingScene::ChooseTarget(int pos, int& target, int& dir, int low, int high) {
  const bool passed = dir > 0 ? pos >= target : dir < 0 ? pos <= target : true;
  if (!passed) return;
  dir = NextRandom(3) < 2 && pos < high ? 1 : -1;
  const int range = dir > 0 ? high - pos : pos - low;
  if (range <= 0) {
    target = pos;
    dir = 0;
    return;
  }
  const int t = pos + dir * static_cast<int>(NextRandom(static_cast<uint32_t>(range)));
  target = dir > 0 ? Floor4(t) : Ceil4(t);
}

void FishingScene::Drift() {
  driftTurn_ = !driftTurn_;
  if (!driftTurn_) return;
  const auto& boat = slot(roles_.boat);
  ChooseTarget(boat.x, targetX_, dirX_, box_.left, box_.right);
  ChooseTarget(boat.y, targetY_, dirY_, box_.top, box_.bottom);
  MoveBy(roles_.boat, dirX_, dirY_);
  if (heroineShown_) MoveBy(roles_.heroine, dirX_, dirY_);
  if (companionAboard_) MoveBy(roles_.companion, dirX_, dirY_);
  if (floatShown_) MoveBy(roles_.floatSlot, dirX_, dirY_);
  if (catchHeld_) MoveBy(roles_.catchSlot, dirX_, dirY_);
  refX_ += dirX_;
  refY_ += dirY_;
  waterline_ += dirY_;
}

// --- the main sequence ---

void FishingScene::BoatStep() {
  const int b = roles_.boat, her = roles_.heroine;
  const bool drifting = (state_ >= kMainBeforeCast && state_ <= kMainShowing) || state_ == kMainAwaitThrower;
  if (drifting) Drift();
  switch (state_) {
    case kMainArrive: {
      int32_t x = slot(b).x - kBoatSpeed;
      const bool there = Arrive(x, refX_, -1);
      SetPosition(b, x, slot(b).y);
      if (there) {
        timers_.StartTimer(2000, 0);
        state_ = kMainStandUp;
      }
      return;
    }
    case kMainStandUp:
      // She has lain in the boat; once it has settled she gets up.
      if (!TimerDone(0)) return;
      SetPosition(b, slot(b).x, refY_);
      Give(b, ScriptId::BoatStart);
      Show(her, Script(ScriptId::Ready), slot(b).x + kHeroineFromBoatX, refY_ + kHeroineFromBoatY);
      heroineShown_ = true;
      timers_.StartTimer(2000, 0);
      state_ = kMainBeforeCast;
      return;
    case kMainBeforeCast:
      if (!TimerDone(0)) return;
      Give(b, ScriptId::BoatRock);
      Give(her, ScriptId::Cast);
      state_ = kMainCasting;
      return;
    case kMainHolding:
      if (!TimerDone(0)) return;
      Give(her, ScriptId::Waiting);
      timers_.StartTimer(9000, 0);
      state_ = kMainWaiting;
      return;
    case kMainShowing: {
      if (!TimerDone(0)) return;
      const int c = roles_.catchSlot;
      SetPosition(c, slot(c).x, Below());
      catchHeld_ = false;
      if (catchKind_ == kCompanionKind) {
        // She rides along from now on, sitting in the boat behind its side.
        std::swap(roles_.catchSlot, roles_.companion);
        companionAboard_ = true;
        Show(roles_.companion, Script(ScriptId::Seated), slot(b).x + kSeatedFromBoatX, slot(b).y + kSeatedFromBoatY);
      }
      if (catchCount_ < 10) {
        state_ = kMainBeforeCast;
      } else {
        FreeSlot(roles_.catchSlot);
        state_ = kMainLastCast;
      }
      return;
    }
    case kMainLastCast:
      Give(her, ScriptId::SecondCast);
      birdsAllowed_ = false;
      state_ = kMainLastCastOut;
      return;
    case kMainAwaitThrower: {
      if (birdState_ != kThrowerApproach && birdState_ != kThrowerReady && birdState_ != kThrowerTossing) return;
      const int x = slot(b).x, y = slot(b).y;
      Show(roles_.overlays[0], Still(kFrameOverlayBelow), x, y + kBoatHeight);
      Show(roles_.overlays[1], Still(kFrameOverlayLeft), x - kOverlayWidth, y + 240);
      Show(roles_.overlays[2], Still(kFrameOverlayHull), x, y + kWaterlineFromBoat);
      Show(roles_.load, Still(kFirstLoad), x + kLoadFromBoatX, Below());
      loadCount_ = pendingLoads_ = 0;
      state_ = kMainLoading;
      return;
    }
    case kMainLoading:
      // Without a companion aboard the loads come at the boat's steps.
      if (!companionAboard_) CompanionStep();
      if (throwerDone_) state_ = kMainLoaded;
      return;
    case kMainLoaded:
      timers_.StartTimer(5000, 0);
      state_ = kMainLoadedWait;
      return;
    case kMainLoadedWait:
      if (!TimerDone(0)) return;
      timers_.StartTimer(6000, 1);
      state_ = kMainUnloading;
      return;
    case kMainUnloading:
      if (loadCount_ > 0 && TimerDone(1)) {
        Unload();
        timers_.StartTimer(6000, 1);
      }
      if (loadCount_ == 0) {
        timers_.StartTimer(1000, 0);
        state_ = kMainUnloaded;
      }
      return;
    case kMainUnloaded:
      if (TimerDone(0) && !thingShown_) state_ = kMainPackUp;
      return;
    case kMainPackUp:
      StopSlot(roles_.floatSlot);
      floatShown_ = false;
      StopSlot(roles_.overlays[2]);
      Give(her, ScriptId::Content);
      for (int o : {roles_.overlays[0], roles_.overlays[1]}) SetPosition(o, slot(o).x, Below());
      timers_.StartTimer(2000, 0);
      state_ = kMainFarewell;
      return;
    case kMainFarewell:
      if (!TimerDone(0)) return;
      StopSlot(roles_.load);
      Give(her, ScriptId::Farewell);
      timers_.StartTimer(3000, 0);
      state_ = kMainLieDown;
      return;
    case kMainLieDown:
      if (!TimerDone(0)) return;
      // She sits down to row; the boat's frames show her from now on.
      SetPosition(her, slot(her).x, Below());
      heroineShown_ = false;
      SetPosition(b, slot(b).x, refY_);
      Give(b, ScriptId::BoatLeave);
      timers_.StartTimer(500, 0);
      state_ = kMainGone;
      return;
    case kMainGone:
      if (!TimerDone(0)) return;
      FreeSlot(her);
      state_ = kMainLeave;
      return;
    case kMainLeave: {
      int x = slot(b).x;
      x -= kBoatSpeed;
      SetPosition(b, x, slot(b).y);
      if (x > kBoatGoneX) return;
      SetPosition(b, x, refY_);
      FreeSlot(roles_.overlays[0]);
      state_ = kMainReset;
      return;
    }
    case kMainReset:
      for (int s : {roles_.catchSlot, roles_.companion, roles_.load, roles_.floatSlot, roles_.overlays[1], roles_.overlays[2]})
        if (slot(s).state != saverhost::kSlotFree) StopSlot(s);
      Reset(false);
      return;
    default:
      return;
  }
}

void FishingScene::HeroineStep() {
  const int her = roles_.heroine, c = roles_.catchSlot;
  const auto& h = slot(her);
  switch (state_) {
    case kMainCasting:
      if (!Drew(her, ScriptId::Cast, kFrameCastHold)) return;
      Give(her, ScriptId::HoldRod);
      Show(roles_.floatSlot, Script(ScriptId::Float), h.x + kFloatFromHeroineX, h.y + kFloatFromHeroineY);
      floatShown_ = true;
      timers_.StartTimer(9000, 0);
      state_ = kMainHolding;
      return;
    case kMainStrike: {
      if (!Drew(her, ScriptId::Strike, kFrameStrikeCatch)) return;
      if (companionAboard_) {
        catchKind_ = static_cast<int>(NextRandom(10));
      } else {
        catchKind_ = catchCount_ == 9 ? kCompanionKind : static_cast<int>(NextRandom(kCatchKinds));
      }
      Show(c, Still(kCatchPattern[catchKind_]), h.x + kCatchFirstX, h.y + kCatchFirstY);
      catchHeld_ = true;  // on her line, it drifts with her
      ++catchCount_;
      lastPlaced_ = kFrameStrikeCatch - 1;  // the next step places it after frame 146
      state_ = kMainLanding;
      return;
    }
    case kMainLanding:
      if (h.state == saverhost::kSlotFree) {
        // The strike has ended: she shows what she caught.
        SetPosition(c, h.x + kCatchShownX, h.y + kCatchShownY);
        Give(her, ScriptId::Showing);
        timers_.StartTimer(2000, 0);
        state_ = kMainShowing;
        return;
      }
      // The catch follows the line: placed once after each frame that moves it.
      if (h.pattern == lastPlaced_) return;
      for (const CatchPlace& p : kCatchPath)
        if (p.frame == h.pattern) {
          SetPosition(c, h.x + p.x - kCatchOffset[catchKind_], h.y + p.y);
          lastPlaced_ = p.frame;
        }
      return;
    case kMainLastCastOut:
      if (!Drew(her, ScriptId::SecondCast, kFrameSecondCastEnd)) return;
      Give(her, ScriptId::HoldRod);
      Show(roles_.floatSlot, Script(ScriptId::Float), h.x + kFloatFromHeroineX, h.y + kFloatFromHeroineY);
      floatShown_ = true;
      state_ = kMainAwaitThrower;
      return;
    case kMainLoading:
    case kMainLoaded:
    case kMainLoadedWait:
    case kMainUnloading:
    case kMainUnloaded:
      if (h.script.data() == Script(ScriptId::Reel).data() && ++reelSteps_ == 3) {
        Give(her, ScriptId::HandOut);
        return;
      }
      if (h.script.data() != Script(ScriptId::HandOut).data()) return;
      if (h.position == kHandOutShowPosition) ShowThing();
      if (h.position == kHandOutHidePosition) HideThing();
      return;
    default:
      return;
  }
}

void FishingScene::FloatStep() {
  const int f = roles_.floatSlot, her = roles_.heroine;
  if (!floatShown_ || !Drew(f, ScriptId::Float, kFrameFloat)) return;
  if (state_ == kMainWaiting && TimerDone(0)) {
    // A bite: the float goes under and she strikes.
    SetPosition(f, slot(f).x, Below());
    floatShown_ = false;
    Give(her, ScriptId::Strike);
    state_ = kMainStrike;
  } else if (state_ == kMainLoading && landings_ > 5 && slot(her).script.data() == Script(ScriptId::HoldRod).data()) {
    SetPosition(f, slot(f).x, Below());
    floatShown_ = false;
    Give(her, ScriptId::Reel);
    reelSteps_ = 0;
  }
}

void FishingScene::CompanionStep() {
  if (state_ == kMainLoading && pendingLoads_ > 0) {
    --pendingLoads_;
    if (loadCount_ < kMaxLoads) LoadUp();
  }
}

// Something from the boat in her raised hand; near the end of the unloading
// it is the companion, who leaves the boat that way.
void FishingScene::ShowThing() {
  const auto& h = slot(roles_.heroine);
  int pattern;
  if (state_ == kMainUnloading && loadCount_ == 1 && companionAboard_) {
    pattern = kFrameCompanionCaught;
    StopSlot(roles_.companion);
    companionAboard_ = false;
  } else {
    const int r = static_cast<int>(NextRandom(kHandedOutKinds));
    pattern = r < 10 ? kFirstHandedOut + r : kFirstTossed + r;
  }
  const saverhost::Pattern& p = kPatterns[pattern];
  Show(roles_.floatSlot, Still(pattern), h.x + kHandOutFromHeroineX - p.width / 2, h.y + kHandOutFromHeroineY - p.height / 2);
  thingShown_ = true;
}

void FishingScene::HideThing() {
  const int f = roles_.floatSlot;
  SetPosition(f, slot(f).x, Below());
  thingShown_ = false;
}

void FishingScene::LoadUp() {
  const auto& b = slot(roles_.boat);
  Show(roles_.load, Still(kFirstLoad + loadCount_), b.x + kLoadFromBoatX, b.y + kLoadFromBoatY);
  MoveAboard(kLoadStep);
  ++loadCount_;
}

void FishingScene::Unload() {
  const int l = roles_.load;
  if (loadCount_ > 1) {
    SetScript(l, Still(kFirstLoad + loadCount_ - 2));
    StartSlot(l);
  } else {
    SetPosition(l, slot(l).x, Below());
  }
  MoveAboard(-kLoadStep);
  --loadCount_;
}

// --- the birds and the thrower ---

void FishingScene::BirdLine(int s) {
  const int a = roles_.birdA, b2 = roles_.birdB, w = back_.stride;
  switch (birdState_) {
    case kBirdsStart:
      if (!birdsAllowed_) {
        birdState_ = kThrowerEnter;
        return;
      }
      Show(a, Script(ScriptId::BirdA), -kBirdWidth, 0);
      Show(b2, Script(ScriptId::BirdB), -270, 40);
      birdState_ = kBirdsFlying;
      return;
    case kBirdsFlying:
      MoveBy(s, s == a ? 2 : 3, 0);
      if (slot(a).x >= w + kBirdWidth && slot(b2).x >= w + kBirdWidth) birdState_ = birdsAllowed_ ? kBirdsStart : kThrowerEnter;
      return;
    case kThrowerEnter:
      if (birdsAllowed_) return;
      FreeSlot(b2);
      Show(a, Script(ScriptId::ThrowerArrive), w + kThrowerWidth, 0);
      throwerAim_ = refX_ + 144;
      birdState_ = kThrowerApproach;
      return;
    case kThrowerApproach: {
      if (s != a) return;
      int32_t x = slot(a).x - kThrowerSpeed;
      const bool there = Arrive(x, throwerAim_, -1);
      SetPosition(a, x, slot(a).y);
      if (!there) return;
      Give(a, ScriptId::ThrowerToss);
      timers_.StartTimer(1000, 9);
      birdState_ = kThrowerReady;
      return;
    }
    case kThrowerReady: {
      if (!TimerDone(9)) return;
      for (int i = 0; i < 4; ++i) {
        const int kind = static_cast<int>(NextRandom(kTossedKinds));
        things_[i] = {i == 0 ? Thing::ToToss : Thing::Landed, kTossedHeight[kind], 0};
        Show(roles_.things[i], Still(kFirstTossed + kind), slot(a).x, Below());
      }
      tossed_ = landings_ = 0;
      halfway_ = slot(a).y + (waterline_ - slot(a).y) / 2;
      tossing_ = true;
      timers_.StartTimer(10000, 9);
      birdState_ = kThrowerTossing;
      return;
    }
    case kThrowerLeave:
      Give(a, ScriptId::ThrowerLeave);
      for (int t : roles_.things) FreeSlot(t);
      birdState_ = kThrowerLeaving;
      return;
    case kThrowerLeaving:
      if (s != a) return;
      MoveBy(a, -1, 0);
      if (slot(a).x < kThrowerGoneX) birdState_ = kThrowerGone;
      return;
    case kThrowerGone:
      birdsAllowed_ = true;
      birdState_ = kBirdsStart;
      return;
    default:
      return;
  }
}

void FishingScene::ThingStep(int i) {
  if (birdState_ != kThrowerTossing) return;
  const int s = roles_.things[i], a = roles_.birdA;
  Tossed& t = things_[i];
  tossing_ = timers_.TimerRunning(9) != 0 || tossed_ < kTossesWanted;
  if (t.mode == Thing::ToToss) {
    const int kind = static_cast<int>(NextRandom(kTossedKinds));
    t.height = kTossedHeight[kind];
    Show(s, Still(kFirstTossed + kind), slot(a).x + kTossFromThrowerX * (i % 2), slot(a).y + kTossFromThrowerY);
    t.mode = Thing::Falling;
    ++tossed_;
  } else if (t.mode == Thing::Falling) {
    const int y = slot(s).y;
    Tossed& next = things_[(i + 1) % 4];
    if (y > halfway_ && next.mode == Thing::Landed && tossing_) next.mode = Thing::ToToss;
    const int d = std::max(2, t.fall ^ 8);
    ++t.fall;
    if (y + t.height + d > waterline_) {
      // Into the boat.
      SetPosition(s, slot(s).x, Below());
      t.mode = Thing::Landed;
      ++landings_;
      if (state_ == kMainLoading && landings_ % 4 == 0 && landings_ <= 4 * kMaxLoads) ++pendingLoads_;
    } else {
      SetPosition(s, slot(s).x, y + d);
    }
  }
  bool allLanded = true;
  for (const Tossed& k : things_) allLanded = allLanded && k.mode == Thing::Landed;
  if (allLanded && landings_ >= kLandingsNeeded) {
    throwerDone_ = true;
    birdState_ = kThrowerLeave;
  }
}

// --- the preview ---

bool FishingScene::StartPreview() {
  auto sheet = platform::FindResource(platform::ResourceKind::Picture, kPreviewPicture);
  auto backdrop = platform::FindResource(platform::ResourceKind::Picture, kPreviewBackground);
  std::array<uint8_t, 1024> backdropPalette{};
  // The background picture is decoded below the preview's frames and drawn
  // keyed into both canvases.
  if (!sheet || !backdrop || !display_.DecodePicture(*sheet, sprites_, palette_.data(), 0, 0) ||
      !display_.DecodePicture(*backdrop, sprites_, backdropPalette.data(), 0, kPreviewSheetHeight))
    return false;
  SetPatterns(kPreviewPatterns);
  display_.Blit(saverhost::kBlitKeyed, 0, kPreviewSheetHeight, kPreviewWidth, kPreviewHeight, &sprites_, 0, 0, &background_, nullptr);
  display_.Blit(saverhost::kBlitKeyed, 0, kPreviewSheetHeight, kPreviewWidth, kPreviewHeight, &sprites_, 0, 0, &back_, nullptr);
  Show(0, Script(ScriptId::PreviewMain), 0, 0);
  Show(1, Script(ScriptId::PreviewLight), 140, 2);
  display_.SetPalette(palette_.data());
  platform_.windows().Invalidate(window_);
  return true;
}

// The light's frames go into the clean layer too, so that the main frames,
// composed over that layer, keep it.
void FishingScene::AfterStepPreview(int s) {
  if (s != 1) return;
  for (int frame : {10, 11}) {
    if (!Drew(1, ScriptId::PreviewLight, frame)) continue;
    const saverhost::Pattern& p = kPreviewPatterns[frame];
    display_.Blit(saverhost::kBlitCopy, p.sx, p.sy, p.width, p.height, &sprites_, 140, 2, &background_, nullptr);
  }
}

std::unique_ptr<saverhost::Scene> MakeFishingScene(platform::Platform& platform, platform::WindowId window) {
  return std::make_unique<FishingScene>(platform, window);
}

saverhost::SaverInfo FishingSaverInfo() {
  saverhost::SaverInfo info;
  info.name = "fishing";
  info.tickPeriodMs = 20;
  info.aboutTitle = "ウェヌの一本釣り Version 1.0";
  info.makeScene = MakeFishingScene;
  return info;
}

}  // namespace fishing
