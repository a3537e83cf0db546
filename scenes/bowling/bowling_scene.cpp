/*
 * Runs the bowling saver as one state machine, Machine. StartFull calls it once with no slot, and
 * after that AfterStep calls it each time an actor's step ends. In a turn, the current player's
 * heroine fetches a ball and throws it, and a random roll picks how many pins fall. The ball and
 * the falling pins then move step by step on their draw steps, the ball is counted and scored, and
 * the heroine either throws again or hands over to the next player. When the game is over, the
 * ranked results are shown and a new game begins. The lane, ball return and score sheet are drawn
 * into both back_ and background_, and pins the ball passes are stamped into the background for
 * one run and unstamped after it; run_ holds that run, standing_ which pins are up, and records_
 * each player's game.
 */
#include "scenes/bowling/bowling_scene.h"

#include <algorithm>
#include <climits>

#include "saverhost/system_archive.h"

namespace bowling {
namespace {

using saverhost::kSlotFree;
using saverhost::kSlotRunning;

// The rules' code places its strike, spare, no-pin and small-digit marks by these pattern numbers,
// so the sheet's table must keep them at 32 to 35.
static_assert(kStrikePattern == 32 && kSparePattern == 33 && kNoPinPattern == 34 && kSmallDigit == 35,
              "the rules' marks and digits are the sheet's");

// Added to the return's y, this gives the line the heroine 1 gutter ball rolls towards and the
// height the flying ball takes off from.
constexpr int kBallRestY = kRestY;  // the resting ball's top below the return's
constexpr int kFastBall = 16;       // pixels a draw step of a ball past its first group, and of heroine 1's
constexpr int kOffLeft = -64;       // a ball this far left has left the lane
constexpr int kPinGone = -72;       // and a pin
// Sets both the reach and, halved, the drift midpoint of the gutter roll for heroines 0 and 2.
constexpr int kGutterReach = 80;

// Pixels a draw step for each heroine's ball before it reaches its first group; TurnStart copies
// the entry into speed_.
constexpr int kSpeed[3] = {4, 16, 8};
// Where each heroine's release point lies below her position.
constexpr int kReleaseDrop[3] = {96, 102, 86};

}  // namespace

// A scene that is not ready opens nothing; if the archive cannot be opened, ready is cleared, so
// the scene is not ready.
BowlingScene::BowlingScene(platform::Platform& platform, platform::WindowId window)
    : Scene(platform, window, SceneConfig()) {
  if (!ready) return;
  archive_ = saverhost::OpenSystemArchive(platform_, kArchiveName);
  if (!archive_) ready = 0;
}

// --- set-up, pictures and fades ---

void BowlingScene::Fail(int) {
  // The state is set to stopped before the base class is told, so any later Machine call falls
  // into kStateStopped and does nothing.
  state_ = kStateStopped;
  Scene::Fail();
}

// Decodes a sheet into sprites_, with its palette going to palette_, and its mask into masks_,
// whose palette is thrown away. entry_ is reused for both reads, so the sheet must be decoded
// before the mask is read over it. Any failure stops the scene.
bool BowlingScene::Load(const char* sheet, const char* mask) {
  std::array<uint8_t, 1024> maskPalette{};
  if (!archive_ || !archive_->ReadEntry(sheet, entry_) || !display_.DecodePicture(entry_, sprites_, palette_.data(), 0, 0) ||
      !archive_->ReadEntry(mask, entry_) || !display_.DecodePicture(entry_, masks_, maskPalette.data(), 0, 0)) {
    Fail();
    return false;
  }
  return true;
}

// Decodes the mask again, this time keeping its palette in palette_; kStateComeBack does this
// before it fades in.
bool BowlingScene::LoadMaskPalette(const char* mask) {
  if (!archive_ || !archive_->ReadEntry(mask, entry_) || !display_.DecodePicture(entry_, masks_, palette_.data(), 0, 0)) {
    Fail();
    return false;
  }
  return true;
}

// Only entries 0 to kFadeEntries-1 fade; the entries above them are left as they are.
void BowlingScene::FadeToBlack() {
  std::array<uint8_t, 1024> black{};
  display_.SetTargetPalette(black.data());
  display_.StartFade(0, kFadeEntries);
}

// The fade target is a copy of palette_ in which the first and third bytes of each of its 256
// four-byte entries are exchanged; palette_ itself is left unchanged.
void BowlingScene::FadeIn() {
  std::array<uint8_t, 1024> target = palette_;
  for (int i = 0; i < 256; ++i) std::swap(target[i * 4], target[i * 4 + 2]);
  display_.SetTargetPalette(target.data());
  display_.StartFade(0, kFadeEntries);
}

// Machine(-1) runs kStateNewGame at once. If a picture fails to load there, Fail sets
// kStateStopped and the start reports failure.
bool BowlingScene::StartFull() {
  geometry_ = GeometryFor(back_.stride, back_.height);
  SetPatterns(kPatterns);
  state_ = kStateNewGame;
  Machine(-1);
  return state_ != kStateStopped;
}

// Load fails first when there is no archive, so archive_ is only dereferenced afterwards. The
// preview background is decoded twice: into back_, with its palette kept, and into background_,
// with its palette thrown away. The palette is set at once, without a fade.
bool BowlingScene::StartPreview() {
  geometry_ = GeometryFor(back_.stride, back_.height);
  std::array<uint8_t, 1024> unused{};
  if (!Load(kPreviewSheet, kPreviewMask) || !archive_->ReadEntry(kPreviewBackground, entry_) ||
      !display_.DecodePicture(entry_, back_, palette_.data(), 0, 0) || !display_.DecodePicture(entry_, background_, unused.data(), 0, 0)) {
    Fail();
    return false;
  }
  SetPatterns(kPatterns);
  Place(kSecondFigureSlot, 0, 0, ScriptId::Preview);
  display_.SetPalette(palette_.data());
  return true;
}

// --- drawing ---

void BowlingScene::CopyPicture(int sx, int sy, int width, int height, const formats::Canvas& canvas, int dx, int dy) {
  // Clipped to the canvas: the screen may be narrower than a piece's place.
  if (dx < 0) {
    // The piece is cut on the left. For example, dx -10 and width 64 become sx+10, width 54 and dx
    // 0.
    sx -= dx;
    width += dx;
    dx = 0;
  }
  width = std::min(width, canvas.stride - dx);
  height = std::min(height, canvas.height - dy);
  // A negative dy is not cut: such a piece is skipped, as is one cut down to nothing on the right
  // or at the bottom.
  if (width <= 0 || height <= 0 || dy < 0) return;
  display_.Blit(saverhost::kBlitCopy, sx, sy, width, height, &sprites_, dx, dy, &canvas, nullptr);
}

// All three pieces go on row g.L: the left end at 0, then middle pieces from kLaneLeftEnd until
// one starts at or past g.E, and the right end at g.E. The right end is drawn last, so it covers
// any middle piece that runs past g.E.
void BowlingScene::DrawLaneInto(const formats::Canvas& canvas) {
  const Geometry& g = geometry_;
  CopyPicture(kLaneX, kLaneY, kLaneLeftEnd, kLaneHeight, canvas, 0, g.L);
  for (int x = kLaneLeftEnd; x < g.E; x += kLanePiece) CopyPicture(kLaneX + kLaneLeftEnd, kLaneY, kLanePiece, kLaneHeight, canvas, x, g.L);
  CopyPicture(kLaneRightEndX, kLaneY, kLaneRightEnd, kLaneHeight, canvas, g.E, g.L);
}

void BowlingScene::DrawLane() {
  LayersWritten();
  // Both layers' bit tables are set to 1 throughout before the lane is drawn into each, so erasing
  // a figure from the background restores the lane.
  std::fill(backBits_.begin(), backBits_.end(), 1);
  std::fill(backgroundBits_.begin(), backgroundBits_.end(), 1);
  DrawLaneInto(back_);
  DrawLaneInto(background_);
  SetPosition(kLaneEndSlot, geometry_.E, geometry_.L);
  // This centres a 480-pixel band vertically; for example, H 600 gives a top of 60.
  SetPosition(kBandTopSlot, geometry_.E, (geometry_.H - 480) / 2);
  platform_.windows().Invalidate(window_);
  // SetUpPins stands all ten pins again and resets the rack's ball count.
  SetUpPins();
}

void BowlingScene::RedrawLaneTiles() {
  // The lane pieces are only in sprites_ while a heroine sheet is loaded, so once ShowResults has
  // loaded the results sheet, nothing is redrawn here.
  if (!heroineSheet_) return;
  // Only background_ is redrawn, with the ball return copied over the lane at its slot's position;
  // callers use this after something has been taken out of the background.
  DrawLaneInto(background_);
  // The ball return stands in front of the lane's near edge.
  CopyPicture(kReturnX, kReturnY, kReturnWidth, kReturnHeight, background_, slot(kReturnSlot).x, slot(kReturnSlot).y);
}

// Draws into back_ only, cut to the canvas, and marks the area for repainting; a pattern cut down
// to nothing is skipped.
void BowlingScene::DrawAt(int pattern, int x, int y, int mode) {
  Clipped c = ClipToCanvas(pattern, x, y);
  if (c.width <= 0 || c.height <= 0) return;
  display_.Blit(mode, c.sx, c.sy, c.width, c.height, &sprites_, c.dx, c.dy, &back_, nullptr);
  InvalidateArea(c.dx, c.dy, c.width, c.height);
}

void BowlingScene::EraseFrame(int s) {
  const saverhost::ActorSlot& a = slot(s);
  // A slot showing no pattern has nothing to erase.
  if (a.pattern == config_.noPattern) return;
  ErasePattern(s);
  const saverhost::Pattern& p = kPatterns[a.pattern];
  // The invalidated area is the previous frame's, placed by its pattern offset.
  InvalidateArea(a.prevX + p.ox, a.prevY + p.oy, p.width, p.height);
}

// The frame is erased and its area invalidated before the slot is freed.
void BowlingScene::TakeOff(int s) {
  EraseFrame(s);
  FreeSlot(s);
}

void BowlingScene::DrawPieces(const std::vector<Piece>& pieces) {
  // Score pieces are relative to (g.M, g.B) and go into back_ only.
  for (const Piece& p : pieces) DrawAt(p.pattern, geometry_.M + p.x, geometry_.B + p.y, saverhost::kBlitCopy);
}

void BowlingScene::SetUpPins() {
  ballsThisRack_ = 0;
  for (int p = 0; p < kPins; ++p) {
    standing_[p] = 1;
    const PinPlace& place = kPinPlaces[p];
    // Each pin's slot stands at its place, with y measured from g.B.
    Place(place.slot, place.x, geometry_.B + place.dy, ScriptId::PinStanding);
  }
}

void BowlingScene::StampPins(const std::vector<int>& pins) {
  // The list is rebuilt each time, so UnstampPins takes out exactly the pins this call stamped.
  run_.stamped.clear();
  for (int p : pins) {
    if (!standing_[p]) continue;  // a pin already down is not put back
    Stamp(kFramePin, kPinPlaces[p].x, geometry_.B + kPinPlaces[p].dy);
    run_.stamped.push_back(p);
  }
}

void BowlingScene::UnstampPins() {
  for (int p : run_.stamped) Unstamp(kFramePin, kPinPlaces[p].x, geometry_.B + kPinPlaces[p].dy);
  run_.stamped.clear();
  RedrawLaneTiles();
}

// Keeps the slot's position and only changes its script; Place sets the position as well.
void BowlingScene::Give(int s, ScriptId script) {
  SetScript(s, Script(script));
  StartSlot(s);
}

void BowlingScene::Place(int s, int x, int y, ScriptId script) {
  SetupSlot(s, Script(script));
  SetPosition(s, x, y);
  StartSlot(s);
}

// Heroine 1's return stands at g.E, and the others' 32 pixels to the left of it.
int BowlingScene::ReturnX() const { return heroine() == 1 ? geometry_.E : geometry_.E - 32; }

// The ball leaves her hand: the release point (slot 8) and the rolling ball.
// While it is in play she is erased and redrawn with it, so that it never
// cuts into her.
void BowlingScene::Release(int x, int y) {
  // The release slot keeps the release point, which StartRun and StartGutter read. The ball-behind
  // slot is freed so that only one ball shows.
  SetPosition(kReleaseSlot, x, y);
  FreeSlot(kBallBehindSlot);
  Place(kBallSlot, x, y, ScriptId::BallRolling);
  extraErase_ = true;
}

// --- the after-step hook ---

void BowlingScene::AfterStep(int s) {
  // ShowResults clears the flag while it steps every figure's first frame, so the machine is not
  // run then.
  if (!hookEnabled_) return;
  // A figure that ends her script while she is redrawn every tick keeps her
  // last frame: the erase pass took it off this tick.
  if (s == kHeroineSlot && extraErase_ && Done(kHeroineSlot)) RedrawKeyed(kHeroineSlot);
  // s is the slot whose step just ended.
  Machine(s);
}

// The ball and the pins are moved once for each frame they draw: only when the next operation in
// their script is a keyed draw. The position check keeps an ended script from being read past its
// end.
bool BowlingScene::AtDrawStep(int s) const {
  const saverhost::ActorSlot& a = slot(s);
  return a.state == kSlotRunning && a.position < a.script.size() && a.script[a.position] == saverhost::kOpDrawKeyed;
}

void BowlingScene::Machine(int s) {
  const Geometry& g = geometry_;
  const int h = heroine();
  // Whether the palette is fading is read once, so every state in this call sees the same answer.
  const bool fading = display_.IsPaletteFading();
  switch (state_) {
    // Waits for a fade to black to end, clears every slot, loads heroine 0's sheet and resets
    // every record. It then picks the playing order and gives each player that heroine, and runs
    // kStateTurnStart in the same call.
    case kStateNewGame: {
      if (fading) return;
      for (int i = 0; i < kSlotCount; ++i) FreeSlot(i);
      if (!Load(kHeroineSheet[0], kHeroineMask[0])) return;
      heroineSheet_ = true;
      records_ = {};
      pinsStanding_ = kPins;
      player_ = 0;
      // The random number below 6 selects the playing order.
      order_ = PlayingOrder(static_cast<int>(NextRandom(6)));
      for (int p = 0; p < kPlayers; ++p) records_[p].heroine = static_cast<uint8_t>(order_[p]);
      state_ = kStateTurnStart;
      Machine(s);
      return;
    }
    case kStateTurnStart:
      if (fading) return;
      TurnStart();
      return;
    // Heroines 0 and 1 wait for the ball to come up on the return, then walk down to it. Heroine 2
    // waits for her sister to finish walking in.
    case kStateWalkToRack:
      if (h < 2) {
        if (!Done(kReturnSlot)) return;
        Give(kHeroineSlot, h == 0 ? ScriptId::H0WalkDown : ScriptId::H1WalkDown);
        Give(kReturnSlot, ScriptId::BallResting);
      } else {
        if (!Done(kSecondFigureSlot)) return;
        // The two part: she steps forward to the line, her sister stays
        // behind, drawn into the background while she gets ready.
        const int x0 = slot(kSecondFigureSlot).x, y0 = slot(kSecondFigureSlot).y;
        // The sister's slot is freed, but her position is kept in it, 32 pixels to the right,
        // because kStatePickUp reads it back.
        TakeOff(kSecondFigureSlot);
        SetPosition(kSecondFigureSlot, x0 + 32, y0);
        // Stamped into the background and drawn into back_, she stays on screen without a slot.
        Stamp(kFrameSisterStanding, x0 + 32, y0);
        DrawAt(kFrameSisterStanding, x0 + 32, y0, saverhost::kBlitKeyed);
        Place(kHeroineSlot, x0 - 40, y0 + 16, ScriptId::H2GetReady);
      }
      state_ = kStatePickUp;
      return;
    // Heroines 0 and 1 walk down until their y reaches 80 (heroine 0) or 88 (heroine 1) above the
    // return's top. The one-pixel step down here is undone by the step up in kStateLeaveRack.
    case kStatePickUp:
      if (h < 2) {
        const int stop = slot(kReturnSlot).y - (h == 0 ? 80 : 88);
        if (slot(kHeroineSlot).y < stop) return;
        SetPosition(kHeroineSlot, slot(kHeroineSlot).x, slot(kHeroineSlot).y + 1);
        Give(kHeroineSlot, h == 0 ? ScriptId::H0PickUp : ScriptId::H1PickUp);
        state_ = kStateLeaveRack;
      } else {
        // Heroine 2 has no pick-up or walk back: once she is ready, her sister is taken out of the
        // background and becomes a slot again, and the ball is released 86 below her.
        if (!Done(kHeroineSlot)) return;
        // Her sister steps out of the background and watches.
        const int x = slot(kSecondFigureSlot).x, y = slot(kSecondFigureSlot).y;
        Unstamp(kFrameSisterStanding, x, y);
        RedrawLaneTiles();
        Place(kSecondFigureSlot, x, y, ScriptId::H2SecondStands);
        Release(slot(kHeroineSlot).x, slot(kHeroineSlot).y + kReleaseDrop[2]);
        Give(kHeroineSlot, ScriptId::H2Throw);
        state_ = kStateChooseResult;
      }
      return;
    case kStateLeaveRack:
      if (s == kReturnSlot && slot(kReturnSlot).state == kSlotRunning) FreeSlot(kReturnSlot);  // the ball leaves the rack
      if (!Done(kHeroineSlot)) return;
      // Undoes the one-pixel nudge made when she picked the ball up.
      SetPosition(kHeroineSlot, slot(kHeroineSlot).x, slot(kHeroineSlot).y - 1);
      Give(kHeroineSlot, h == 0 ? ScriptId::H0WalkUp : ScriptId::H1WalkUp);
      Give(kReturnSlot, ScriptId::RackEmpty);
      state_ = kStateWalkBack;
      return;
    case kStateWalkBack:
      // She walks back up to the y she started from in TurnStart: 48 or 56 above g.L.
      if (slot(kHeroineSlot).y > g.L - (h == 0 ? 48 : 56)) return;
      Give(kHeroineSlot, h == 0 ? ScriptId::H0Stand : ScriptId::H1Stand);
      state_ = kStateChooseThrow;
      return;
    // Only heroines 0 and 1 reach this state; the else branch is heroine 1's.
    case kStateChooseThrow:
      if (!Done(kHeroineSlot)) return;
      if (h == 0) {
        const uint32_t r = NextRandom(3);
        // walkAway_ prevents two walk-aways in a row. After she comes back, a roll of 2 clears the
        // flag and gives ThrowB, as r is not 0.
        if (r == 2 && !walkAway_) {
          walkAway_ = true;
          Give(kHeroineSlot, ScriptId::H0WalkAway);
          state_ = kStateWalkAway;
          return;
        }
        walkAway_ = false;
        Give(kHeroineSlot, r == 0 ? ScriptId::H0ThrowA : ScriptId::H0ThrowB);
      } else {
        Give(kHeroineSlot, NextRandom(100) % 2 ? ScriptId::H1ThrowA : ScriptId::H1ThrowB);
      }
      state_ = kStateRelease;
      return;
    case kStateRelease:
      if (!Done(kHeroineSlot)) return;
      Release(slot(kHeroineSlot).x, slot(kHeroineSlot).y + kReleaseDrop[h]);
      Give(kHeroineSlot, h == 0 ? ScriptId::H0FollowThrough : ScriptId::H1FollowThrough);
      state_ = kStateChooseResult;
      return;
    case kStateWalkAway:
      if (!Done(kHeroineSlot)) return;
      Give(kHeroineSlot, ScriptId::H0WalkOff);
      state_ = kStateWalkOff;
      return;
    case kStateWalkOff:
      // She walks until her x reaches g.W; she is then put back at her start, standing, while the
      // screen fades to black.
      if (slot(kHeroineSlot).x < g.W) return;
      FadeToBlack();
      Place(kHeroineSlot, g.E - 32, g.L - 48, ScriptId::H0Stand);
      state_ = kStateComeBack;
      return;
    case kStateComeBack:
      if (fading) return;
      // palette_ is read again from heroine 0's mask before the fade back in; a failure stops the
      // scene.
      if (!LoadMaskPalette(kHeroineMask[0])) return;
      FadeIn();
      state_ = kStateChooseThrow;
      return;
    case kStateChooseResult: {
      // k is recorded as the roll until the count and picks the pin run; zero gives a gutter ball.
      const int k = static_cast<int>(NextRandom(static_cast<uint32_t>(pinsStanding_ + 1)));
      if (k == 0) {
        state_ = kStateGutter;
      } else {
        StartRun(k);
      }
      return;
    }
    case kStateGutter:
      StartGutter();
      return;
    case kStateCount:
      Count();
      return;
    case kStateSecondTry:
      // The heroine's steps turn extra erasing on, so she is redrawn with her sister.
      if (s == kHeroineSlot) extraErase_ = true;
      if (!Done(kSecondFigureSlot)) return;
      // The retry ball leaves from 86 below her, as her first ball did. missRetry_ makes a second
      // miss end with consoling rather than another retry.
      Release(slot(kHeroineSlot).x, slot(kHeroineSlot).y + kReleaseDrop[2]);
      Give(kSecondFigureSlot, ScriptId::H2SecondStands);
      missRetry_ = true;
      state_ = kStateChooseResult;
      return;
    case kStateFlyBack:
      if (!Done(kHeroineSlot)) return;
      StartFlyingBack();
      return;
    case kStateFlying:
      if (s == kBallSlot) StepFlyingBall();
      return;
    case kStateReaction:
      if (!Done(kHeroineSlot)) return;
      state_ = kStateDecide;
      Decide();
      return;
    case kStateDecide:
      Decide();
      return;
    // Waits for the turn pause to end. At a turn's end, the empty rack is taken out of the
    // background and the heroine and return are stopped; after a game, the results follow the
    // fade.
    case kStateTurnEnd:
    case kStateGameEnd:
      if (!Done(kHeroineSlot)) return;
      if (state_ == kStateTurnEnd) {
        Unstamp(kFrameRackEmpty, slot(kReturnSlot).x, slot(kReturnSlot).y);
        RedrawLaneTiles();
        StopSlot(kHeroineSlot);
        StopSlot(kReturnSlot);
      }
      FadeToBlack();
      state_ = state_ == kStateTurnEnd ? kStateTurnStart : kStateResults;
      return;
    case kStateResults:
      if (fading) return;
      ShowResults();
      return;
    case kStateShowResults:
      if (fading || !Done(kResultsPauseSlot)) return;
      // Slots 1 and 2 are stopped here, and the fade to black must end before kStateNewGame goes
      // on.
      StopSlot(1);
      StopSlot(2);
      FadeToBlack();
      ++gamesFinished_;
      state_ = kStateNewGame;
      return;
    case kStateStopped:
      return;
    default:
      break;
  }
  // The ball runs.
  if (state_ >= kStateGutterRoll && state_ <= kStateGutterRollsOff) {
    if (s == run_.ballSlot && AtDrawStep(s)) StepBall(s);
    // A gutter ball ends when it stops at stopX, or, when it does not stop, once its x is at or
    // past kOffLeft. No pin is marked down.
    if (run_.stops ? slot(run_.ballSlot).x <= run_.stopX : slot(run_.ballSlot).x < kOffLeft + 1) {
      UnstampPins();
      state_ = kStateCount;
    }
    return;
  }
  // Every state from kRunStates[1] up that did not return in the switch is a pin run; the ball and
  // pin slots 10 to 19 move on their draw steps, and EndRun checks for the end on each call.
  if (state_ >= kRunStates[1]) {
    if (s == run_.ballSlot && AtDrawStep(s)) StepBall(s);
    if (s >= 10 && s <= 19 && AtDrawStep(s)) StepFallingPin(s);
    EndRun();
  }
}

// --- a turn ---

void BowlingScene::TurnStart() {
  const Geometry& g = geometry_;
  const int h = heroine();
  // DrawLane also calls SetUpPins, and the pins are stood again below after the score sheet is
  // drawn.
  DrawLane();
  if (!Load(kHeroineSheet[h], kHeroineMask[h])) return;
  heroineSheet_ = true;
  // The return stands 232 above g.B, and the score sheet picture 136 above it; both are drawn into
  // both layers, so erasing a figure keeps them.
  SetPosition(kReturnSlot, ReturnX(), g.B - 232);
  CopyPicture(kReturnX, kReturnY, kReturnWidth, kReturnHeight, back_, ReturnX(), g.B - 232);
  CopyPicture(kReturnX, kReturnY, kReturnWidth, kReturnHeight, background_, ReturnX(), g.B - 232);
  CopyPicture(kSheetPictureX, kSheetPictureY, kSheetPictureWidth, kSheetPictureHeight, back_, g.M, g.B - 136);
  CopyPicture(kSheetPictureX, kSheetPictureY, kSheetPictureWidth, kSheetPictureHeight, background_, g.M, g.B - 136);
  speed_ = kSpeed[h];
  FreeSlot(kBallSlot);
  FreeSlot(kBallBehindSlot);
  if (h < 2) {
    FreeSlot(kSecondFigureSlot);
    Place(kHeroineSlot, g.E - 32, g.L - (h == 0 ? 48 : 56), h == 0 ? ScriptId::H0Start : ScriptId::H1Start);
    Place(kReturnSlot, ReturnX(), g.B - 232, ScriptId::BallComingUp);
  } else {
    // Heroine 2 has no ball on the return: she starts with an empty rack, her sister walks in from
    // g.W-236, and her own slot stays free until kStateWalkToRack.
    extraErase_ = false;
    missRetry_ = false;
    Place(kSecondFigureSlot, g.W - 236, g.L - 56, ScriptId::H2WalkIn);
    FreeSlot(kHeroineSlot);
    Place(kReturnSlot, ReturnX(), g.B - 232, ScriptId::RackEmpty);
  }
  // The score sheet is rebuilt from this player's record, into back_ only.
  DrawPieces(ReplayScoreSheet(records_[player_]));
  SetUpPins();
  FadeIn();
  state_ = kStateWalkToRack;
}

// --- the ball ---

void BowlingScene::StartRun(int k) {
  const PinRun pins = PinRunFor(k, 0);
  int variant = 0;
  // Runs with two variants draw a random number below 100, and runs with three draw a random
  // number below 3; any other k uses variant 0.
  if (VariantCount(k) == 2) variant = PickVariant(k, NextRandom(100), 0);
  if (VariantCount(k) == 3) variant = PickVariant(k, 0, NextRandom(3));
  run_ = Run{};
  run_.pins = PinRunFor(k, variant);
  records_[player_].rolls[records_[player_].ball] = static_cast<uint8_t>(k);  // until counted
  // Pins the ball passes without knocking are drawn into the background, so
  // that erasing the ball leaves them whole.
  std::vector<int> left;
  for (int p = 0; p < kPins; ++p) {
    bool hit = false;
    for (const auto& group : run_.pins.groups) hit = hit || std::find(group.begin(), group.end(), p) != group.end();
    if (!hit) left.push_back(p);
  }
  // Only pins in none of the run's groups are stamped, so erasing the ball leaves them whole while
  // the hit pins stay slots that can fall.
  StampPins(left);
  run_.ballSlot = kBallSlot;
  // For a ball running behind the pins, the two ball slots are exchanged, and the ball is stepped
  // in kBallBehindSlot.
  if (run_.pins.behindPins) {
    SwapSlots(kBallSlot, kBallBehindSlot);
    run_.ballSlot = kBallBehindSlot;
  }
  run_.releaseX = slot(kReleaseSlot).x;
  run_.releaseY = slot(kReleaseSlot).y;
  run_.speed = speed_;
  const int target = kPinPlaces[run_.pins.groups[0][0]].x + 48;
  // steps is the number of draw steps to the first group, whose lead pin is aimed at 48 pixels to
  // its right. For example, release x 600, pin x 200 and speed 8 give (600-248)/8 = 44 steps.
  run_.steps = (run_.releaseX - target) / speed_;
  run_.half = run_.pins.reach / 2;
  run_.limit = run_.pins.reach;
  run_.sign = run_.pins.drift;
  run_.quick = run_.pins.quickAfterFirst;
  // Only a run that goes quick after its first group stops; its stop is kOffLeft, where the ball
  // leaves the lane.
  run_.stops = run_.quick;
  run_.stopX = kOffLeft;
  state_ = kRunStates[k];
}

void BowlingScene::StartGutter() {
  const int h = heroine();
  std::vector<int> all;
  for (int p = 0; p < kPins; ++p) all.push_back(p);
  run_ = Run{};
  // Every standing pin is stamped, as a gutter ball knocks none; the drift is computed towards pin
  // 3's place.
  StampPins(all);
  run_.ballSlot = kBallSlot;
  run_.releaseX = slot(kReleaseSlot).x;
  run_.releaseY = slot(kReleaseSlot).y;
  run_.speed = speed_;
  run_.steps = (run_.releaseX - (kPinPlaces[3].x + 48)) / speed_;
  run_.sign = 1;
  // Heroine 1's gutter ball runs at 16 pixels a step towards the return's line. Chosen at random,
  // it either stops at x 0, to fly back later, or rolls off at kOffLeft.
  if (h == 1) {
    flyingBall_ = NextRandom(100) % 2 == 0;
    // Off the lane towards the ball return's line.
    const int distance = slot(kReturnSlot).y + kBallRestY - run_.releaseY;
    run_.half = distance / 2;
    run_.limit = 2 * run_.half;
    run_.speed = kFastBall;
    run_.stops = true;
    run_.stopX = flyingBall_ ? 0 : kOffLeft;
    state_ = flyingBall_ ? kStateGutterStops : kStateGutterRollsOff;
  } else {
    run_.half = kGutterReach / 2;
    run_.limit = kGutterReach;
    state_ = kStateGutterRoll;
  }
}

// Does nothing once a stopping ball is at its stop. Otherwise the ball moves left, 16 pixels a
// step once a group is reached in a quick run, and is held at stopX if it stops.
void BowlingScene::StepBall(int s) {
  Run& r = run_;
  const saverhost::ActorSlot& ball = slot(s);
  int x = ball.x, y = ball.y;
  if (r.stops && x <= r.stopX) return;
  x -= r.reached && r.quick ? kFastBall : r.speed;
  if (r.stops) x = std::max(x, r.stopX);
  // Until the first group, y follows the drift curve by the number of steps taken, (releaseX - x)
  // / speed, and the drift's sign. After that, y stays where it was.
  if (!r.reached) y = r.releaseY + r.sign * BallDrift((r.releaseX - x) / r.speed, r.steps, r.half, r.limit);
  SetPosition(s, x, y);
  // The groups the ball has come to fall together.
  while (r.nextGroup < r.pins.groups.size()) {
    const auto& group = r.pins.groups[r.nextGroup];
    // A group falls once the ball is at or past 48 pixels right of its lead pin, or at kOffLeft.
    // Several groups can fall in the same step.
    if (x > kPinPlaces[group[0]].x + 48 && x > kOffLeft) break;
    for (int p : group) {
      const PinPlace& place = kPinPlaces[p];
      // The hit slot keeps the pin's place, which StepFallingPin uses as the height its drift
      // stays around; a pin already down gets no falling script.
      SetPosition(kFirstHitSlot + p, place.x, geometry_.B + place.dy);
      if (standing_[p]) Give(place.slot, ScriptId::PinFalling);
    }
    ++r.nextGroup;
    r.reached = true;
  }
  // A run without groups, as in a gutter ball, counts as reached at pin 3's place, after which its
  // y no longer drifts.
  if (r.pins.groups.empty() && x <= kPinPlaces[3].x + 48) r.reached = true;
}

void BowlingScene::StepFallingPin(int s) {
  // The script is compared by address, so only a pin playing the falling script is moved.
  if (slot(s).script.data() != Script(ScriptId::PinFalling).data()) return;
  int pin = 0;
  while (pin < kPins && kPinPlaces[pin].slot != s) ++pin;
  const int hitY = slot(kFirstHitSlot + pin).y;
  // A falling pin moves 16 pixels left a step until kPinGone, and drifts 2 pixels a step the
  // ball's way, held within 16 of the height where it was hit.
  const int x = std::max(slot(s).x - 16, kPinGone);
  const int y = std::clamp(slot(s).y + 2 * run_.sign, hitY - 16, hitY + 16);
  SetPosition(s, x, y);
}

void BowlingScene::EndRun() {
  // The run ends only when the ball is at kOffLeft and every pin of the last group is at kPinGone.
  if (slot(run_.ballSlot).x > kOffLeft) return;
  for (int p : run_.pins.groups.back())
    if (slot(kPinPlaces[p].slot).x > kPinGone) return;
  // Only now are the run's pins marked down, so Count and Decide see them.
  for (const auto& group : run_.pins.groups)
    for (int p : group) standing_[p] = 0;
  UnstampPins();
  FreeSlot(run_.ballSlot);  // off the lane, out of sight
  state_ = kStateCount;
}

// --- counting, reacting and what follows ---

void BowlingScene::Count() {
  // down counts every pin down in this rack, not only those on this ball, and each of their frames
  // is erased.
  const int h = heroine();
  int down = 0;
  for (int p = 0; p < kPins; ++p) {
    if (standing_[p]) continue;
    const int s = kPinPlaces[p].slot;
    EraseFrame(s);
    ++down;
  }
  int fell = down;
  // The cumulative count after each ball is kept. On the second ball, fell is only tested against
  // zero. For example, 6 down and then still 6 gives 6-6 = 0, a miss, while 6 and then 8 gives a
  // non-zero fell.
  downAfter_[std::min(ballsThisRack_, 2)] = down;
  ++ballsThisRack_;
  if (ballsThisRack_ == 2 && down != kPins) fell = downAfter_[0] - downAfter_[1];
  extraErase_ = false;
  // All pins down gives a cheer, with both sisters for heroine 2; the count is only made after the
  // reaction.
  if (down == kPins) {
    if (h == 2) {
      Give(kHeroineSlot, ScriptId::H2AllDown);
      Give(kSecondFigureSlot, ScriptId::H2SecondCheers);
    } else {
      Give(kHeroineSlot, h == 0 ? ScriptId::H0AllDown : ScriptId::H1AllDown);
    }
    state_ = kStateReaction;
    return;
  }
  if (fell != 0) {
    state_ = kStateDecide;
    Decide();
    return;
  }
  // Nothing fell on this ball.
  switch (h) {
    case 0:
      Give(kHeroineSlot, ScriptId::H0Miss);
      break;
    case 1:
      if (flyingBall_) {
        Give(kHeroineSlot, ScriptId::H1Surprised);
        state_ = kStateFlyBack;
        return;
      }
      Give(kHeroineSlot, ScriptId::H1Miss);
      break;
    default:
      // Heroine 2's first miss in a turn is not counted: ballsThisRack_ is taken back, so the
      // retry's count overwrites it.
      if (!missRetry_) {
        // Her sister urges her on and she tries again; this ball does not count.
        --ballsThisRack_;
        RedrawLaneTiles();
        Give(kSecondFigureSlot, ScriptId::H2SecondUrges);
        Give(kHeroineSlot, ScriptId::H2PushAgain);
        state_ = kStateSecondTry;
        return;
      }
      // A second miss ends her retries.
      missRetry_ = false;
      Give(kSecondFigureSlot, ScriptId::H2SecondConsoles);
      Give(kHeroineSlot, ScriptId::H2Sulks);
      break;
  }
  state_ = kStateReaction;
}

void BowlingScene::StartFlyingBack() {
  const int rx = slot(kReturnSlot).x + kRestX;
  std::vector<int> all;
  for (int p = 0; p < kPins; ++p) all.push_back(p);
  StampPins(all);
  // The arc runs from x 0, where the ball stopped, to the ball's rest on the return, with its apex
  // halfway between them.
  apexX_ = rx / 2;
  arcStartY_ = slot(kReturnSlot).y + kBallRestY;
  arcFactor_ = ArcFactor(apexX_, arcStartY_);
  // The ball that stopped at the far end takes off from there. She watches
  // it come, kept on the screen while it flies over her.
  ErasePattern(kBallSlot);
  // The stopped ball's frame is erased before the slot is set up again at x 0 and the take-off
  // height.
  Place(kBallSlot, 0, arcStartY_, ScriptId::BallFlying);
  Give(kHeroineSlot, ScriptId::H1Watches);
  extraErase_ = true;
  state_ = kStateFlying;
}

void BowlingScene::StepFlyingBall() {
  const int rx = slot(kReturnSlot).x + kRestX;
  // The ball moves 8 pixels right a step and stops at the return. Its height depends on its
  // distance from the apex, so it is the same on both sides of it.
  const int x = std::min(slot(kBallSlot).x + 8, rx);
  SetPosition(kBallSlot, x, ArcOffset(arcFactor_, apexX_ - x));
  // On arrival, the ball is taken off and shown resting on the return instead.
  if (x < rx) return;
  UnstampPins();
  TakeOff(kBallSlot);
  extraErase_ = false;
  Give(kReturnSlot, ScriptId::BallResting);
  Give(kHeroineSlot, ScriptId::H1Relieved);
  state_ = kStateReaction;
}

void BowlingScene::Decide() {
  GameRecord& r = records_[player_];
  const int b = r.ball;
  int down = 0;
  for (int p = 0; p < kPins; ++p) down += standing_[p] == 0;
  // CountBall works from this player's record, the rack's down count, the pins standing before the
  // ball and whether this is the last player. It returns the mark, any frames it publishes, the
  // pins left standing and what comes next.
  const Counted c = CountBall(r, down, pinsStanding_, player_ == kPlayers - 1);
  // The mark and published frames go into back_; the lane tiles are redrawn in the background
  // afterwards.
  DrawPieces(MarkPieces(c.mark, b));
  for (const Publish& p : c.published) DrawPieces(PublishPieces(p));
  RedrawLaneTiles();
  pinsStanding_ = c.pinsStanding;
  switch (c.next) {
    case Next::SameRack:
      ThrowAgain();
      return;
    case Next::FreshRack:
      SetUpPins();
      ThrowAgain();
      return;
    case Next::TurnEnds:
      EndTurn(false);
      return;
    case Next::GameEnds:
      EndTurn(true);
      return;
  }
}

void BowlingScene::ThrowAgain() {
  const Geometry& g = geometry_;
  switch (heroine()) {
    case 1:
      // Once her ball has flown back, its return slot is freed; a free slot counts as done, so
      // kStateWalkToRack goes on at once without the ball coming up.
      if (flyingBall_) {
        flyingBall_ = false;
        FreeSlot(kReturnSlot);  // the ball flew back onto the rack
        break;
      }
      [[fallthrough]];
    case 0:
      Give(kReturnSlot, ScriptId::BallComingUp);
      break;
    // Heroine 2 starts over: both sisters are taken off, and her sister walks in again.
    default:
      missRetry_ = false;
      TakeOff(kHeroineSlot);
      TakeOff(kSecondFigureSlot);
      Place(kSecondFigureSlot, g.W - 236, g.L - 56, ScriptId::H2WalkIn);
      break;
  }
  state_ = kStateWalkToRack;
}

// Her turn ends once: ten pins for the next player, the turn pause, the next
// player; after the last player's tenth frame, the results.
void BowlingScene::EndTurn(bool gameOver) {
  // This is tested before player_ moves on, so heroine() is still the current player's.
  if (records_[player_].framesScored >= kFrames && heroine() == 2) FreeSlot(kSecondFigureSlot);
  pinsStanding_ = kPins;
  flyingBall_ = false;
  Give(kHeroineSlot, ScriptId::TurnPause);
  // The next player is only used after the turn pause and the fade, when kStateTurnStart runs.
  player_ = (player_ + 1) % kPlayers;
  ++turnsEnded_;
  state_ = gameOver ? kStateGameEnd : kStateTurnEnd;
}

// --- the results ---

void BowlingScene::ShowResults() {
  const Geometry& g = geometry_;
  if (!Load(kResultsSheet, kResultsMask)) return;
  // The results sheet has no lane pieces, so RedrawLaneTiles does nothing while it is loaded.
  heroineSheet_ = false;
  LayersWritten();
  std::fill(backBits_.begin(), backBits_.end(), 1);
  std::fill(backgroundBits_.begin(), backgroundBits_.end(), 1);
  platform_.windows().Invalidate(window_);
  std::array<int, kPlayers> scores{};
  for (int p = 0; p < kPlayers; ++p) scores[p] = records_[p].score;
  // ranking_ orders the players by score.
  ranking_ = Rank(scores);
  for (int i = 0; i < kSlotCount; ++i) FreeSlot(i);
  static constexpr ScriptId kFigures[3][3] = {{ScriptId::Winner0, ScriptId::Second0, ScriptId::Third0},
                                              {ScriptId::Winner1, ScriptId::Second1, ScriptId::Third1},
                                              {ScriptId::Winner2, ScriptId::Second2, ScriptId::Third2}};
  static constexpr ScriptId kPlates[3][3] = {{ScriptId::PlateWinner0, ScriptId::PlateSecond0, ScriptId::PlateThird0},
                                             {ScriptId::PlateWinner1, ScriptId::PlateSecond1, ScriptId::PlateThird1},
                                             {ScriptId::PlateWinner2, ScriptId::PlateSecond2, ScriptId::PlateThird2}};
  for (int rank = 0; rank < kPlayers; ++rank) {
    const Ranked& r = ranking_[rank];
    const int h = records_[r.player].heroine;
    // A winner takes place 0; of the others, rank 2 takes place 2, and any other rank place 1.
    // Each row is 152 pixels below the last, starting at the band's top.
    const int place = r.winner ? 0 : rank == 2 ? 2 : 1;
    const int x0 = g.M + 88, y0 = (g.H - 480) / 2 + 152 * rank;
    Place(rank, x0, y0, kFigures[h][place]);
    Place(3 + h, x0 + 136, y0 + 16, kPlates[h][place]);
    if (r.winner) Place(6 + h, x0 + 96, y0 + 24, ScriptId::Badge);
    DrawAt(kFrameLabel, x0 + 136, y0 + 72, saverhost::kBlitKeyed);
    // Leading zeros are not drawn: 95 draws 9 and 5, 105 draws 1, 0 and 5, and 0 draws only its
    // units digit.
    const int hundreds = r.score / 100 % 10, tens = r.score / 10 % 10, units = r.score % 10;
    if (hundreds) DrawAt(kFirstLargeDigit + hundreds, x0 + 296, y0 + 64, saverhost::kBlitKeyed);
    if (hundreds || tens) DrawAt(kFirstLargeDigit + tens, x0 + 328, y0 + 64, saverhost::kBlitKeyed);
    DrawAt(kFirstLargeDigit + units, x0 + 360, y0 + 64, saverhost::kBlitKeyed);
  }
  // Every figure's first frame, before the screen fades in.
  hookEnabled_ = false;
  // The pause slot is placed after this loop, so it is not stepped here.
  for (int i = 0; i < kSlotCount; ++i)
    if (slot(i).state != kSlotFree) StepActor(i);
  hookEnabled_ = true;
  Place(kResultsPauseSlot, 0, 0, ScriptId::ResultsPause);
  FadeIn();
  state_ = kStateShowResults;
}

std::unique_ptr<saverhost::Scene> MakeBowlingScene(platform::Platform& platform, platform::WindowId window) {
  return std::make_unique<BowlingScene>(platform, window);
}

// A tick comes every 20 milliseconds, and scenes are made by MakeBowlingScene.
saverhost::SaverInfo BowlingSaverInfo() {
  saverhost::SaverInfo info;
  info.name = "bowling";
  info.tickPeriodMs = 20;
  info.aboutTitle = "みんなでボーリング Version 1.0";
  info.makeScene = MakeBowlingScene;
  return info;
}

}  // namespace bowling
