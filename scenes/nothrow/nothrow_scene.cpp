#include "scenes/nothrow/nothrow_scene.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "saverhost/system_archive.h"

namespace nothrow {

const int kJitter[36] = {-9, -4, -3, -3, -3, -2, -2, -2, -2, -1, -1, -1, -1, -1, 0, 0, 0, 0,
                         0,  0,  0,  1,  1,  1,  1,  1,  2,  2,  2,  2,  3,  3,  3,  4, 4, 5};

const ScriptId kIdleChoice[32] = {
    ScriptId::Fidget,     ScriptId::LookLeft,   ScriptId::Stand,      ScriptId::Stand,      ScriptId::Stand,     ScriptId::Yawn,
    ScriptId::Stand,      ScriptId::Stand,      ScriptId::LookRightA, ScriptId::Stand,      ScriptId::Stand,     ScriptId::Stand,
    ScriptId::LookRightB, ScriptId::Stand,      ScriptId::Stand,      ScriptId::RunnerMood, ScriptId::Stand,     ScriptId::Stand,
    ScriptId::Hum,        ScriptId::Stand,      ScriptId::LookRightA, ScriptId::Stand,      ScriptId::Stand,     ScriptId::Stand,
    ScriptId::LookRightB, ScriptId::Stand,      ScriptId::Stand,      ScriptId::PostThrow,  ScriptId::Stand,     ScriptId::Stand,
    ScriptId::Stand,      ScriptId::Stand,
};

int PickThrowThing(const std::function<bool(int)>& present, const std::function<uint32_t(uint32_t)>& next) {
  if (present(kFirstThingSlot)) return kFirstThingSlot;
  // Every try of one tick adds the same tick count, so the draws can cycle
  // without ever reaching a present thing: the tries are bounded.
  const int span = kLastThingSlot - kFirstThingSlot;  // slots 17 .. 44
  for (int i = 0; i < span; ++i) {
    const int s = kFirstThingSlot + 1 + static_cast<int>(next(span));
    if (present(s)) return s;
  }
  for (int s = kFirstThingSlot + 1; s <= kLastThingSlot; ++s)
    if (present(s)) return s;
  return -1;
}

namespace {

int Sign(int v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }

// Reached or passed `stop` going in `direction`; the value is then put on it.
bool Arrive(int& value, int stop, int direction) {
  const bool arrived = direction > 0 ? value >= stop : direction < 0 ? value <= stop : value == stop;
  if (arrived) value = stop;
  return arrived;
}

}  // namespace

NothrowScene::NothrowScene(platform::Platform& platform, platform::WindowId window) : Scene(platform, window, SceneConfig()) {
  if (!ready) return;
  archive_ = saverhost::OpenSystemArchive(platform_, kArchiveName);
  if (!archive_) ready = 0;
}

int NothrowScene::ThingsLeft() const {
  int n = 0;
  for (int s = kFirstThingSlot; s <= kLastThingSlot; ++s) n += Present(s);
  return n;
}

bool NothrowScene::LoadPicture(const std::string& name, formats::Canvas& canvas, uint8_t* palette, int x, int y) {
  std::vector<uint8_t> bytes;
  return archive_ && archive_->ReadEntry(name, bytes) && display_.DecodePicture(bytes, canvas, palette, x, y);
}

bool NothrowScene::StartFull() {
  if (!SetUp()) {
    Fail();
    return false;
  }
  return true;
}

bool NothrowScene::StartPreview() {
  if (!LoadPicture(kPreviewSheet, sprites_, palette_.data(), 0, 0)) {
    Fail();
    return false;
  }
  SetPatterns(kPatterns);
  const ScriptId figures[4] = {ScriptId::PreviewRoom, ScriptId::PreviewHeroine, ScriptId::PreviewRunner, ScriptId::PreviewCompanion};
  for (int s = 0; s < 4; ++s) {
    SetupSlot(s, Script(figures[s]));
    SetPosition(s, 0, 0);
    StartSlot(s);
  }
  display_.SetPalette(palette_.data());
  state_ = kStateIdle;
  return true;
}

int NothrowScene::DrifterY() {
  const int h = back_.height;
  return static_cast<int>(h <= 600 ? NextRandom(h - 96) : NextRandom(h / 2));
}

// State 0: the room in a look drawn at random, the actors in their places.
bool NothrowScene::SetUp() {
  state_ = kStateSetUp;
  for (int s = 0; s < kSlotCount; ++s) FreeSlot(s);
  std::fill(backBits_.begin(), backBits_.end(), kFill);
  std::fill(backgroundBits_.begin(), backgroundBits_.end(), kFill);
  const int w = back_.stride, h = back_.height;
  look_ = static_cast<int>(NextRandom(3));
  const BackgroundSize* size = &kBackgrounds[3];
  for (const BackgroundSize& b : kBackgrounds)
    if (w >= b.width && h >= b.height) {
      size = &b;
      break;
    }
  background_name_ = std::string(size->prefix) + kSetLetters[look_] + ".gp8";
  backgroundAt_ = {(w - size->width) / 2, (h - size->height) / 2};
  std::array<uint8_t, 1024> ignored{};
  if (!LoadPicture(background_name_, background_, ignored.data(), backgroundAt_.x, backgroundAt_.y) ||
      !LoadPicture(std::string("kuvo") + kSetLetters[look_] + ".gp8", sprites_, palette_.data(), 0, 0))
    return false;
  std::memcpy(backBits_.data(), backgroundBits_.data(), backBits_.size());
  SetPatterns(kPatterns);

  const ScriptId drifting[3] = {ScriptId::Drifter0, ScriptId::Drifter1, ScriptId::Drifter49};
  for (int i = 0; i < 3; ++i) {
    const int s = kDrifterSlots[i];
    SetupSlot(s, Script(drifting[i]));
    const int x = static_cast<int>(NextRandom(w));
    SetPosition(s, x, DrifterY());
    StartSlot(s);
  }
  SetupSlot(kHeroineSlot, Script(ScriptId::Stand));
  const int hx = 64 + static_cast<int>(NextRandom(w - 448));
  const int hy = (h - 256) / 3 + static_cast<int>(NextRandom((h - 256) / 3));
  SetPosition(kHeroineSlot, hx, hy);
  StartSlot(kHeroineSlot);
  fresh_ = true;
  PlaceThing(16, ThingFrame(16), 16, 16);
  PlaceThing(17, ThingFrame(17), 16, 80);
  int x = w - 80, y = 16;
  for (int s = 18; s <= kLastThingSlot; ++s) {
    PlaceThing(s, ThingFrame(s), x, y);
    y += 64;
    if (y > h - 128) {
      x -= 64;
      y = 16;
    }
  }
  SetupSlot(kFriendSlot, Script(ScriptId::CompanionIdle));
  SetPosition(kFriendSlot, 0, h - 160);
  StartSlot(kFriendSlot);
  SetupSlot(kWalkerSlot, Script(ScriptId::Walker));
  SetPosition(kWalkerSlot, w, static_cast<int>(NextRandom(h - 40)));
  StartSlot(kWalkerSlot);
  force_ = false;
  throwing_ = false;

  // Every actor steps once, drawing itself, with the scene's hook off.
  hookOff_ = true;
  for (int s = 0; s < kSlotCount; ++s)
    if (Present(s)) StepActor(s);
  hookOff_ = false;
  std::array<uint8_t, 1024> target = palette_;
  for (int i = 0; i < 256; ++i) std::swap(target[i * 4], target[i * 4 + 2]);
  display_.SetTargetPalette(target.data());
  display_.StartFade(0, kFadeEntries);
  platform_.windows().Invalidate(window_);
  state_ = kStateIdle;
  return true;
}

void NothrowScene::Give(int s, ScriptId script) {
  // A script that has just ended left the actor erased for this tick: its
  // last frame is drawn again, so that it does not blink between scripts.
  const bool ended = s == stepping_ && slot(s).state == saverhost::kSlotFree;
  SetScript(s, Script(script));
  StartSlot(s);
  if (ended) RedrawKeyed(s);
  if (s == kHeroineSlot) fresh_ = true;
}

void NothrowScene::InvalidateFrame(int s) {
  const saverhost::ActorSlot& a = slot(s);
  if (a.pattern == config_.noPattern) return;
  const saverhost::Pattern& p = kPatterns[a.pattern];
  InvalidateArea(a.prevX + p.ox, a.prevY + p.oy, p.width, p.height);
}

// Taking an actor's frame off the back buffer in the middle of a tick: the
// erase pass has already taken off every actor not yet stepped, so only one
// that has been drawn this tick (or before the passes, every one) needs its
// frame erased; the actors already drawn this tick that its frame covered
// are drawn again.
void NothrowScene::EraseNow(int s) {
  if (stepping_ >= 0 && s > stepping_) return;
  ErasePattern(s);
  if (stepping_ < 0) return;  // before the passes: every actor is drawn again this tick
  const saverhost::ActorSlot& gone = slot(s);
  if (gone.pattern == config_.noPattern) return;
  const saverhost::Pattern& g = kPatterns[gone.pattern];
  const platform::Rect area = platform::Rect::FromXYWH(gone.prevX + g.ox, gone.prevY + g.oy, g.width, g.height);
  for (int i = 0; i <= stepping_; ++i) {
    const saverhost::ActorSlot& a = slot(i);
    if (i == s || !Present(i) || a.pattern == config_.noPattern) continue;
    const saverhost::Pattern& p = kPatterns[a.pattern];
    if (!platform::Rect::FromXYWH(a.prevX + p.ox, a.prevY + p.oy, p.width, p.height).Intersect(area).Empty()) RedrawKeyed(i);
  }
}

// Takes an actor off the screen at once and frees its slot.
void NothrowScene::Remove(int s) {
  EraseNow(s);
  InvalidateFrame(s);
  FreeSlot(s);
}

// A thing is a frame the scene sets, redrawn where it lies while its script waits.
void NothrowScene::PlaceThing(int s, int pattern, int x, int y) {
  SetupSlot(s, Script(ScriptId::Thing));
  SetPosition(s, x, y);
  saverhost::ActorSlot& a = mutableSlot(s);
  a.pattern = static_cast<uint16_t>(pattern);
  a.prevX = x;
  a.prevY = y;
  StartSlot(s);
}

void NothrowScene::MoveThing(int s, int x, int y) {
  EraseNow(s);
  InvalidateFrame(s);
  saverhost::ActorSlot& a = mutableSlot(s);
  a.x = a.prevX = x;
  a.y = a.prevY = y;
  // Drawn already this tick: drawn again where it now lies; otherwise its own step draws it.
  if (stepping_ >= 0 && s <= stepping_) RedrawKeyed(s);
  InvalidateFrame(s);
}

// The chosen thing moves into the slot of the thing she handles.
void NothrowScene::Take(int s) {
  SwapSlots(s, kHeldSlot);
  FreeSlot(s);
}

void NothrowScene::WalkTo(Point target, Goal goal, bool carrying) {
  target_ = target;
  goal_ = goal;
  const int dx = target.x - slot(kHeroineSlot).x;
  Give(kHeroineSlot, carrying ? ScriptId::Carry : dx < 0 ? ScriptId::WalkLeft : ScriptId::WalkRight);
  state_ = kStateWalk;
}

void NothrowScene::Wander() {
  const int w = back_.stride, h = back_.height;
  const int x = 64 + static_cast<int>(NextRandom(w - 448));
  const int y = (h - 256) / 3 + static_cast<int>(NextRandom((h - 256) / 3));
  WalkTo({x, y}, Goal::Wander, false);
}

// One move of hers towards a point, each axis by 4 to 19 pixels, stopping on it.
void NothrowScene::Approach(Point to) {
  const saverhost::ActorSlot& her = slot(kHeroineSlot);
  int x = her.x, y = her.y;
  const int sx = Sign(to.x - x);
  x += sx * (4 + static_cast<int>(NextRandom(16)));
  Arrive(x, to.x, sx);
  const int sy = Sign(to.y - y);
  y += sy * (4 + static_cast<int>(NextRandom(16)));
  Arrive(y, to.y, sy);
  SetPosition(kHeroineSlot, x, y);
}

void NothrowScene::SceneTick() {
  stepping_ = -1;
  if (state_ == kStateRestart) {
    // The fade to black has ended: the room again, in a new look.
    if (!SetUp()) Fail();
    return;
  }
  // The thrown thing flies away from her, 8 pixels a tick.
  if ((state_ == kStateRunnerSits || state_ == kStateRunnerGoes) && Present(kHeldSlot)) {
    const saverhost::ActorSlot& t = slot(kHeldSlot);
    const int x = t.x + (thingLeft_ ? -8 : 8);
    if (x > back_.stride || x < -64) {
      Remove(kHeldSlot);
    } else {
      MoveThing(kHeldSlot, x, t.y);
    }
  }
  if (state_ == kStateRunnerGoes && !Present(kHeldSlot) && !Present(kRunnerSlot)) {
    throwing_ = false;
    Give(kHeroineSlot, ScriptId::Stand);
    Wander();
  }
}

void NothrowScene::AfterStep(int s) {
  if (hookOff_ || state_ == kStateSetUp || state_ == kStateRestart) return;
  stepping_ = s;
  const saverhost::ActorSlot& a = slot(s);
  const bool ended = a.state == saverhost::kSlotFree;
  const bool drew = !ended && a.wait == 0;
  Wrap(s);
  if (s == kHeroineSlot) {
    Heroine(drew, ended);
  } else if (s == kRunnerSlot) {
    Runner(drew, ended);
  } else if (s == kFriendSlot) {
    Friend(ended);
  }
}

// The bubbles come back in from the right once they have drifted off; the
// mouse now and then.
void NothrowScene::Wrap(int s) {
  const saverhost::ActorSlot& a = slot(s);
  if (s == kDrifterSlots[0] || s == kDrifterSlots[1] || s == kDrifterSlots[2]) {
    if (a.x < -kDrifterWidth) SetPosition(s, back_.stride, DrifterY());
  } else if (s == kWalkerSlot && a.x < -128) {
    if (NextRandom(100) == 0) SetPosition(s, back_.stride, static_cast<int>(NextRandom(back_.height - 40)));
  }
}

void NothrowScene::Heroine(bool drew, bool ended) {
  switch (state_) {
    case kStateIdle:
      Idle(drew, ended);
      return;
    case kStateWalk:
      if (!drew) return;
      Approach(target_);
      if (goal_ == Goal::HandOver) MoveThing(kHeldSlot, slot(kHeroineSlot).x + 32, slot(kHeroineSlot).y + 64);
      if (slot(kHeroineSlot).x == target_.x && slot(kHeroineSlot).y == target_.y) Arrived();
      return;
    case kStateLiftHigh:
    case kStateLiftLow:
      if (!ended) return;
      MoveThing(kHeldSlot, slot(kHeroineSlot).x + 32, slot(kHeroineSlot).y + 64);
      WalkTo({48, back_.height - 184}, Goal::HandOver, true);
      return;
    case kStateAtFriend:
      if (drew) AtFriend();
      return;
    case kStateHandOver: {
      if (!ended) return;
      Remove(kHeldSlot);
      Give(kHeroineSlot, ScriptId::Stand);
      const bool dance = NextRandom(3) == 0;
      if (dance && !force_) Give(kFriendSlot, ScriptId::CompanionLong);
      force_ = false;
      Wander();
      return;
    }
    case kStateChase:
      if (ended) Give(kHeroineSlot, ScriptId::Stand);  // her mood has played out: she watches
      if (drew) Chase();
      return;
    case kStateFetch:
    case kStateRunnerSits:
    case kStateRunnerGoes:
      // After the throw she waves it off, then stands.
      if (!ended) return;
      Give(kHeroineSlot, throwing_ ? ScriptId::PostThrow : ScriptId::Stand);
      throwing_ = false;
      return;
    default:
      // A one-shot that ends where nothing waits for it: she stands.
      if (ended) Give(kHeroineSlot, ScriptId::Stand);
      return;
  }
}

// State 1: she fidgets in place and now and then picks another script; some
// of them send her to a thing or bring the puppy in.
void NothrowScene::Idle(bool drew, bool ended) {
  const int w = back_.stride, h = back_.height;
  const saverhost::ActorSlot& her = slot(kHeroineSlot);
  if (drew) {
    const int dx = kJitter[NextRandom(36)], dy = kJitter[NextRandom(36)];
    SetPosition(kHeroineSlot, std::clamp(her.x + dx, 64, w - 384), std::clamp(her.y + dy, 0, h - 256));
  }
  // The first item of every heroine script is a draw of 4 bytes: standing
  // past it again means the script has just looped.
  const bool looped = drew && !fresh_ && her.position == 4;
  if (drew) fresh_ = false;
  if (!ended && !looped) return;
  const ScriptId next = kIdleChoice[NextRandom(32)];
  Give(kHeroineSlot, next);
  if (next == ScriptId::LookLeft) {
    TryPickUp(true);
  } else if (next == ScriptId::LookRightA || next == ScriptId::LookRightB) {
    TryPickUp(false);
  } else if (next == ScriptId::RunnerMood) {
    TryRunner();
  }
}

void NothrowScene::TryPickUp(bool aboveLeft) {
  if (NextRandom(2) != 0) return;
  const saverhost::ActorSlot& her = slot(kHeroineSlot);
  for (int s = kFirstThingSlot + 1; s <= kLastThingSlot; ++s) {
    if (!Present(s)) continue;
    const saverhost::ActorSlot& t = slot(s);
    const bool placed = aboveLeft ? t.x <= her.x && t.y <= her.y : t.x >= her.x && t.y >= her.y;
    if (!placed || NextRandom(aboveLeft ? 2 : 4) != 0) continue;
    const Point to = aboveLeft ? Point{t.x + 16, t.y - 32} : Point{t.x - 80, t.y - 32};
    Take(s);
    WalkTo(to, aboveLeft ? Goal::PickUpHigh : Goal::PickUpLow, false);
    return;
  }
}

void NothrowScene::TryRunner() {
  const saverhost::ActorSlot& her = slot(kHeroineSlot);
  if (NextRandom(3) != 0 || her.y < 97) return;
  const bool coin = NextRandom(2) == 0;
  runnerFromRight_ = coin || Present(kFirstThingSlot);
  const int y = std::clamp(static_cast<int>(NextRandom(her.y - 96)), 0, back_.height - 96);
  SetupSlot(kRunnerSlot, Script(runnerFromRight_ ? ScriptId::RunLeft : ScriptId::RunRight));
  SetPosition(kRunnerSlot, runnerFromRight_ ? back_.stride : -128, y);
  StartSlot(kRunnerSlot);
  state_ = kStateChase;
}

// She stands on her target.
void NothrowScene::Arrived() {
  switch (goal_) {
    case Goal::PickUpHigh:
      Give(kHeroineSlot, ScriptId::PickUpHigh);
      state_ = kStateLiftHigh;
      return;
    case Goal::PickUpLow:
      Give(kHeroineSlot, ScriptId::PickUpLow);
      state_ = kStateLiftLow;
      return;
    case Goal::HandOver:
      state_ = kStateAtFriend;
      AtFriend();
      return;
    case Goal::Throw: {
      const saverhost::ActorSlot& her = slot(kHeroineSlot);
      thingLeft_ = slot(kHeldSlot).x < her.x;
      Give(kHeroineSlot, thingLeft_ ? ScriptId::ThrowLeft : ScriptId::ThrowRight);
      throwing_ = true;
      SetupSlot(kRunnerSlot, Script(thingLeft_ ? ScriptId::RunLeft : ScriptId::RunRight));
      SetPosition(kRunnerSlot, her.x, her.y);
      StartSlot(kRunnerSlot);
      state_ = kStateFetch;
      return;
    }
    case Goal::Wander:
      if (ThingsLeft() == 0) {
        // The room is clear: fade to black, then begin again.
        std::array<uint8_t, 1024> black{};
        display_.SetTargetPalette(black.data());
        display_.StartFade(0, kFadeEntries);
        state_ = kStateRestart;
        return;
      }
      Give(kHeroineSlot, ScriptId::Stand);
      state_ = kStateIdle;
      return;
  }
}

// State 7: she hands the thing over, or holds it out while her friend
// reacts; after a reaction the hand-over is forced.
void NothrowScene::AtFriend() {
  const bool accepted = NextRandom(5) != 0;
  if (accepted || force_) {
    Give(kHeroineSlot, ScriptId::HandOver);
    MoveThing(kHeldSlot, slot(kHeroineSlot).x - 16, slot(kHeroineSlot).y);
    state_ = kStateHandOver;
    return;
  }
  Give(kHeroineSlot, ScriptId::HoldOut);
  Give(kFriendSlot, ScriptId::Reaction1);
  state_ = kStateReaction1;
}

void NothrowScene::Friend(bool ended) {
  if (!ended) return;
  switch (state_) {
    case kStateReaction1:
      Give(kFriendSlot, ScriptId::Reaction2);
      state_ = kStateReaction2;
      return;
    case kStateReaction2:
      Give(kFriendSlot, ScriptId::Reaction3);
      state_ = kStateReaction3;
      return;
    case kStateReaction3:
      Give(kFriendSlot, ScriptId::CompanionIdle);
      force_ = true;
      state_ = kStateAtFriend;
      return;
    default:
      // A reaction or a dance that has ended: back to idling.
      Give(kFriendSlot, ScriptId::CompanionIdle);
      return;
  }
}

// State 12: she runs after the puppy; close enough, she catches it and goes
// to throw a thing for it.
void NothrowScene::Chase() {
  const int w = back_.stride;
  if (!Present(kRunnerSlot)) {
    Wander();
    return;
  }
  const saverhost::ActorSlot& r = slot(kRunnerSlot);
  if (r.x >= w - 384) return;  // still far off on the right: she waits
  if ((runnerFromRight_ && r.x < 128) || (!runnerFromRight_ && r.x > w - 448)) {
    Wander();
    return;
  }
  Approach({r.x, r.y});
  const saverhost::ActorSlot& her = slot(kHeroineSlot);
  const int dx = std::abs(r.x - her.x), dy = std::abs(r.y - her.y);
  if (dx <= 15 && dy <= 15) {
    Give(kHeroineSlot, ScriptId::Catch);
    Remove(kRunnerSlot);
    const int s = PickThrowThing([this](int t) { return Present(t); }, [this](uint32_t n) { return NextRandom(n); });
    if (s < 0) {
      Wander();
      return;
    }
    const int thingY = slot(s).y;
    Take(s);
    target_ = {her.x, thingY - 32};
    goal_ = Goal::Throw;
    state_ = kStateWalk;
    return;
  }
  const ScriptId want = dx > 47 && dy > 47 ? (r.x < her.x ? ScriptId::WalkLeft : ScriptId::WalkRight) : ScriptId::Reach;
  if (her.script.data() != Script(want).data()) Give(kHeroineSlot, want);
}

void NothrowScene::Runner(bool drew, bool ended) {
  const int w = back_.stride;
  const saverhost::ActorSlot& r = slot(kRunnerSlot);
  switch (state_) {
    case kStateFetch: {
      if (!drew) return;
      // To the thing, 48 pixels a step: short of it on the right, at x 48 on the left.
      const saverhost::ActorSlot& t = slot(kHeldSlot);
      const int dir = thingLeft_ ? -1 : 1;
      int x = r.x + 48 * dir;
      if (Arrive(x, thingLeft_ ? 48 : t.x - 96, dir)) {
        SetPosition(kRunnerSlot, x, r.y);
        Give(kRunnerSlot, ScriptId::RunnerSit);
        state_ = kStateRunnerSits;
        return;
      }
      SetPosition(kRunnerSlot, x, r.y);
      return;
    }
    case kStateRunnerSits:
      if (!ended) return;
      Give(kRunnerSlot, thingLeft_ ? ScriptId::RunRight : ScriptId::RunLeft);
      state_ = kStateRunnerGoes;
      return;
    case kStateRunnerGoes: {
      if (!drew) return;
      const int dir = thingLeft_ ? 1 : -1;
      const int x = r.x + 24 * dir, y = r.y - 24;
      if ((dir > 0 && x > w) || (dir < 0 && x < -256) || y < -256) {
        Remove(kRunnerSlot);
        return;
      }
      SetPosition(kRunnerSlot, x, y);
      return;
    }
    default: {
      // Running through the room, chased or not.
      if (!drew) return;
      const int x = r.x + (runnerFromRight_ ? -1 : 1) * (8 + static_cast<int>(NextRandom(8)));
      const int y = r.y + static_cast<int>(NextRandom(3)) - 1;
      if ((runnerFromRight_ && x < -112) || (!runnerFromRight_ && x > w)) {
        Remove(kRunnerSlot);
        return;
      }
      SetPosition(kRunnerSlot, x, y);
      return;
    }
  }
}

std::unique_ptr<saverhost::Scene> MakeNothrowScene(platform::Platform& platform, platform::WindowId window) {
  return std::make_unique<NothrowScene>(platform, window);
}

saverhost::SaverInfo NothrowSaverInfo() {
  saverhost::SaverInfo info;
  info.name = "nothrow";
  info.tickPeriodMs = 40;
  info.aboutTitle = "捨てちゃだめ！ Version 1.0";
  info.makeScene = MakeNothrowScene;
  return info;
}

}  // namespace nothrow
