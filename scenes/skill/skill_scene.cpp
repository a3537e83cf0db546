#include "scenes/skill/skill_scene.h"

#include <algorithm>
#include <cstdlib>

#include "saverhost/arrive.h"

namespace skill {
namespace {

// Every stop of the scene is "reached or passed", and the actor is then put
// on it exactly (Arrive): the steps of 4, 8 and 16 pixels miss most stops
// (at 640 x 480 the drop from 140 misses the floor at 448, the first apex
// 99 lies off the hop's steps from 68, the roll from 69 never meets -32; at
// 900 wide the walks miss 772, 272 and 900), and a stop tested for equality
// would let the ball fall, hop or roll on for ever, or the player walk off
// for good.
using saverhost::Arrive;

constexpr int kBallStep = 8;      // the ball's flight, and the player's jump, per drawn frame
constexpr int kDropStep = 16;     // the ball out of the net
constexpr int kHopStep = 4;       // along a hop, and rolling away
constexpr int kFallStep = 8;      // the player and the hoop coming down
constexpr int kRollHeight = 20;   // the ball's last little hop as it rolls off
constexpr int kRolledOff = -32;   // the ball is out of sight to the left
constexpr int kWalkedOff = -128;  // so is the player

}  // namespace

uint32_t ArcFactor(uint32_t dx, uint32_t dy) {
  dx &= 0xFFFF;
  dy &= 0xFFFF;
  if (dx == 0) return 0;  // never asked for: every arc has a length
  const uint32_t q = dy * 10000u / (dx * dx);
  return q == 0 && dy != 0 ? 1 : q;
}

uint32_t ArcOffset(uint32_t k, uint32_t x) { return x * x * k / 10000u; }

SkillScene::SkillScene(platform::Platform& platform, platform::WindowId window) : Scene(platform, window, SceneConfig()) {}

bool SkillScene::StartFull() {
  phase_ = kPhaseSetUp;
  Hook();
  return phase_ != kPhaseSetUp;
}

bool SkillScene::StartPreview() {
  phase_ = kPhaseSetUp;
  AfterStepPreview(0);
  return phase_ != kPhaseSetUp;
}

void SkillScene::ClearBackground() { std::fill(backgroundBits_.begin(), backgroundBits_.end(), 1); }

bool SkillScene::SetUp() {
  std::fill(backBits_.begin(), backBits_.end(), 1);
  ClearBackground();
  if (!LoadSheets(kScenePicture, kSceneMask, palette_.data())) return false;
  SetPatterns(kPatterns);
  // The hoop at rest is part of the background: whatever passes over it
  // gives it back when it is erased.
  Clipped c = ClipToCanvas(kFrameTargetRest, kTargetX, kTargetY);
  display_.Blit(saverhost::kBlitKeyed, c.sx, c.sy, c.width, c.height, &sprites_, c.dx, c.dy, &background_, nullptr);
  display_.Blit(saverhost::kBlitKeyed, c.sx, c.sy, c.width, c.height, &sprites_, c.dx, c.dy, &back_, nullptr);
  for (int s = 0; s < kSlotCount; ++s) FreeSlot(s);
  Put(kTargetSlot, kTargetX, kTargetY, ScriptId::TargetRest);
  Put(kPlayerSlot, back_.stride / 8 * 8 + 8, StandY(), ScriptId::WalkLeft);
  throws_ = 0;
  stamp_ = false;
  ballPhase_ = kBallIdle;
  display_.FadeTo(palette_.data(), 0, kFadeEntries);
  platform_.windows().Invalidate(window_);
  return true;
}


bool SkillScene::WalkTo(int s, int32_t stop, int direction) {
  if (Arrive(mutableSlot(s).x, stop, direction)) return true;
  // The walk scripts end after a few steps; they go on until the stop.
  if (Done(s)) RestartSlot(s);
  return false;
}

bool SkillScene::Drew(int s) const { return drew_[s]; }

// While the stamp is on, the hoop's frames go into the background as well,
// and the background is cleared before each of them is erased: it then holds
// the hoop alone, and whatever passes in front of the hoop gives it back.
void SkillScene::AfterDraw(int s, int, int mode, const Clipped& where) {
  drew_[s] = true;
  if (stamp_ && s == kTargetSlot && mode == saverhost::kBlitKeyed)
    display_.Blit(saverhost::kBlitKeyed, where.sx, where.sy, where.width, where.height, &sprites_, where.dx, where.dy, &background_,
                  nullptr);
  // She passes in front of the hoop, the ball in front of her.
  if (!preview_) RedrawOverlaps(s, &where);
}

void SkillScene::BeforeErase(int s) {
  NoteErase(s);
  if (stamp_ && s == kTargetSlot) ClearBackground();
}

void SkillScene::AfterStep(int s) {
  if (s == kBallSlot) {
    BallHook();
  } else if (s == kTargetSlot || s == kPlayerSlot) {
    Hook();
  }
  drew_[s] = false;
}

// The ball flies from (x, y) into the ring along the arc whose apex is there.
void SkillScene::StartThrow(int32_t x, int32_t y, int ballPhase) {
  arcX_ = x;
  arcY_ = y;
  arcFactor_ = ArcFactor(static_cast<uint32_t>(x - (kTargetX + kRingBallX)), static_cast<uint32_t>(y - (kTargetY + kRingBallY)));
  Put(kBallSlot, x, y, ScriptId::Spin);
  ballPhase_ = ballPhase;
}

void SkillScene::Hook() {
  saverhost::ActorSlot& player = mutableSlot(kPlayerSlot);
  saverhost::ActorSlot& target = mutableSlot(kTargetSlot);
  switch (phase_) {
    case kPhaseSetUp:
      if (!SetUp()) {
        Fail();
        return;
      }
      phase_ = kPhaseWalkIn;
      return;
    case kPhaseWalkIn:
      if (WalkTo(kPlayerSlot, FirstStop(), -1)) {
        Give(kPlayerSlot, ScriptId::Ready);
        phase_ = kPhaseReady;
      }
      return;
    case kPhaseReady:
      if (!Done(kPlayerSlot)) return;
      ++throws_;
      Give(kPlayerSlot, ScriptId::Throw);
      // The ball waits in her hands until she lets go of it.
      Put(kBallSlot, player.x, player.y, ScriptId::Pause);
      ballPhase_ = kBallRelease;
      phase_ = kPhaseWaitForBall;
      return;
    case kPhaseHit:
    case kPhaseLongHit:
      TakeOff(kBallSlot);
      ++phase_;
      [[fallthrough]];
    case kPhaseHit + 1:
    case kPhaseLongHit + 1:
      if (!Done(kTargetSlot)) return;
      Give(kTargetSlot, ScriptId::TargetRest);
      Put(kBallSlot, kTargetX + kNetDropX, kTargetY + kNetDropY, ScriptId::Spin);
      ballPhase_ = phase_ == kPhaseHit + 1 ? kBallDrop : kBallLongDrop;
      phase_ = kPhaseWaitForBall;
      return;
    case kPhaseCaught:
      if (!Done(kPlayerSlot)) return;
      if (Choose(100) % 2 == 1 && throws_ < kMostThrows) {
        Give(kPlayerSlot, ScriptId::Ready);
        phase_ = kPhaseReady;
      } else {
        Give(kPlayerSlot, ScriptId::WalkRight);
        phase_ = kPhaseWalkRight;
      }
      return;
    case kPhaseWalkRight:
      if (WalkTo(kPlayerSlot, LongShotStop(), 1)) {
        Give(kPlayerSlot, ScriptId::LongShot);
        phase_ = kPhaseLongShot;
      }
      return;
    case kPhaseLongShot:
      if (!Done(kPlayerSlot)) return;
      StartThrow(player.x, player.y - 32, kBallLongFlight);
      Give(kPlayerSlot, ScriptId::ShotLand);
      phase_ = kPhaseWaitForBall;
      return;
    case kPhaseCaughtLong:
      if (!Done(kPlayerSlot)) return;
      Give(kPlayerSlot, ScriptId::WalkLeft);
      phase_ = kPhaseWalkLeft;
      return;
    case kPhaseWalkLeft:
      if (WalkTo(kPlayerSlot, TakeOffX(), -1)) {
        Give(kPlayerSlot, ScriptId::TakeOff);
        phase_ = kPhaseTakeOff;
      }
      return;
    case kPhaseTakeOff:
      if (!Done(kPlayerSlot)) return;
      arcX_ = player.x;
      arcY_ = player.y;
      arcFactor_ = ArcFactor(static_cast<uint32_t>(player.x - (kTargetX + kRingBallX)),
                             static_cast<uint32_t>(player.y - (kTargetY + kRingBallY)));
      Give(kPlayerSlot, ScriptId::Jump);
      phase_ = kPhaseJump;
      return;
    case kPhaseJump:
      // She flies along the arc whose apex is the ring, the ball up in her
      // hands where it goes through it.
      if (Drew(kPlayerSlot)) {
        player.x -= kBallStep;
        Arrive(player.x, kTargetX + kRingBallX, -1);
        player.y = static_cast<int32_t>(ArcOffset(arcFactor_, static_cast<uint32_t>(player.x - kTargetX - kRingBallX))) + kTargetY +
                   kRingBallY;
      }
      if (player.y <= kTargetY + kRingBallY) {
        SetPosition(kPlayerSlot, kTargetX + kHangX, kTargetY + kHangY);
        Give(kPlayerSlot, ScriptId::Hang);
        phase_ = kPhaseHang;
      }
      return;
    case kPhaseHang:
      if (!Done(kPlayerSlot)) return;
      // The climb frames show her and the hoop together.
      ClearBackground();
      TakeOff(kTargetSlot);
      SetPosition(kPlayerSlot, kTargetX, kTargetY);
      Give(kPlayerSlot, ScriptId::Climb);
      phase_ = kPhaseClimb;
      // Her first climbing frame at once, in the same tick as the hoop is
      // taken away, so that the hoop never vanishes from the screen.
      StepActor(kPlayerSlot);
      return;
    case kPhaseClimb:
      if (!Done(kPlayerSlot)) return;
      Put(kTargetSlot, kTargetX, kTargetY, ScriptId::TargetSwing);
      SetPosition(kPlayerSlot, kTargetX + kHoldX, kTargetY + kHoldY);
      Give(kPlayerSlot, ScriptId::Drop);
      stamp_ = true;
      Put(kBallSlot, kTargetX + kDunkDropX, kTargetY + kDunkDropY, ScriptId::Spin);
      ballPhase_ = kBallDunked;
      phase_ = kPhaseGiveWay;
      return;
    case kPhaseGiveWay:
      if (!Done(kTargetSlot)) return;
      // The stamp stays on while the hoop falls and lands: she comes down in
      // front of it, and erasing her must give back the hoop behind her.
      Give(kTargetSlot, ScriptId::TargetTumble);
      Give(kPlayerSlot, ScriptId::Falling);
      landed_[0] = landed_[1] = false;
      phase_ = kPhaseGiveWay + 1;
      return;
    case kPhaseGiveWay + 1: {
      // Both come down 8 pixels a frame: the hoop onto the floor 32 below
      // where she stands, she onto her feet.
      const int32_t stops[2] = {StandY() + 32, StandY()};
      const int slots[2] = {kTargetSlot, kPlayerSlot};
      for (int i = 0; i < 2; ++i) {
        if (landed_[i] || !Drew(slots[i])) continue;
        saverhost::ActorSlot& a = mutableSlot(slots[i]);
        a.y += kFallStep;
        landed_[i] = Arrive(a.y, stops[i], 1);
        if (landed_[i] && i == 1) Give(kPlayerSlot, ScriptId::Land);
      }
      if (Done(kTargetSlot)) Give(kTargetSlot, ScriptId::TargetFalling);
      if (landed_[0] && landed_[1]) phase_ = kPhaseGiveWay + 2;
      return;
    }
    case kPhaseGiveWay + 2:
      if (!Done(kPlayerSlot)) return;
      phase_ = kPhaseFallen;
      [[fallthrough]];
    case kPhaseFallen:
      target.x -= kFallenShift;
      Give(kTargetSlot, ScriptId::TargetFall);
      Give(kPlayerSlot, ScriptId::Sit);
      phase_ = kPhaseLying;
      return;
    case kPhaseLying:
      if (!Done(kTargetSlot)) return;
      Give(kTargetSlot, ScriptId::TargetLying);
      counter_ = 0;
      phase_ = kPhaseDazed;
      return;
    case kPhaseDazed:
      if (!Done(kPlayerSlot)) return;
      if (counter_ < 3) {
        ++counter_;
        Give(kPlayerSlot, ScriptId::Dazed);
        return;
      }
      stamp_ = false;
      Give(kPlayerSlot, ScriptId::Closing);
      phase_ = kPhaseGetUp;
      return;
    case kPhaseGetUp:
      if (!Done(kPlayerSlot)) return;
      Give(kPlayerSlot, ScriptId::Exit);
      phase_ = kPhaseExit;
      return;
    case kPhaseExit:
      if (WalkTo(kPlayerSlot, kWalkedOff, -1)) {
        ClearBackground();
        Give(kPlayerSlot, ScriptId::Pause);
        counter_ = 0;
        phase_ = kPhasePause;
      }
      return;
    case kPhasePause:
      if (++counter_ >= kPauseCalls) phase_ = kPhaseClearAway;
      return;
    case kPhaseClearAway:
      // She pushes the fallen hoop off to the right; it stays whole where
      // she passes in front of it.
      stamp_ = true;
      Give(kTargetSlot, ScriptId::TargetSlide);
      Give(kPlayerSlot, ScriptId::Push);
      phase_ = kPhaseClearedAway;
      return;
    case kPhaseClearedAway:
      if (WalkTo(kPlayerSlot, back_.stride, 1)) {
        stamp_ = false;
        display_.FadeTo(nullptr, 0, kFadeEntries);
        // A slot keeps running through the fade, so that the set-up runs
        // on its first step after it.
        RestartSlot(kPlayerSlot);
        phase_ = kPhaseSetUp;
        return;
      }
      if (Done(kTargetSlot)) RestartSlot(kTargetSlot);
      return;
    default:
      return;
  }
}

// The ball's hook: its flights, drops and hops. Positions change on the
// steps where its script draws a frame.
void SkillScene::BallHook() {
  saverhost::ActorSlot& ball = mutableSlot(kBallSlot);
  const bool drew = Drew(kBallSlot);
  switch (ballPhase_) {
    case kBallRelease:
      if (slot(kPlayerSlot).pattern == kFrameThrow + 1) StartThrow(slot(kPlayerSlot).x, slot(kPlayerSlot).y, kBallFlight);
      return;
    case kBallFlight:
    case kBallLongFlight:
      if (drew) {
        // Left along the arc, but not past the ring.
        ball.x -= kBallStep;
        const bool in = Arrive(ball.x, kTargetX + kRingBallX, -1);
        ball.y = static_cast<int32_t>(ArcOffset(arcFactor_, static_cast<uint32_t>(ball.x - kTargetX - kRingBallX))) + kTargetY +
                 kRingBallY;
        if (in) {
          Give(kTargetSlot, ScriptId::TargetHit);
          phase_ = ballPhase_ == kBallFlight ? kPhaseHit : kPhaseLongHit;
          ballPhase_ = kBallIn;
          return;
        }
      }
      break;
    case kBallIn:
    case kBallIdle:
      return;
    case kBallDrop:
    case kBallLongDrop:
      if (drew) {
        ball.y += kDropStep;
        if (Arrive(ball.y, BallFloor(), 1)) {
          StartHops();
          ++ballPhase_;
        }
      }
      break;
    case kBallDunked:
      if (drew) {
        ball.y += kFallStep;
        if (Arrive(ball.y, DunkFloor(), 1)) {
          // One last low hop as it rolls off to the left.
          hop_.endX = kRolledOff;
          hop_.endY = ball.y;
          hop_.direction = -1;
          hop_.apexX = (ball.x + kRolledOff) / 2;
          hop_.apexY = ball.y - kRollHeight;
          hop_.factor = ArcFactor(static_cast<uint32_t>(std::abs(ball.x - hop_.apexX)), kRollHeight);
          ballPhase_ = kBallRoll;
        }
      }
      break;
    case kBallRoll:
      if (drew && StepHalf()) {
        TakeOff(kBallSlot);
        ballPhase_ = kBallIdle;
        return;
      }
      break;
    default: {
      // The eight half-hops back to the player.
      const bool second = ballPhase_ >= kBallLongHops;
      if (!drew || !StepHalf()) break;
      if (half_ == 7) {
        Give(kPlayerSlot, ScriptId::Catch);
        TakeOff(kBallSlot);
        phase_ = second ? kPhaseCaughtLong : kPhaseCaught;
        ballPhase_ = kBallIdle;
        return;
      }
      ++half_;
      ++ballPhase_;
      if (half_ == 7) {
        StartHalf(catchX_, StandY() + 32, false);
      } else {
        StartHalf(hopStart_ + (half_ + 1) * hopHalf_, half_ % 2 ? BallFloor() : StandY(), half_ % 2 == 0);
      }
      break;
    }
  }
  // The spin ends after a turn; it goes on while the ball moves.
  if (Done(kBallSlot)) RestartSlot(kBallSlot);
}

// From where the ball landed it hops back to the player in four hops: the
// apexes d/2 apart (d a quarter of the way), the last half ending in her
// hands wherever the halves before it ended.
void SkillScene::StartHops() {
  hopStart_ = slot(kBallSlot).x;
  catchX_ = slot(kPlayerSlot).x;
  hopHalf_ = (catchX_ - hopStart_) / 4 / 2;
  half_ = 0;
  StartHalf(hopStart_ + hopHalf_, StandY(), true);
}

void SkillScene::StartHalf(int32_t endX, int32_t endY, bool rising) {
  const saverhost::ActorSlot& ball = slot(kBallSlot);
  hop_.endX = endX;
  hop_.endY = endY;
  hop_.direction = saverhost::Towards(ball.x, endX);
  hop_.apexX = rising ? endX : ball.x;
  hop_.apexY = rising ? endY : ball.y;
  hop_.factor = ArcFactor(static_cast<uint32_t>(std::abs(endX - ball.x)), static_cast<uint32_t>(std::abs(endY - ball.y)));
}

// One drawn step along the half: 4 pixels on, the height from the arc; true
// once the half's end is reached or passed (the ball is then on it).
bool SkillScene::StepHalf() {
  saverhost::ActorSlot& ball = mutableSlot(kBallSlot);
  ball.x += kHopStep * hop_.direction;
  if (Arrive(ball.x, hop_.endX, hop_.direction)) {
    ball.y = hop_.endY;
    return true;
  }
  ball.y = hop_.apexY + static_cast<int32_t>(ArcOffset(hop_.factor, static_cast<uint32_t>(std::abs(ball.x - hop_.apexX))));
  return false;
}

void SkillScene::AfterStepPreview(int) {
  if (phase_ != kPhaseSetUp) return;
  if (!LoadSheets(kPreviewPicture, kPreviewMask, palette_.data())) return;
  SetPatterns(kPatterns);
  Put(kTargetSlot, 0, 0, ScriptId::Preview);
  display_.SetPalette(palette_.data());
  phase_ = kPhaseWalkIn;
}

saverhost::SaverInfo SkillSaverInfo() {
  return saverhost::SceneSaverInfo<SkillScene>("skill", 20, "ドリヴァの実力 Version 1.0");
}

}  // namespace skill
