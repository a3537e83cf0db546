#include "scenes/batting/batting_scene.h"

#include <algorithm>

#include "saverhost/arrive.h"

namespace batting {
namespace {

constexpr int kFielderStart = 96;   // fielders come in from this far beyond the edge
constexpr int kLowerBand = 96;      // the lower band of fielders begins here
constexpr int kMostCalls = 12;      // machines calling each other within one step

}  // namespace

BattingScene::BattingScene(platform::Platform& platform, platform::WindowId window) : Scene(platform, window, SceneConfig()) {}

bool BattingScene::StartFull() {
  phase_ = kPhaseSetUp;
  if (!SetUp()) return false;
  phase_ = kPhaseCross;
  return true;
}

bool BattingScene::StartPreview() {
  phase_ = kPhaseSetUp;
  AfterStepPreview(0);
  return phase_ != kPhaseSetUp;
}

// The scene's colours are the mask's palette, which is the picture's but
// for entry 1, the fill: black there, where the picture has a colour of its own.
bool BattingScene::SetUp() {
  std::array<uint8_t, 1024> picture{};
  if (!LoadSheets(kScenePicture, kSceneMask, picture.data(), palette_.data())) return false;
  SetPatterns(kPatterns);
  for (int s = 0; s < kSlotCount; ++s) FreeSlot(s);
  facing_ = NextRandom(100) % 2 == 1 ? kFacingRight : kFacingLeft;
  Put(kBatterSlot, facing_ == kFacingRight ? -kBatterWidth : back_.stride, BatterY(),
      facing_ == kFacingRight ? ScriptId::WalkRight : ScriptId::WalkLeft);
  passes_ = 2;
  cycles_ = back_.stride / 64;
  partner_ = kPartnerStart;
  partnerStarted_ = false;
  display_.FadeTo(palette_.data(), 0, kFadeEntries);
  platform_.windows().Invalidate(window_);
  return true;
}


void BattingScene::BeforeErase(int s) { NoteErase(s); }

// The ball passes the fielders, the batter walks up to a fielder standing:
// what an erase or a new frame cut into is drawn again.
void BattingScene::AfterDraw(int s, int, int, const Clipped& where) {
  if (!preview_) RedrawOverlaps(s, &where);
}

void BattingScene::AfterStep(int s) {
  if (s == kBatterSlot || s == kBallSlot) {
    RunMain();
  } else if (s == kFirstFielderSlot || s == kSecondFielderSlot) {
    RunPartner();
  }
}

// Each machine runs on while its phase changes, so that a phase whose
// condition already holds runs at once; and a machine that sets the other's
// phase runs that one at once. Without this the main machine, which only its
// own actors' steps would run, waits for ever after a ball has flown off the
// screen (batter and ball both at rest), and so does every phase one
// machine sets for the other.
void BattingScene::RunMain() {
  if (depth_ >= kMostCalls) return;
  ++depth_;
  for (int i = 0; i < kMostCalls && MainStep(); ++i) {
  }
  --depth_;
}

void BattingScene::RunPartner() {
  if (depth_ >= kMostCalls) return;
  ++depth_;
  for (int i = 0; i < kMostCalls && PartnerStep(); ++i) {
  }
  --depth_;
}

void BattingScene::SetMain(int phase) {
  phase_ = phase;
  RunMain();
}

void BattingScene::SetPartner(int phase) {
  partner_ = phase;
  RunPartner();
}

bool BattingScene::BallGone() const {
  const saverhost::ActorSlot& b = slot(kBallSlot);
  return b.y < -16 || b.x < -16 || b.x > back_.stride;
}

void BattingScene::Walk() { Give(kBatterSlot, facing_ == kFacingRight ? ScriptId::WalkRight : ScriptId::WalkLeft); }

void BattingScene::Turn() {
  facing_ = facing_ == kFacingRight ? kFacingLeft : kFacingRight;
  Give(kBatterSlot, facing_ == kFacingLeft ? ScriptId::TurnToLeft : ScriptId::TurnToRight);
}

// Off the bat at the top corner of her frame the way she faces.
void BattingScene::StartBall() {
  const saverhost::ActorSlot& b = slot(kBatterSlot);
  if (facing_ == kFacingLeft) {
    Put(kBallSlot, b.x, b.y, ScriptId::BallUpLeft);
  } else {
    Put(kBallSlot, b.x + kBallReach, b.y, ScriptId::BallUpRight);
  }
}

// The ball's flight: when its script ends it flies on, unless it has left
// the screen (then the batter walks on) or a fielder has caught it. It has
// left when its position is past an edge; the frame drawn one step before
// that can still show a few pixels of it, so it is taken off.
bool BattingScene::BallUp(int catchPhase, int nextPhase) {
  if (!Done(kBallSlot)) return false;
  if (BallGone()) {
    // Its last frame, one step back, may still show at the edge.
    TakeOff(kBallSlot);
    phase_ = nextPhase;
    return true;
  }
  const bool caught = partner_ >= catchPhase && partner_ <= catchPhase + 3;  // a catch is being played
  if (!caught) RestartSlot(kBallSlot);
  return false;
}

// A new spot to swing from: anywhere on the left half when facing left, on
// the right half when facing right (she may stop partly past the right edge).
void BattingScene::ChooseSpot() {
  const int w = back_.stride;
  spot_ = facing_ == kFacingLeft ? static_cast<int32_t>(NextRandom(static_cast<uint32_t>(w / 2)))
                                 : static_cast<int32_t>(NextRandom(static_cast<uint32_t>(w / 128 * 64 - 64))) + w / 2;
}

bool BattingScene::AtSpot() const {
  const int32_t x = slot(kBatterSlot).x;
  return facing_ == kFacingRight ? x >= spot_ : x <= spot_;
}

// To a fielder standing after her catch: the spot 32 left of her, cut down
// to a multiple of 8; turning first if she faces away from it.
bool BattingScene::ToFielder(int fielderSlot, int turnPhase, int walkPhase, int exchangePhase) {
  const int32_t x = slot(kBatterSlot).x, fx = slot(fielderSlot).x - 32;
  target_ = (fx >= 0 ? fx : fx - 7) / 8 * 8;
  if (std::abs(x - target_) < 8) {
    phase_ = exchangePhase;
  } else {
    const int towards = target_ > x ? kFacingRight : kFacingLeft;
    phase_ = towards == facing_ ? walkPhase : turnPhase;
  }
  return true;
}

// Walking there: arrived when within 8 pixels, reached or passed.
bool BattingScene::WalkToFielder(int exchangePhase) {
  saverhost::ActorSlot& b = mutableSlot(kBatterSlot);
  if (saverhost::Arrive(b.x, facing_ == kFacingRight ? target_ - 7 : target_ + 7, facing_ == kFacingRight ? 1 : -1)) {
    phase_ = exchangePhase;
    return true;
  }
  if (Done(kBatterSlot)) Walk();
  return false;
}

// The exchange: the fielder's figure is part of the exchange's frames, drawn
// where she stands, so her slot is freed and the batter's first exchange
// frame drawn at once in her place.
void BattingScene::Exchange(int fielderSlot, int fielder, int partnerPhase, int nextPhase) {
  SetPosition(kBatterSlot, slot(fielderSlot).x - kCatcherX, BatterY());
  facing_ = kFacingRight;
  Give(kBatterSlot, fielder == kFielderA ? ScriptId::ExchangeA : ScriptId::ExchangeB);
  FreeSlot(fielderSlot);
  phase_ = nextPhase;
  StepActor(kBatterSlot);
  SetPartner(partnerPhase);
}

// The catcher comes out again beside the batter and walks off to the right.
void BattingScene::SeeOff(int fielderSlot, int partnerPhase) {
  const saverhost::ActorSlot& b = slot(kBatterSlot);
  Put(fielderSlot, b.x + kBatterWidth, BatterY() + 64, FielderScript(ScriptId::WalkOffA, who_[fielderSlot - 1]));
  Give(kBatterSlot, ScriptId::Rest);
  phase_ = kPhaseRest;
  SetPartner(partnerPhase);
}

bool BattingScene::MainStep() {
  saverhost::ActorSlot& batter = mutableSlot(kBatterSlot);
  switch (phase_) {
    case kPhaseCross:
      if (!Done(kBatterSlot)) return false;
      if (--cycles_ > 0) {
        Walk();
        return false;
      }
      Turn();
      phase_ = kPhaseTurned;
      return true;
    case kPhaseTurned:
      if (!Done(kBatterSlot)) return false;
      Walk();
      --passes_;
      cycles_ = (back_.stride - kBatterWidth) / 64;
      phase_ = passes_ > 0 ? kPhaseCross : kPhaseSwing;
      if (!partnerStarted_) {  // the fielders come out after her first turn
        partnerStarted_ = true;
        SetPartner(kPartnerStart);
      }
      return true;
    case kPhaseSwing:
    case kPhaseSwing2:
      if (!Done(kBatterSlot)) return false;
      if (phase_ == kPhaseSwing) {
        Give(kBatterSlot, facing_ == kFacingRight ? ScriptId::SwingRight1 : ScriptId::SwingLeft1);
      } else {
        Give(kBatterSlot, facing_ == kFacingRight ? ScriptId::SwingRight2 : ScriptId::SwingLeft2);
      }
      phase_ = phase_ == kPhaseSwing ? kPhaseHit : kPhaseHit2;
      return true;
    case kPhaseHit:
    case kPhaseHit2:
      if (!Done(kBatterSlot)) return false;
      StartBall();
      phase_ = phase_ == kPhaseHit ? kPhaseBallUp : kPhaseBallUp2;
      return true;
    case kPhaseBallUp:
      return BallUp(kPartnerCaught, kPhaseWalkOn);
    case kPhaseBallUp2:
      return BallUp(kPartnerCaught2, kPhaseWalkOn2);
    case kPhaseWalkOn:
    case kPhaseWalkOn2:
      if (!Done(kBatterSlot)) return false;
      Walk();
      ChooseSpot();
      phase_ = phase_ == kPhaseWalkOn ? kPhaseToSpot : kPhaseToSpot2;
      return true;
    case kPhaseToSpot:
    case kPhaseToSpot2:
      if (!Done(kBatterSlot)) return false;
      if (!AtSpot()) {
        Walk();
        return false;
      }
      Turn();
      phase_ = phase_ == kPhaseToSpot ? kPhaseSwing : kPhaseSwing2;
      return true;
    case kPhaseToFirst:
      return ToFielder(kFirstFielderSlot, kPhaseTurnToFirst, kPhaseWalkToFirst, kPhaseExchangeFirst);
    case kPhaseToSecond:
      return ToFielder(kSecondFielderSlot, kPhaseTurnToSecond, kPhaseWalkToSecond, kPhaseExchangeSecond);
    case kPhaseTurnToFirst:
    case kPhaseTurnToSecond:
      if (!Done(kBatterSlot)) return false;
      Turn();
      phase_ = phase_ == kPhaseTurnToFirst ? kPhaseWalkToFirst : kPhaseWalkToSecond;
      return true;
    case kPhaseWalkToFirst:
      return WalkToFielder(kPhaseExchangeFirst);
    case kPhaseWalkToSecond:
      return WalkToFielder(kPhaseExchangeSecond);
    case kPhaseExchangeFirst:
      Exchange(kFirstFielderSlot, firstCatcher_, kPartnerFirstOff, kPhaseSeeFirstOff);
      return true;
    case kPhaseExchangeSecond:
      Exchange(kSecondFielderSlot, firstCatcher_ == kFielderA ? kFielderB : kFielderA, kPartnerSecondOff, kPhaseSeeSecondOff);
      return true;
    case kPhaseSeeFirstOff:
      if (!Done(kBatterSlot)) return false;
      SeeOff(kFirstFielderSlot, kPartnerFirstOff);
      return true;
    case kPhaseSeeSecondOff:
      if (!Done(kBatterSlot)) return false;
      SeeOff(kSecondFielderSlot, kPartnerSecondOff);
      return true;
    case kPhaseLeave: {
      const bool right = facing_ == kFacingRight;
      if ((right && batter.x >= back_.stride) || (!right && batter.x < -kBatterWidth + 1)) {
        phase_ = kPhaseReenter;
        return true;
      }
      if (Done(kBatterSlot)) Walk();
      return false;
    }
    case kPhaseReenter:
      // Back in from the side she left towards, walking the other way.
      if (facing_ == kFacingRight) {
        facing_ = kFacingLeft;
        batter.x = back_.stride;
      } else {
        facing_ = kFacingRight;
        batter.x = -kBatterWidth;
      }
      Walk();
      passes_ = 4;
      cycles_ = back_.stride / 64;
      partner_ = kPartnerStart;
      partnerStarted_ = false;
      phase_ = kPhaseCross;
      return true;
    default:
      return false;
  }
}

// --- the fielders ---

// Both run the batter's way from beyond the edge, at random heights in two
// bands: the one in the lower band further out, and started a cycle later.
void BattingScene::StartFielders() {
  const int w = back_.stride;
  firstCatcher_ = -1;
  who_ = {kFielderA, kFielderB};
  const bool right = facing_ == kFacingRight;
  const bool aLower = NextRandom(100) % 2 == 0;
  std::array<int32_t, 2> y{};
  y[kFielderA] = (aLower ? kLowerBand : 8) + static_cast<int32_t>(NextRandom(80));
  y[kFielderB] = (aLower ? 8 : kLowerBand) + static_cast<int32_t>(NextRandom(80));
  started_ = y[0] >= kLowerBand ? kSecondFielderSlot : kFirstFielderSlot;
  for (int i = 0; i < 2; ++i) {
    const int s = kFirstFielderSlot + i;
    fielderFacing_[i] = facing_;
    counter_[i] = w / 16 + 5;
    int32_t x = right ? -kFielderStart : w + kFielderStart;
    if (s != started_) {
      x += right ? -kFielderStart : kFielderStart;
      counter_[i] += 6;
    }
    SetupSlot(s, Script(FielderScript(ScriptId::RunARight, who_[i], fielderFacing_[i])));
    SetPosition(s, x, y[i]);
    if (s == started_) StartSlot(s);
  }
}

// One run cycle has ended: count down, and at 0 turn at the screen's edge.
void BattingScene::RunCycle(int s, bool fast) {
  const int i = s - kFirstFielderSlot, w = back_.stride;
  if (--counter_[i] <= 0) {
    fielderFacing_[i] = fielderFacing_[i] == kFacingRight ? kFacingLeft : kFacingRight;
    mutableSlot(s).x = fielderFacing_[i] == kFacingLeft ? w - kFielderSize : 0;
    counter_[i] = (w - kFielderSize) / (fast ? 32 : 16);
  }
  Give(s, FielderScript(fast ? ScriptId::FastARight : ScriptId::RunARight, who_[i], fielderFacing_[i]));
}

// A fielder whose catching area the ball is in catches it; the other looks.
bool BattingScene::TryCatch(int s, int nextPartner) {
  if (slot(kBallSlot).state != saverhost::kSlotRunning || BallGone()) return false;
  const saverhost::ActorSlot &ball = slot(kBallSlot), &f = slot(s);
  if (!Catches(ball.x, ball.y, f.x, f.y)) return false;
  const int i = s - kFirstFielderSlot;
  Give(s, FielderScript(ScriptId::CatchARight, who_[i], fielderFacing_[i]));
  // Into her mitt: gone from the air at once (a stopped slot would keep its
  // erased frame as its own until it is set up again).
  TakeOff(kBallSlot);
  catcher_ = s;
  if (firstCatcher_ < 0) firstCatcher_ = who_[i];
  partner_ = nextPartner;
  return true;
}

// The catcher comes down towards the batter, 64 pixels a cycle.
bool BattingScene::ComeDown(int stand) {
  if (!Done(catcher_)) return false;
  if (descent_ <= 0) {
    partner_ = stand;
    return true;
  }
  --descent_;
  Give(catcher_, FielderScript(ScriptId::DescendA, who_[catcher_ - kFirstFielderSlot]));
  return false;
}

// And lands beside her, 64 below her top, with the ball held up.
bool BattingScene::Stand(int next) {
  SetPosition(catcher_, slot(catcher_).x, BatterY() + 64);
  Give(catcher_, FielderScript(ScriptId::StandA, who_[catcher_ - kFirstFielderSlot]));
  partner_ = next;
  return true;
}

// Walking off to the right until out of sight.
bool BattingScene::WalkOff(int s, int nextMain, int nextPartner) {
  if (phase_ != kPhaseRest) return false;
  if (slot(s).x >= back_.stride) {
    FreeSlot(s);  // out of sight
    partner_ = nextPartner;
    SetMain(nextMain);
    return true;
  }
  if (Done(s)) RestartSlot(s);
  return false;
}

bool BattingScene::PartnerStep() {
  switch (partner_) {
    case kPartnerStart:
      if (!partnerStarted_) return false;
      StartFielders();
      partner_ = kPartnerSecondRunner;
      return true;
    case kPartnerSecondRunner: {
      if (!Done(started_)) return false;
      RunCycle(started_, false);
      const int other = started_ == kFirstFielderSlot ? kSecondFielderSlot : kFirstFielderSlot;
      ++counter_[other - kFirstFielderSlot];
      StartSlot(other);
      partner_ = kPartnerField;
      return true;
    }
    case kPartnerField:
      // Fielder A is tested first: a ball in both areas is hers.
      if (phase_ == kPhaseBallUp) {
        const int a = who_[0] == kFielderA ? kFirstFielderSlot : kSecondFielderSlot;
        for (int s : {a, a == kFirstFielderSlot ? kSecondFielderSlot : kFirstFielderSlot})
          if (TryCatch(s, kPartnerCaught)) {
            const int other = s == kFirstFielderSlot ? kSecondFielderSlot : kFirstFielderSlot;
            Give(other, FielderScript(ScriptId::LookARight, who_[other - 1], fielderFacing_[other - 1]));
            descent_ = DescentCycles(slot(s).y, BatterY());
            return true;
          }
      }
      for (int s : {kFirstFielderSlot, kSecondFielderSlot})
        if (Done(s)) RunCycle(s, false);
      return false;
    case kPartnerCaught:
    case kPartnerCaught + 1:
      return ComeDown(kPartnerStand);
    case kPartnerCaught2:
    case kPartnerCaught2 + 1:
      return ComeDown(kPartnerStand2);
    case kPartnerStand:
      return Stand(kPartnerSwap);
    case kPartnerStand2:
      return Stand(kPartnerBothCaught);
    case kPartnerSwap:
      if (!Done(kFirstFielderSlot) || !Done(kSecondFielderSlot)) return false;
      // The catcher into slot 1, holding the ball up; the other runs fast.
      if (catcher_ == kSecondFielderSlot) {
        SwapSlots(kFirstFielderSlot, kSecondFielderSlot);
        std::swap(who_[0], who_[1]);
        std::swap(fielderFacing_[0], fielderFacing_[1]);
        std::swap(counter_[0], counter_[1]);
      }
      Give(kFirstFielderSlot, FielderScript(ScriptId::HoldA, who_[0]));
      counter_[1] = (back_.stride - kFielderSize) / 32;
      Give(kSecondFielderSlot, FielderScript(ScriptId::FastARight, who_[1], fielderFacing_[1]));
      partner_ = kPartnerFast;
      SetMain(kPhaseWalkOn2);
      return true;
    case kPartnerFast:
      if (phase_ == kPhaseBallUp2 && TryCatch(kSecondFielderSlot, kPartnerCaught2)) {
        descent_ = DescentCycles(slot(kSecondFielderSlot).y, BatterY());
        return true;
      }
      if (Done(kSecondFielderSlot)) RunCycle(kSecondFielderSlot, true);
      return false;
    case kPartnerBothCaught:
      if (!Done(kFirstFielderSlot) || !Done(kSecondFielderSlot)) return false;
      partner_ = kPartnerWaitFirst;
      SetMain(kPhaseToFirst);
      return true;
    case kPartnerFirstOff:
      return WalkOff(kFirstFielderSlot, kPhaseToSecond, kPartnerWaitSecond);
    case kPartnerSecondOff:
      return WalkOff(kSecondFielderSlot, kPhaseLeave, kPartnerWaitLeave);
    default:
      return false;
  }
}

void BattingScene::AfterStepPreview(int) {
  if (phase_ != kPhaseSetUp) return;
  std::array<uint8_t, 1024> picture{};
  if (!LoadSheets(kPreviewPicture, kPreviewMask, picture.data(), palette_.data())) return;
  SetPatterns(kPatterns);
  Put(kBatterSlot, 0, 0, ScriptId::Preview);
  display_.SetPalette(palette_.data());
  phase_ = kPhaseCross;
}

saverhost::SaverInfo BattingSaverInfo() {
  return saverhost::SceneSaverInfo<BattingScene>("batting", 20, "ユボ打つ！！ Version 1.0");
}

}  // namespace batting
