#include "scenes/running/running_scene.h"

#include <algorithm>

namespace running {
namespace {

using saverhost::kSlotFree;

constexpr int kStep = 8;  // pixels a course piece or the running heroine moves a step

// Where the tableau's pieces stand (their centres from the screen's), in the order shown.
struct TableauPiece {
  int pattern, dx;
  ScriptId script;
};
constexpr TableauPiece kTableau[] = {{kBalloons, -100, ScriptId::Balloons}, {kTrophy, 0, ScriptId::Trophy},
                                     {kBouquet, 100, ScriptId::Bouquet},    {kBalloons, -50, ScriptId::Balloons},
                                     {kBouquet, 50, ScriptId::Bouquet}};
constexpr int kTableauCount = 5;

// Ordered dithering between two bands of the sky, in sixteenths.
constexpr int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

}  // namespace

RunningScene::RunningScene(platform::Platform& platform, platform::WindowId window) : Scene(platform, window, SceneConfig()) {}

// The sky and the road under the scenery at (x, y).
uint8_t RunningScene::Backdrop(int x, int y) const {
  const int horizon = ground_ * 4 / 5;
  if (y >= ground_) return kGroundColours[std::min(y - ground_, kGroundRows - 1)];
  if (y < horizon) {
    const int t = y * (kSkyBands - 1) * 16 / std::max(1, horizon);  // sixteenths of a band
    const int band = t / 16 + ((t % 16) > kBayer[y & 3][x & 3] ? 1 : 0);
    return kSkyColours[std::min(band, kSkyBands - 1)];
  }
  if (y < horizon + 4 && kBayer[y & 3][x & 3] > (y - horizon) * 4) return kSkyColours[kSkyBands - 1];
  return 1;
}

void RunningScene::PaintSkyAndGround() {
  for (int y = 0; y < back_.height; ++y)
    for (int x = 0; x < back_.stride; ++x) {
      const uint8_t v = Backdrop(x, y);
      for (const formats::Canvas* layer : {&clean_, &background_, &back_}) *formats::PixelAddress(*layer, x, y) = v;
    }
  platform_.windows().Invalidate(window_);
}

void RunningScene::FadeIn() { FadeToPalette(palette_, kFadeEntries); }

void RunningScene::FadeOut() { FadeToBlack(kFadeEntries); }

// A new script from its start, at once: a held pose may be waiting, and the
// wait belongs to the script it leaves.
void RunningScene::Give(int s, ScriptId script) {
  SetScript(s, Script(script));
  mutableSlot(s).wait = 0;
  StartSlot(s);
}

void RunningScene::Show(int s, ScriptId script, int32_t x, int32_t y) {
  SetupSlot(s, Script(script));
  SetPosition(s, x, y);
  SetKeep(s, true);
  StartSlot(s);
}

void RunningScene::Pause(int s) { mutableSlot(s).state = kSlotFree; }

void RunningScene::RunTimer() {
  SetupSlot(kTimerSlot, Script(ScriptId::Timer));
  StartSlot(kTimerSlot);
}

// While the picture holds still, the timer keeps the steps coming.
void RunningScene::KeepTimer(bool on) {
  if (on && TimerDone()) RunTimer();
}

// Takes a piece drawn into the picture out again: the backdrop painted back
// into the clean layer under its shape, so that erasing it shows what lies
// under it.
void RunningScene::TakeOutOfPicture(int pattern, int32_t x, int32_t y) {
  Clipped c = ClipToCanvas(pattern, x, y);
  for (int row = 0; row < c.height; ++row)
    for (int col = 0; col < c.width; ++col)
      if (*formats::PixelAddress(masks_, c.sx + col, c.sy + row))
        *formats::PixelAddress(clean_, c.dx + col, c.dy + row) = Backdrop(c.dx + col, c.dy + row);
}

bool RunningScene::StartFull() {
  if (!LoadSheets(kScenePicture, kSceneMask, palette_.data())) return false;
  SetPatterns(kPatterns);
  const int w = back_.stride, h = back_.height;
  cx_ = w - w / 2;
  cy_ = h - h / 2;
  ground_ = cy_ + 152;
  PaintSkyAndGround();
  // The house, in the picture at once so that it fades in with it.
  DrawIntoPicture(kHouse, houseX(), ground_ - PieceSizeOf(kHouse).height);
  Show(kHouseSlot, ScriptId::House, houseX(), ground_ - PieceSizeOf(kHouse).height);
  FadeIn();
  state_ = 10;
  return true;
}

bool RunningScene::StartPreview() {
  if (!LoadSheets(kPreviewPicture, kPreviewMask, palette_.data())) return false;
  SetPatterns(kPreviewPatterns);
  Show(0, ScriptId::Preview, 0, 0);
  display_.SetPalette(palette_.data());
  state_ = 1;
  return true;
}

// Starting and stopping the course takes effect at a tick's start, so that
// every piece makes the same number of steps whichever slot's step decided it.
void RunningScene::SceneTick() {
  if (moving_ == movingNow_) return;
  movingNow_ = moving_;
  if (!movingNow_) return;
  for (int k = kFirstCourseSlot; k <= kCourseSlots; ++k)
    if (live_[k]) RestartSlot(k);
}

void RunningScene::SetUpCourse() {
  // Slot 1 centred, each next one a screen width further right, all on the ground line.
  const int32_t first = cx_ - PieceSizeOf(kCourse[0]).width / 2;
  for (int k = kFirstCourseSlot; k <= kCourseSlots; ++k) {
    const int pattern = kCourse[k - 1];
    Show(k, PieceScript(pattern), first + static_cast<int32_t>(k - 1) * back_.stride, ground_ - PieceSizeOf(pattern).height);
    live_[k] = true;
    moves_[k] = 0;
  }
}

void RunningScene::MoveCourse(int k) {
  if (!live_[k]) return;
  if (movingNow_) {
    saverhost::ActorSlot a = slot(k);
    SetPosition(k, a.x - kStep, a.y);
    ++moves_[k];
    // Freed once a whole screen width past the left edge.
    if (a.x - kStep + PieceWidth(k) < -back_.stride) {
      RemoveFrame(k);
      live_[k] = false;
      if (followed_ == k) followed_ = 0;
      return;
    }
    RestartSlot(k);
  }
  if (followed_ == k) Follow(k);
}

void RunningScene::Follow(int k) {
  int32_t x = PieceX(k);
  switch (side_) {
    case Side::Left:
      x += kHideLeftX - offset_;
      break;
    case Side::Right:
      x += PieceWidth(k) + kHideRightX + offset_;
      break;
    case Side::Centre:
      x += PieceWidth(k) / 2 - kFigureSize / 2 - 16 + offset_;
      break;
    case Side::None:
      x += offset_;
      break;
  }
  SetPosition(kCompanionSlot, x, ground_ - kFigureSize);
}

void RunningScene::Peek(int piece, Side side, ScriptId script) {
  followed_ = piece;
  side_ = side;
  offset_ = 0;
  Show(kCompanionSlot, script, 0, 0);
  Follow(piece);
}

void RunningScene::Next(int state) {
  state_ = state;
  count_ = 0;
}

bool RunningScene::Counted(int steps) {
  if (++count_ < steps) return false;
  count_ = 0;
  return true;
}

// One of the companion's steps while she walks `steps` steps of `dx` pixels
// (along the piece she is with, if any): true after the last. Her one-shot
// starts again after each step but the last, where she stays.
bool RunningScene::Walked(int s, int dx, int steps) {
  if (s != kCompanionSlot) return false;
  if (followed_) {
    offset_ += dx;
    Follow(followed_);
  } else {
    SetPosition(kCompanionSlot, slot(kCompanionSlot).x + dx, slot(kCompanionSlot).y);
  }
  if (!Counted(steps)) {
    RestartSlot(kCompanionSlot);
    return false;
  }
  return true;
}

// The companion goes by with the course: true once she has left the screen
// (then she is taken off).
bool RunningScene::RodeOff(int s) {
  if (s == kCompanionSlot && movingNow_) RestartSlot(kCompanionSlot);
  if (slot(kCompanionSlot).x + kFigureSize > 0 && followed_ != 0) return false;
  RemoveFrame(kCompanionSlot);
  followed_ = 0;
  return true;
}

void RunningScene::AfterStep(int s) {
  if (s >= kFirstCourseSlot && s <= kCourseSlots && state_ >= 130 && state_ < 450) MoveCourse(s);
  if (Fading()) return;  // the next state waits until the fade has finished
  if (state_ < 100) {
    Prologue(s);
  } else if (state_ < 450) {
    Course(s);
  } else {
    Closing(s);
  }
}

void RunningScene::Prologue(int s) {
  const auto& heroine = slot(kHeroineSlot);
  switch (state_) {
    case 10:  // the house's one-shot has ended: her friend comes out
      if (s == kHouseSlot && slot(kHouseSlot).state == kSlotFree) {
        FreeSlot(kHouseSlot);
        Show(kCompanionSlot, ScriptId::CompanionWave, cx_ - kFigureSize / 2, ground_ - kFigureSize);
        Next(20);
      }
      return;
    case 20:  // 29 steps, a pixel to the left each
      if (Walked(s, -1, 29)) {
        RunTimer();
        Next(30);
      }
      return;
    case 30:  // a pause of 11 steps
      KeepTimer(true);
      if (Counted(11)) {
        Give(kCompanionSlot, ScriptId::CompanionWalkRight);
        Next(40);
      }
      return;
    case 40:  // 12 steps, three pixels to the right each; then the heroine
              // jogs in from the left, below the ground line
      if (!Walked(s, 3, 12)) return;
      Show(kHeroineSlot, ScriptId::Run, -kFigureSize, ground_ - kFigureSize + 60);
      Next(60);
      return;
    case 60:
      if (s != kHeroineSlot) return;
      if (heroine.x + kStep >= houseX()) {
        // Stops at the house exactly, wherever her steps would have taken her.
        SetPosition(kHeroineSlot, houseX(), heroine.y);
        Give(kHeroineSlot, ScriptId::Breath);
        Next(70);
      } else {
        SetPosition(kHeroineSlot, heroine.x + kStep, heroine.y);
      }
      return;
    case 70:  // she catches her breath for 61 steps
      if (s != kHeroineSlot || !Counted(61)) return;
      Give(kCompanionSlot, ScriptId::CompanionWalkRight);
      Next(75);
      return;
    case 75:  // her friend comes over: 30 steps, a pixel each
      if (Walked(s, 1, 30)) Next(76);
      return;
    case 76:  // and they talk for 31 steps
      if (!Counted(31)) return;
      Give(kHeroineSlot, ScriptId::Run);
      Next(80);
      return;
    case 80:
    case 90:
      if (s != kHeroineSlot) return;
      SetPosition(kHeroineSlot, heroine.x + kStep, heroine.y);
      if (state_ == 80 && heroine.x > slot(kCompanionSlot).x) {
        Give(kCompanionSlot, ScriptId::CompanionStand);
        Next(90);
      } else if (state_ == 90 && heroine.x >= back_.stride) {
        FadeOut();
        Next(110);
      }
      return;
    default:
      return;
  }
}

// Pieces 3 and 5: she looks out from behind the left edge as the piece comes
// on, hides again past the centre, and looks out from behind the right edge.
void RunningScene::PeekAt(int s, int piece, ScriptId left, ScriptId right, int back) {
  const int base = piece == 3 ? 140 : 190;
  const bool hers = s == kCompanionSlot;
  if (hers && movingNow_ && state_ > base) RestartSlot(kCompanionSlot);
  switch (state_ - base) {
    case 0:  // the piece comes on screen: she is behind its left edge
      if (PieceOnScreen(piece)) {
        Peek(piece, Side::Left, left);
        Next(state_ + 10);
      }
      return;
    case 10:  // she steps out, two pixels a step, up to 64
      if (hers) offset_ = std::min(64, offset_ + 2);
      if (PieceCentre(piece) <= cx_) Next(state_ + 10);
      return;
    case 20:  // past the centre she steps back
      if (hers) offset_ = std::max(0, offset_ - back);
      // Past half the centre, once hidden, she looks out at the right edge.
      if (PieceCentre(piece) <= cx_ / 2 && offset_ == 0) {
        side_ = Side::Right;
        Give(kCompanionSlot, right);
        Follow(piece);
        Next(state_ + 10);
      }
      return;
    case 30:  // and goes with the piece until it has taken her off the screen
      if (hers) offset_ = std::min(64, offset_ + 2);
      if (RodeOff(s)) Next(base + 50);
      return;
    default:
      return;
  }
}

void RunningScene::Course(int s) {
  switch (state_) {
    case 110:  // faded to black: the course
      ClearPicture();
      for (int i = 0; i < kSlotCount; ++i) FreeSlot(i);
      PaintSkyAndGround();
      SetUpCourse();
      Show(kHeroineSlot, ScriptId::Run, cx_ - kFigureSize / 2, ground_ - kFigureSize + 10);
      Next(120);
      return;
    case 120:  // the last piece is in place
      if (s == kCourseSlots && slot(kCourseSlots).state == kSlotFree) {
        FadeIn();
        Next(130);
      }
      return;
    case 130:
      moving_ = true;
      Next(140);
      return;
    default:
      break;
  }
  if (state_ < 190) {
    PeekAt(s, 3, ScriptId::PeekLeft, ScriptId::PeekRight, 2);
  } else if (state_ < 240) {
    PeekAt(s, 5, ScriptId::HushLeft, ScriptId::HushRight, 4);
  } else if (state_ < 310) {
    NoticeBoard(s);
  } else if (state_ < 390) {
    JuiceStand(s);
  } else {
    Finish(s);
  }
}

// Piece 7: she hides behind the notice board; the heroine stops, her friend
// sidles out, they look at each other, the heroine jumps and laughs while her
// friend sidles back as if nothing had happened.
void RunningScene::NoticeBoard(int s) {
  constexpr int k = 7;
  const auto& board = slot(k);
  // Whenever the board holds still (its one-shot has ended), her friend
  // behind it holds still with it, in the same tick: a frame behind a piece
  // that is no longer drawn must not be drawn again either.
  if (s == k && board.state == kSlotFree && state_ >= 250) Pause(kCompanionSlot);
  switch (state_) {
    case 240:
      if (PieceOnScreen(k)) {
        Peek(k, Side::Centre, ScriptId::CompanionStandMiddle);
        Next(250);
      }
      return;
    case 250:
      if (s == kCompanionSlot && movingNow_) RestartSlot(kCompanionSlot);
      if (PieceX(k) <= back_.stride - 200) {
        moving_ = false;
        Give(kHeroineSlot, ScriptId::Stop);
        Next(260);
      }
      return;
    case 260:  // she looks about for 61 of her steps
      if (s != kHeroineSlot || !Counted(61)) return;
      DrawIntoPicture(kNoticeBoard, board.x, board.y);
      Give(k, ScriptId::NoticeHold);
      Give(kCompanionSlot, ScriptId::CompanionWalkLeftMiddle);
      Next(270);
      return;
    case 270:  // her friend comes out, 39 steps a pixel each
      if (!Walked(s, -1, 39)) return;
      Give(kHeroineSlot, ScriptId::HeroineLook);
      RunTimer();
      Next(275);
      return;
    case 275:  // a pause of 41 steps
      KeepTimer(true);
      if (!Counted(41)) return;
      Give(kHeroineSlot, ScriptId::React);
      Give(kCompanionSlot, ScriptId::CompanionWalkRightMiddle);
      Next(280);
      return;
    case 280:  // the reaction while her friend goes back, 39 steps
      if (Walked(s, 1, 39)) Next(281);
      return;
    case 281:  // once the board's one-shot has ended, an exclamation at the heroine
      if (board.state != kSlotFree) return;
      Show(kEffectSlot, ScriptId::Exclaim, slot(kHeroineSlot).x, slot(kHeroineSlot).y);
      Next(282);
      return;
    case 282:  // the exclamation has shown its 39 ticks: on again
      if (slot(kEffectSlot).state != kSlotFree) return;
      RemoveFrame(kEffectSlot);
      TakeOutOfPicture(kNoticeBoard, board.x, board.y);
      SetScript(k, Script(ScriptId::Piece40));
      Give(kCompanionSlot, ScriptId::CompanionStandMiddle);
      Give(kHeroineSlot, ScriptId::Run);
      moving_ = true;
      Next(290);
      return;
    case 290:  // she stays behind the board until it has taken her off the screen
      if (RodeOff(s)) Next(310);
      return;
    default:
      return;
  }
}

// Piece 11: the heroine stops at the juice stand; her friend is behind the
// counter, comes along it and hands her a drink; then the stand goes by.
void RunningScene::JuiceStand(int s) {
  constexpr int k = 11;
  const auto& companion = slot(kCompanionSlot);
  KeepTimer(state_ >= 320 && state_ < 370);
  switch (state_) {
    case 310:
      if (PieceCentre(k) <= cx_) {
        moving_ = false;
        Give(kHeroineSlot, ScriptId::HeroineFixed);
        RunTimer();
        Next(320);
      }
      return;
    case 320:  // 61 steps
      if (!Counted(61)) return;
      // The stand is drawn again every tick while its keeper moves behind it.
      Give(k, ScriptId::ShopHold);
      Show(kCompanionSlot, ScriptId::CompanionWalkLeftMiddle, PieceX(k) + 300, ground_ - kFigureSize);
      Next(330);
      return;
    case 330:  // 20 steps, four pixels to the left each
      if (!Walked(s, -4, 20)) return;
      Give(kHeroineSlot, ScriptId::React2);
      Next(340);
      return;
    case 340:  // 21 steps, then the drink with a happy tune
      if (!Counted(21)) return;
      Give(kCompanionSlot, ScriptId::CompanionOfferMiddle);
      Show(kEffectSlot, ScriptId::Notes, companion.x, companion.y);
      Next(350);
      return;
    case 350:  // for 21 steps
      if (!Counted(21)) return;
      RemoveFrame(kEffectSlot);
      Give(kHeroineSlot, ScriptId::Run);
      SetScript(k, Script(PieceScript(kShop)));
      // She stays at the stand, which goes by with the course.
      followed_ = k;
      side_ = Side::None;
      offset_ = companion.x - PieceX(k);
      moving_ = true;
      Next(370);
      return;
    case 370:
      if (RodeOff(s)) Next(390);
      return;
    default:
      return;
  }
}

// Piece 15: the finish. The heroine cheers, her friend runs up, they laugh,
// she has her drink, and runs off.
void RunningScene::Finish(int s) {
  constexpr int k = kCourseSlots;
  const auto& heroine = slot(kHeroineSlot);
  KeepTimer(state_ >= 400 && state_ < 430 && state_ != 410);
  switch (state_) {
    case 390:
      if (PieceCentre(k) <= cx_) {
        moving_ = false;
        Give(kHeroineSlot, ScriptId::HeroineCheer);
        RunTimer();
        Next(400);
      }
      return;
    case 400:  // 61 steps
      if (!Counted(61)) return;
      Show(kCompanionSlot, ScriptId::CompanionWalkLeft, cx_ + 228, ground_ - kFigureSize);
      Next(405);
      return;
    case 405:  // 39 steps, four pixels to the left each
      if (!Walked(s, -4, 39)) return;
      // The pieces are done with: they stay where they are.
      for (int i = kFirstCourseSlot; i <= kCourseSlots; ++i) {
        if (live_[i]) Pause(i);
        live_[i] = false;
      }
      RunTimer();
      Next(410);
      return;
    case 410:  // after the timer, the last poses: 21 steps and 31 steps
      if (!TimerDone()) return;
      RunTimer();
      Give(kHeroineSlot, ScriptId::HeroineLaugh);
      Give(kCompanionSlot, ScriptId::CompanionCheer);
      Next(415);
      return;
    case 415:
      if (!Counted(21)) return;
      Give(kHeroineSlot, ScriptId::HeroineDrink);
      Give(kCompanionSlot, ScriptId::CompanionGiggle);
      Next(420);
      return;
    case 420:
      if (!Counted(31)) return;
      Give(kHeroineSlot, ScriptId::Run);
      Next(440);
      return;
    case 440:  // off to the right
      if (s != kHeroineSlot) return;
      SetPosition(kHeroineSlot, heroine.x + kStep, heroine.y);
      if (heroine.x >= back_.stride) {
        RemoveFrame(kHeroineSlot);
        RunTimer();
        FadeOut();
        Next(450);
      }
      return;
    default:
      return;
  }
}

void RunningScene::Closing(int) {
  KeepTimer(true);
  // The tableau's pieces stand with the middle of their foot there.
  const auto place = [&](int i) { return cx_ + kTableau[i].dx; };
  switch (state_) {
    case 450:  // faded to black: a clean picture, faded in
      ClearPicture();
      for (int i = 0; i < kSlotCount; ++i)
        if (i != kTimerSlot) FreeSlot(i);
      PaintSkyAndGround();
      FadeIn();
      Next(460);
      return;
    case 460:
      tableau_ = 0;
      Show(kTableauSlot, kTableau[0].script, place(0), ground_);
      Next(470);
      return;
    case 470:  // each piece 11 steps after the one before, which is drawn in
      if (!Counted(tableau_ + 1 < kTableauCount ? 11 : 21)) return;
      DrawIntoPicture(kTableau[tableau_].pattern, place(tableau_), ground_);
      FreeSlot(kTableauSlot);
      if (++tableau_ < kTableauCount) {
        Show(kTableauSlot, kTableau[tableau_].script, place(tableau_), ground_);
      } else {
        FadeOut();
        Next(490);
      }
      return;
    case 490:  // the heroine at the finish, her last pose
      ClearPicture();
      PaintSkyAndGround();
      Show(kCourseSlots, ScriptId::Piece39, cx_ - PieceSizeOf(kFinish).width / 2, ground_ - PieceSizeOf(kFinish).height);
      Show(kHeroineSlot, ScriptId::HeroineLast, cx_ - kFigureSize / 2, ground_ - kFigureSize + 10);
      FadeIn();
      Next(500);
      return;
    case 500:
      if (!Counted(21)) return;
      FadeOut();
      Next(510);
      return;
    case 510:  // round again: the house, faded in
      ClearPicture();
      for (int i = 0; i < kSlotCount; ++i)
        if (i != kTimerSlot) FreeSlot(i);
      PaintSkyAndGround();
      DrawIntoPicture(kHouse, houseX(), ground_ - PieceSizeOf(kHouse).height);
      Show(kHouseSlot, ScriptId::House, houseX(), ground_ - PieceSizeOf(kHouse).height);
      FadeIn();
      Next(10);
      return;
    default:
      return;
  }
}

saverhost::SaverInfo RunningSaverInfo() {
  saverhost::SaverInfo info;
  info.name = "running";
  info.tickPeriodMs = 30;
  info.aboutTitle = "ランニング Version 1.0";
  info.aboutClosesOnCancel = false;  // OK and the close box end it; Escape does nothing
  info.makeScene = saverhost::FactoryOf<RunningScene>();
  return info;
}

}  // namespace running
