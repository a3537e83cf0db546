#include "scenes/kindness/kindness_scene.h"

#include <algorithm>
#include <cstring>

#include "platform/resources.h"

namespace kindness {
namespace {

constexpr int kRightOffScreen = -232;  // a rightward car is still off the screen at or left of this
constexpr int kRightEnd = 116;         // ... and leaves at W + this
constexpr int kLeftEnd = -348;         // a leftward car leaves at or left of this
constexpr int kClearRight = 234;       // a rightward car has passed her at her x + this
constexpr int kClearLeft = 288;        // a leftward car has passed her when its x + this is at most hers
constexpr int kScrollStep = 2;         // pixels the pan moves a step
constexpr uint32_t kScrollStepMs = 5;  // every step of the pan lasts at least this

// True once `value`, moving in `direction`, has reached or passed `stop`;
// it is then put on the stop.
bool Arrive(int32_t& value, int32_t stop, int direction) {
  const bool arrived = direction > 0 ? value >= stop : direction < 0 ? value <= stop : value == stop;
  if (arrived) value = stop;
  return arrived;
}

}  // namespace

KindnessScene::KindnessScene(platform::Platform& platform, platform::WindowId window)
    : Scene(platform, window, SceneConfig()), timers_(platform.clock()) {}

void KindnessScene::Paint(const platform::PaintSession& session) {
  // While the street pans the window shows the clean layer that moves.
  display_.PaintCanvas(session, showClean_ ? background_ : back_);
}

// The street under everything: the same in every column, so that panning it
// sideways changes nothing but the crossing and the kerb.
void KindnessScene::LayStreet(formats::Canvas& canvas) {
  for (int y = 0; y < canvas.height; ++y)
    std::memset(formats::PixelAddress(canvas, 0, y), StreetColour(y, m_ + 128, 2 * n_), canvas.stride);
}

void KindnessScene::DrawCrossing(formats::Canvas& canvas, int cx) {
  const saverhost::Pattern& p = kPatterns[kFrameCrossing];
  for (int i = 0; i < n_; ++i)
    display_.Blit(saverhost::kBlitCopy, p.sx, p.sy, p.width, p.height, &sprites_, cx, m_ + 128 + 256 * i, &canvas, nullptr);
}

// The piece of pavement where she waits.
void KindnessScene::DrawKerb(formats::Canvas& canvas, int cx) {
  display_.Blit(saverhost::kBlitCopy, kKerbSheetX, kKerbSheetY, kKerbWidth, kKerbHeight, &sprites_, cx + 96, m_, &canvas, nullptr);
}

// A frame drawn into the clean layer, so that it stays when actors pass.
void KindnessScene::StampFrame(int pattern, int x, int y) {
  Clipped c = ClipToCanvas(pattern, x, y);
  display_.Blit(saverhost::kBlitKeyed, c.sx, c.sy, c.width, c.height, &sprites_, c.dx, c.dy, &background_, nullptr);
}

bool KindnessScene::StartFull() {
  if (!LoadSheets(kScenePicture, kSceneMask, palette_.data())) return false;
  SetPatterns(kPatterns);
  const int h = back_.height;
  n_ = std::clamp((h - 216) / 256, 1, 2);
  m_ = ((h - 216) % 256) / 2;
  cx_ = 184;
  // The street, the crossing and the kerb where she waits, on both canvases
  // (the kerb also in this first view, so that every crossing looks alike).
  for (formats::Canvas* c : {&back_, &background_}) {
    LayStreet(*c);
    DrawCrossing(*c, cx_);
    DrawKerb(*c, cx_);
  }
  Show(heroine_, ScriptId::Waiting, cx_ + 96, m_);
  StartTraffic();
  FadeToPalette(palette_, kEndArtColour);
  state_ = kCompanionEnters;
  platform_.windows().Invalidate(window_);
  return true;
}

void KindnessScene::Give(int s, ScriptId script) {
  SetScript(s, Script(script));
  StartSlot(s);
}

// An actor gets a script at a place; the frame it had is still taken off
// where it was drawn.
void KindnessScene::Show(int s, ScriptId script, int x, int y) {
  SetScript(s, Script(script));
  SetPosition(s, x, y);
  StartSlot(s);
}

// Two actors change slots, and with them who is drawn over whom.
void KindnessScene::SwapRoles(int a, int b) {
  SwapSlots(a, b);
  auto swapIn = [&](int& role) { role = role == a ? b : role == b ? a : role; };
  swapIn(heroine_);
  swapIn(companion_);
  for (int& c : carSlot_) swapIn(c);
}

// --- traffic ---

void KindnessScene::NewCar(int lane, int x, bool firstPass) {
  Car& c = cars_[lane];
  c.leftward = lane >= n_;
  c.kind = static_cast<int>(NextRandom(kCarKinds));
  // Rightward cars always go at n times their speed, leftward ones from their second pass on.
  c.speed = kBaseSpeed[c.kind] * (c.leftward && firstPass ? 1 : n_);
  const int s = carSlot_[lane];
  SetupSlot(s, CarScript(c.kind, c.leftward ? 1 : 0));
  SetPosition(s, x, LaneY(lane));
  StartSlot(s);
}

void KindnessScene::StartTraffic() {
  stopped_ = false;
  const int w = back_.stride;
  for (int i = 0; i < 2 * n_; ++i) NewCar(i, i < n_ ? -232 * (i + 1) : w + 232 * (i - n_ + 1), true);
}

// Traffic stops: cars that have not come on the screen yet are taken off at
// once (otherwise the street would wait for them to cross it all); the others
// drive on out of the picture.
void KindnessScene::StopTraffic() {
  stopped_ = true;
  const int w = back_.stride;
  for (int i = 0; i < 2 * n_; ++i) {
    const auto& s = slot(carSlot_[i]);
    if (s.state == saverhost::kSlotFree) continue;
    if (cars_[i].leftward ? s.x >= w : s.x <= kRightOffScreen) FreeSlot(carSlot_[i]);
  }
}

// A car's step. The lane she faces reports whether it is clear; a car still
// off the screen holds back while its lane, or the lane she has just
// crossed, is being crossed. A car still off the screen leaves the lane clear
// in either direction: a rightward car held back on the left no longer keeps
// her waiting for a car that waits for her.
void KindnessScene::Traffic(int lane) {
  const int s = carSlot_[lane], w = back_.stride;
  const Car& c = cars_[lane];
  const bool faced = lane == lane_;
  const bool held = crossing_ && (lane == lane_ || lane == lane_ - 1);
  int x = slot(s).x;
  if (!c.leftward) {
    if (x <= kRightOffScreen) {
      if (faced) clear_ = true;
      if (!held) x += c.speed;
    } else if (x < w + kRightEnd) {
      x += c.speed;
      if (faced) clear_ = x >= HeroX() + kClearRight;
    }
    SetPosition(s, x, slot(s).y);
    if (x < w + kRightEnd) return;
  } else {
    if (x >= w) {
      if (faced) clear_ = true;
      if (!held) x -= c.speed;
    } else if (x > kLeftEnd) {
      x -= c.speed;
      if (faced) clear_ = x + kClearLeft <= HeroX();
    }
    SetPosition(s, x, slot(s).y);
    if (x > kLeftEnd) return;
  }
  // Out at the far edge: a new car comes, or, once traffic has stopped, none.
  if (stopped_) {
    FreeSlot(s);
  } else {
    NewCar(lane, c.leftward ? w + 348 : -348, false);
  }
}

// --- the main sequence ---

void KindnessScene::AfterStep(int s) {
  if (ended_) return;
  for (int i = 0; i < 2 * n_; ++i)
    if (s == carSlot_[i]) {
      Traffic(i);
      return;
    }
  if (s == heroine_ || s == companion_) Sequence(s);
}

void KindnessScene::Sequence(int s) {
  const int her = heroine_, kid = companion_;
  const bool herStep = s == her, kidStep = s == kid;
  const auto& h = slot(her);
  switch (state_) {
    case kCompanionEnters:
      Show(kid, ScriptId::CompanionWalk, -178, m_ - 6);
      state_ = kCompanionWalksIn;
      return;
    case kCompanionWalksIn: {
      if (!kidStep) return;
      int32_t x = slot(kid).x + 2;
      const bool there = Arrive(x, 0, 1);
      SetPosition(kid, x, slot(kid).y);
      if (!there) return;
      Give(kid, ScriptId::Worried);
      state_ = kCompanionLooks;
      return;
    }
    case kCompanionLooks:
      // She looks at the traffic; then she passes behind the heroine.
      if (!kidStep || slot(kid).script.data() != Script(ScriptId::Worried).data() || slot(kid).position < kWorriedTurnPosition) return;
      SwapRoles(her, kid);
      Give(companion_, ScriptId::CompanionWalk);
      state_ = kCompanionWalksOn;
      return;
    case kCompanionWalksOn: {
      if (!kidStep) return;
      int32_t x = slot(kid).x;
      x += x < h.x ? 2 : 1;
      const bool there = Arrive(x, h.x + kCompanionBeside, 1);
      SetPosition(kid, x, slot(kid).y);
      if (!there) return;
      SwapRoles(her, kid);
      state_ = kCompanionBows;
      return;
    }
    case kCompanionBows: {
      const int x = slot(kid).x, y = slot(kid).y + 6;
      Show(kid, ScriptId::Lowering, x, y);
      StampFrame(kFrameLowering, x, y);
      timers_.StartTimer(1000, 0);
      state_ = kHeroineAnswers;
      return;
    }
    case kHeroineAnswers:
      if (!TimerDone()) return;
      Give(her, ScriptId::Answer);
      state_ = kTakingHands;
      return;
    case kTakingHands: {
      if (!herStep || h.script.data() != Script(ScriptId::Answer).data() || h.position < kAnswerPosition) return;
      // Her pose goes into the clean layer with the companion's; the pair is
      // one actor from now on. The kerb piece goes over both at once: left
      // there, the two would stay standing at the kerb while they cross.
      StampFrame(h.pattern, h.x, h.y);
      DrawKerb(background_, cx_);
      DrawKerb(back_, cx_);
      InvalidateArea(cx_ + 96, m_, kKerbWidth + kCompanionBeside, kKerbHeight + 6);
      FreeSlot(kid);
      Give(her, ScriptId::HandInHand);
      DrawPattern(her, kFrameHandInHand, saverhost::kBlitKeyed);
      crossing_ = true;
      timers_.StartTimer(1000, 0);
      state_ = kTookHands;
      return;
    }
    case kTookHands:
      if (!TimerDone()) return;
      lane_ = 0;
      state_ = kLookingAtLane;
      return;
    case kLookingAtLane:
      Give(her, ScriptId::Looking);
      ClearRestarted(her);
      clear_ = false;
      state_ = kWaitingForLane;
      return;
    case kWaitingForLane:
      // Once they have looked both ways and the lane is clear.
      if (!herStep || !clear_ || !Restarted(her)) return;
      Give(her, ScriptId::SteppingOut);
      timers_.StartTimer(1000, 0);
      state_ = kSteppingOut;
      return;
    case kSteppingOut:
      if (!TimerDone()) return;
      Give(her, ScriptId::WalkingDown);
      walkSteps_ = 0;
      state_ = kCrossingLane;
      return;
    case kCrossingLane:
    case kWalkingToFarSide: {
      if (!herStep || ++walkSteps_ % 2 != 0) return;
      const bool far = state_ == kWalkingToFarSide;
      int32_t y = h.y + 1;
      const bool there = Arrive(y, far ? FarSideY() : m_ + 128 * (lane_ + 1), 1);
      SetPosition(her, h.x, y);
      if (!there) return;
      if (far) {
        state_ = kLettingGo;
        return;
      }
      // Across this lane: from now on she is in front of its traffic.
      SwapRoles(her, carSlot_[lane_]);
      ++lane_;
      state_ = lane_ < 2 * n_ ? kLookingAtLane : kWalkingToFarSide;
      return;
    }
    case kLettingGo:
      crossing_ = false;  // the road is crossed: held cars may come
      Give(her, ScriptId::HandInHand);
      timers_.StartTimer(1000, 0);
      state_ = kWaving;
      return;
    case kWaving:
      if (!TimerDone()) return;
      Give(her, ScriptId::Waving);
      timers_.StartTimer(1500, 0);
      state_ = kStanding;
      return;
    case kStanding:
      if (!TimerDone()) return;
      Give(her, ScriptId::Standing);
      Show(kid, ScriptId::Thanks, h.x + kCompanionBeside, h.y);
      timers_.StartTimer(1000, 0);
      state_ = kCompanionThanks;
      return;
    case kCompanionThanks:
      if (!TimerDone()) return;
      Give(kid, ScriptId::WalkingOff);
      state_ = kCompanionLeaves;
      return;
    case kCompanionLeaves:
      if (!kidStep) return;
      SetPosition(kid, slot(kid).x + 1, slot(kid).y);
      if (slot(kid).x <= back_.stride) return;
      StopSlot(kid);
      StopTraffic();
      state_ = kTrafficEnding;
      return;
    case kTrafficEnding: {
      if (!herStep) return;
      for (int i = 0; i < 2 * n_; ++i)
        if (slot(carSlot_[i]).state != saverhost::kSlotFree) return;
      // She stays on the far side of this street as it pans away.
      StampFrame(h.pattern, h.x, h.y);
      DrawKerb(background_, cx_);
      newCx_ = 2 * ((80 + static_cast<int>(NextRandom(static_cast<uint32_t>(back_.stride - 432))) + 2) / 2);
      scrollSteps_ = (back_.stride + cx_ - newCx_) / kScrollStep;
      // The back canvas holds the view the pan ends on.
      LayStreet(back_);
      DrawKerb(back_, newCx_);
      DrawCrossing(back_, newCx_);
      state_ = kScrolling;
      Scroll();
      return;
    }
    default:
      return;
  }
}

// The pan: step by step the clean layer moves two columns to the left and
// the columns of the new view come in on the right; every step is shown and
// handles one waiting message. A quit message ends the pan at once and is
// posted again for the main loop; so does the window's going.
void KindnessScene::Scroll() {
  auto& w = platform_.windows();
  auto& clock = platform_.clock();
  const int width = back_.stride, height = back_.height;
  showClean_ = true;
  scrollDone_ = 0;
  for (int j = 1; j <= scrollSteps_; ++j) {
    const uint32_t start = clock.NowMs();
    const int from = width - kScrollStep - kScrollStep * (scrollSteps_ - j);  // column of the new view coming in
    for (int y = 0; y < height; ++y) {
      uint8_t* row = formats::PixelAddress(background_, 0, y);
      std::memmove(row, row + kScrollStep, width - kScrollStep);
      for (int k = 0; k < kScrollStep; ++k)
        row[width - kScrollStep + k] = from + k >= 0 ? *formats::PixelAddress(back_, from + k, y) : StreetColour(y, m_ + 128, 2 * n_);
    }
    scrollDone_ = j;
    w.Invalidate(window_);
    w.Update(window_);
    platform::Message msg;
    if (w.Peek(msg, true)) {
      if (msg.type == platform::MsgType::Quit) {
        w.PostQuit(static_cast<int>(msg.wparam));
        ended_ = true;
        return;
      }
      w.Dispatch(msg);
    }
    if (!w.Exists(window_)) {
      ended_ = true;
      return;
    }
    const uint32_t spent = clock.NowMs() - start;
    if (spent < kScrollStepMs) clock.Sleep(kScrollStepMs - spent);
  }
  showClean_ = false;
  NewView();
}

// The new crossing: the back canvas shows the view the pan ended on, she
// waits at its kerb, the traffic starts again.
void KindnessScene::NewView() {
  cx_ = newCx_;
  LayStreet(back_);
  DrawKerb(back_, cx_);
  DrawCrossing(back_, cx_);
  DrawCrossing(background_, cx_);
  // Everyone back in the slots a cycle starts with.
  if (heroine_ != 0) SwapRoles(heroine_, 0);
  companion_ = 1;
  for (int i = 0; i < 4; ++i) carSlot_[i] = 2 + i;
  Show(heroine_, ScriptId::Waiting, cx_ + 96, m_);
  DrawPattern(heroine_, kFrameWaiting, saverhost::kBlitKeyed);
  lane_ = 0;
  clear_ = crossing_ = false;
  StartTraffic();
  platform_.windows().Invalidate(window_);
  ++cycles_;
  state_ = kCompanionEnters;
}

// --- the preview ---

bool KindnessScene::StartPreview() {
  auto sheet = platform::FindResource(platform::ResourceKind::Picture, kPreviewPicture);
  if (!sheet || !display_.DecodePicture(*sheet, sprites_, palette_.data(), 0, 0)) return false;
  SetPatterns(kPreviewPatterns);
  Show(0, ScriptId::Preview, 46, 22);
  display_.SetPalette(palette_.data());
  platform_.windows().Invalidate(window_);
  return true;
}

std::unique_ptr<saverhost::Scene> MakeKindnessScene(platform::Platform& platform, platform::WindowId window) {
  return std::make_unique<KindnessScene>(platform, window);
}

saverhost::SaverInfo KindnessSaverInfo() {
  saverhost::SaverInfo info;
  info.name = "kindness";
  info.tickPeriodMs = 20;
  info.aboutTitle = "クエンダは親切 Version 1.0";
  info.makeScene = MakeKindnessScene;
  return info;
}

}  // namespace kindness
