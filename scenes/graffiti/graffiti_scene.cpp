/*
 * A girl sprays drawings onto a wall, and each finished drawing comes alive and slides away.
 * AfterStep runs the scene as a state machine on each heroine step. A drawing's steps go through
 * RunDrawing; NextStroke, BeginLine, Advance and AfterLine walk her along each stroke, and
 * SprayAtNozzle copies the drawing onto the wall beneath her. ComeAlive and SlideEnded lend her
 * slot to the sliding drawing and then give it back. The mode-wide state is drawing_, area_ and
 * held_; the current stroke is tracked in stroke_, point_, line_ and k_.
 */
#include "scenes/graffiti/graffiti_scene.h"

#include <algorithm>
#include <vector>

#include "saverhost/system_archive.h"

namespace graffiti {
namespace {

// The state base of a drawing: drawing 2 runs in 300 .. 306. All of these stay below the walk,
// spray and slide states (1010 and up).
int Base(int drawing) { return 100 * (drawing + 1); }

}  // namespace

GraffitiScene::GraffitiScene(platform::Platform& platform, platform::WindowId window)
    : Scene(platform, window, SceneConfig()) {
  // If the host scene is not ready, the archive is never opened. A missing archive clears ready.
  if (!ready) return;
  archive_ = saverhost::OpenSystemArchive(platform_, kArchiveName);
  if (!archive_) ready = 0;
}

Point GraffitiScene::QuarterOrigin(int quarter) const {
  // The centre rounds up: a stride of 1280 gives cx 640. Even quarters are on the left and
  // quarters 0 and 1 on top. At 1280 x 1024, quarter 0 starts at (20, 72) and quarter 3 at (640,
  // 512).
  const int cx = back_.stride - back_.stride / 2, cy = back_.height - back_.height / 2;
  return {quarter % 2 == 0 ? cx - 620 : cx, quarter < 2 ? cy - 440 : cy};
}

Point GraffitiScene::CentredOrigin(int drawing) const {
  const int cx = back_.stride - back_.stride / 2, cy = back_.height - back_.height / 2;
  const graffiti::Drawing& d = drawings_[drawing];
  // A drawing 300 wide on a stride of 1024 starts at x 362. Any drawing wider than the screen gets
  // a negative origin.
  return {cx - d.width / 2, cy - d.height / 2};
}

// The picture goes into sprites_ with its palette; the mask goes into masks_, and the mask's own
// palette is discarded. If the archive is absent or any read or decode fails, it returns false.
bool GraffitiScene::Load(const char* picture, const char* mask, uint8_t* palette) {
  std::vector<uint8_t> bytes;
  std::array<uint8_t, 1024> maskPalette{};
  if (!archive_ || !archive_->ReadEntry(picture, bytes) || !display_.DecodePicture(bytes, sprites_, palette, 0, 0)) return false;
  return archive_->ReadEntry(mask, bytes) && display_.DecodePicture(bytes, masks_, maskPalette.data(), 0, 0);
}

bool GraffitiScene::StartFull() {
  std::fill(backBits_.begin(), backBits_.end(), kWall);
  std::fill(backgroundBits_.begin(), backgroundBits_.end(), kWall);
  // The colour set is chosen at random for each full start: 0 or 1.
  set_ = static_cast<int>(NextRandom(2));
  if (!Load(kSetPicture[set_], kSetMask[set_], palette_.data())) {
    Fail();
    return false;
  }
  SetPatterns(kPatterns);
  const int w = back_.stride, h = back_.height;
  // Four areas need both dimensions at least this size; otherwise every drawing is centred.
  fourAreas_ = w >= 1280 && h >= 1024;
  const int cx = w - w / 2, cy = h - h / 2;
  SetupSlot(kHeroineSlot, Script(ScriptId::Intro));
  SetPosition(kHeroineSlot, cx - kHeroineSize / 2, cy - kHeroineSize / 2);
  StartSlot(kHeroineSlot);
  std::array<uint8_t, 1024> target = palette_;
  // The fade target is palette_ with the first and third byte of each of the 256 four-byte entries
  // swapped; palette_ itself keeps the decoded order.
  for (int i = 0; i < 256; ++i) std::swap(target[i * 4], target[i * 4 + 2]);
  display_.SetTargetPalette(target.data());
  display_.StartFade(0, kFadeEntries);
  platform_.windows().Invalidate(window_);
  state_ = kStateIntro;
  return true;
}

bool GraffitiScene::StartPreview() {
  // The preview shows a single script at the origin with the palette set at once, without a fade.
  if (!Load(kPreviewPicture, kPreviewMask, palette_.data())) {
    Fail();
    return false;
  }
  SetPatterns(kPreviewPatterns);
  SetupSlot(kHeroineSlot, Script(ScriptId::Preview));
  SetPosition(kHeroineSlot, 0, 0);
  StartSlot(kHeroineSlot);
  display_.SetPalette(palette_.data());
  state_ = kStateIntro;
  return true;
}

// The wall's own operation: the frame copied opaque onto the wall and the
// screen where the slot stands, the slot's previous frame left in place.
bool GraffitiScene::ExtraOperation(int s, uint16_t op) {
  // Any other operation returns false, so it is left to the host.
  if (op != kOpOntoWall) return false;
  const int pattern = ReadItem(s);
  const saverhost::ActorSlot& a = slot(s);
  const Clipped c = ClipToCanvas(pattern, a.x, a.y);
  display_.Blit(saverhost::kBlitCopy, c.sx, c.sy, c.width, c.height, &sprites_, c.dx, c.dy, &background_, nullptr);
  DrawPattern(s, pattern, saverhost::kBlitCopy);
  const int32_t dx = ReadSigned(s), dy = ReadSigned(s);
  saverhost::ActorSlot& m = mutableSlot(s);
  // Setting the previous position to the current one leaves the frame just drawn in place once the
  // slot moves by the two signed offsets read after it.
  m.prevX = m.x;
  m.prevY = m.y;
  m.x += dx;
  m.y += dy;
  return true;  // the after-step hook runs as after every item
}

void GraffitiScene::Give(ScriptId script) {
  // Only the script changes; her position stays where it is.
  SetScript(kHeroineSlot, Script(script));
  StartSlot(kHeroineSlot);
}

void GraffitiScene::AfterStep(int s) {
  if (s != kHeroineSlot) return;
  const saverhost::ActorSlot& her = slot(kHeroineSlot);
  // A step that drew a frame (a wait leaves ticks to wait; an end frees the slot).
  const bool drew = her.state != saverhost::kSlotFree && her.wait == 0;
  switch (state_) {
    case kStateIntro:
      if (HerScriptEnded()) {
        Give(ScriptId::Pose);
        state_ = kStatePose;
      }
      return;
    case kStatePose:
      if (!HerScriptEnded()) return;
      Give(ScriptId::Stand);
      // drawing_ starts at -1, so the first pose leads to drawing 0; area_ likewise starts at
      // quarter 0.
      drawing_ = (drawing_ + 1) % kDrawings;
      if (fourAreas_) {
        area_ = (area_ + 1) % 4;
        origin_ = QuarterOrigin(area_);
      }
      state_ = Base(drawing_) + kStepBegin;
      return;
    case kStateWalk:
      if (Advance()) AfterLine();
      return;
    case kStateSpray:
      if (drew && Advance()) AfterLine();
      return;
    case kStateSlide:
      // The slide ends once the drawing's right edge has passed the left of the screen. For a
      // width of 400, that happens when prevX reaches -400.
      if (drew && her.prevX + slideWidth_ <= 0) SlideEnded();
      return;
    default:
      // Any state that is not fixed is a drawing step, for example 303 - 300 = kStepShake.
      RunDrawing(state_ - Base(drawing_));
      return;
  }
}

void GraffitiScene::RunDrawing(int step) {
  const graffiti::Drawing& d = drawings_[drawing_];
  switch (step) {
    case kStepBegin:
      if (!HerScriptEnded()) return;
      if (!fourAreas_) origin_ = CentredOrigin(drawing_);
      // interludeDue_ is set only after a four-area drawing is finished, so the first drawing goes
      // straight to the shake.
      if (fourAreas_ && interludeDue_) {
        interludeDue_ = false;
        Give(area_ < 2 ? ScriptId::PoseUpper : ScriptId::PoseLower);
        state_ = Base(drawing_) + kStepInterlude;
      } else {
        Give(ScriptId::Shake);
        state_ = Base(drawing_) + kStepShake;
      }
      return;
    case kStepInterlude: {
      if (!HerScriptEnded()) return;
      // The quarter two behind: while she works in area 3, the drawing held by area 1 comes alive.
      // After it slides off, she shakes the can for the current drawing.
      const int older = (area_ + 2) % 4;
      if (held_[older] >= 0) {
        const int alive = held_[older];
        held_[older] = -1;
        ComeAlive(alive, QuarterOrigin(older), kStepShake);
      } else {
        Give(ScriptId::Shake);
        state_ = Base(drawing_) + kStepShake;
      }
      return;
    }
    case kStepShake:
      if (!HerScriptEnded()) return;
      stroke_ = 0;
      NextStroke();
      return;
    case kStepFinish:
      if (fourAreas_) {
        Give(ScriptId::Stand);
        // The finished drawing stays on its quarter until the interlude two quarters later.
        held_[area_] = drawing_;
        interludeDue_ = true;
        state_ = kStatePose;
        return;
      }
      // To the drawing's right edge, a little lower.
      walkingOff_ = true;
      // The state is set before BeginLine, because a line of no length calls AfterLine at once,
      // and AfterLine reads walkingOff_.
      state_ = kStateWalk;
      BeginLine(origin_.x + d.width, slot(kHeroineSlot).y + 10, false);
      return;
    case kStepAtEdge:
      Give(ScriptId::PoseDone);
      state_ = Base(drawing_) + kStepAlive;
      return;
    case kStepAlive:
      if (!HerScriptEnded()) return;
      // A return step of -1 makes SlideEnded go back to the pose, which picks the next drawing.
      ComeAlive(drawing_, origin_, -1);
      return;
    default:
      return;
  }
}

// The walk to the first point of the stroke, or on to the drawing's end.
void GraffitiScene::NextStroke() {
  const graffiti::Drawing& d = drawings_[drawing_];
  // If no strokes are left, including a drawing with no strokes at all, the drawing finishes at
  // once.
  if (stroke_ >= static_cast<int>(d.strokes.size())) {
    state_ = Base(drawing_) + kStepFinish;
    RunDrawing(kStepFinish);
    return;
  }
  const Stroke s = d.strokes[stroke_];
  point_ = 0;
  walkingOff_ = false;
  state_ = kStateWalk;
  // Her slot is placed so that the stroke's point lies kStandX, kStandY inside her frame.
  BeginLine(origin_.x + s[0].x - kStandX, origin_.y + s[0].y - kStandY, false);
}

void GraffitiScene::BeginLine(int toX, int toY, bool spraying) {
  const saverhost::ActorSlot& her = slot(kHeroineSlot);
  line_ = {her.x, her.y, toX, toY};
  k_ = 0;
  // The current direction is passed along with the offsets. The script is set anew only when the
  // direction or the spray mode changes, or when she runs a script other than this direction's
  // walk or spray.
  const int direction = LineDirection(toX - her.x, toY - her.y, direction_);
  if (direction != direction_ || spraying != spraying_ || her.script.data() == nullptr ||
      (her.script.data() != Script(WalkScript(direction)).data() && her.script.data() != Script(SprayScript(direction)).data())) {
    direction_ = direction;
    spraying_ = spraying;
    SetScript(kHeroineSlot, Script(spraying ? SprayScript(direction) : WalkScript(direction)));
  }
  StartSlot(kHeroineSlot);
  // A line of no length ends at once.
  if (line_.Length() == 0) AfterLine();
}

// One advance along the line; true once she stands on its end.
bool GraffitiScene::Advance() {
  k_ += kWalkStep;
  int x = 0, y = 0;
  // k_ may pass the line's length on the last advance; the end test below uses >=.
  line_.At(k_, &x, &y);
  SetPosition(kHeroineSlot, x, y);
  if (state_ == kStateSpray) SprayAtNozzle();
  return k_ >= line_.Length();
}

// The nozzle's rectangle copied from the drawing's first frame onto the wall
// and the screen (keyed, within the drawing), and her frame drawn over it
// again, so that the paint lands beneath her.
void GraffitiScene::SprayAtNozzle() {
  const saverhost::ActorSlot& her = slot(kHeroineSlot);
  const graffiti::Drawing& d = drawings_[drawing_];
  const NozzleRect& n = kNozzle[direction_];
  // The nozzle rectangle in drawing coordinates: with her.x 100, n.x 30 and origin.x 20, x0 is
  // 110. It is clipped to the drawing and to the screen; a negative origin raises x0 to -origin.x.
  int x0 = her.x + n.x - origin_.x, y0 = her.y + n.y - origin_.y;
  int x1 = x0 + n.width, y1 = y0 + n.height;
  x0 = std::max({x0, 0, -origin_.x});
  y0 = std::max({y0, 0, -origin_.y});
  x1 = std::min({x1, d.width, back_.stride - origin_.x});
  y1 = std::min({y1, d.height, back_.height - origin_.y});
  if (x1 <= x0 || y1 <= y0) return;
  const saverhost::Pattern& p = kPatterns[d.pattern];
  // The same rectangle is copied onto the wall and onto the screen, so the paint survives when her
  // frame is later erased.
  display_.Blit(saverhost::kBlitKeyed, p.sx + x0, p.sy + y0, x1 - x0, y1 - y0, &sprites_, origin_.x + x0, origin_.y + y0, &background_,
                nullptr);
  display_.Blit(saverhost::kBlitKeyed, p.sx + x0, p.sy + y0, x1 - x0, y1 - y0, &sprites_, origin_.x + x0, origin_.y + y0, &back_, nullptr);
  RedrawKeyed(kHeroineSlot);
}

// She stands on the end of her line: spray on to the stroke's next point,
// walk on to the next stroke, or pose at the drawing's edge.
void GraffitiScene::AfterLine() {
  if (walkingOff_) {
    walkingOff_ = false;
    state_ = Base(drawing_) + kStepAtEdge;
    RunDrawing(kStepAtEdge);
    return;
  }
  const Stroke s = drawings_[drawing_].strokes[stroke_];
  // The next point of this stroke is sprayed to; after the last point, the walk goes to the next
  // stroke.
  if (++point_ < static_cast<int>(s.size())) {
    state_ = kStateSpray;
    BeginLine(origin_.x + s[point_].x - kStandX, origin_.y + s[point_].y - kStandY, true);
    return;
  }
  ++stroke_;
  NextStroke();
}

// A drawing comes alive in her slot at `at` and slides off to the left; she
// is taken off meanwhile and put back where she stood when it has gone.
void GraffitiScene::ComeAlive(int drawing, Point at, int returnStep) {
  const saverhost::ActorSlot& her = slot(kHeroineSlot);
  saved_ = {her.x, her.y};
  // Her frame is erased and its area repainted, since her slot now carries the drawing.
  ErasePattern(kHeroineSlot);
  const platform::Rect r = dirty(kHeroineSlot);
  InvalidateArea(r.left, r.top, r.Width(), r.Height());
  slideWidth_ = drawings_[drawing].width;
  slideReturn_ = returnStep;
  SetupSlot(kHeroineSlot, Script(SlideScript(drawing)));
  SetPosition(kHeroineSlot, at.x, at.y);
  StartSlot(kHeroineSlot);
  state_ = kStateSlide;
}

void GraffitiScene::SlideEnded() {
  SetupSlot(kHeroineSlot, Script(ScriptId::Stand));
  SetPosition(kHeroineSlot, saved_.x, saved_.y);
  StartSlot(kHeroineSlot);
  // The direction and spray mode are reset, so the next BeginLine compares against a known script.
  direction_ = kDown;
  spraying_ = false;
  if (slideReturn_ < 0) {
    state_ = kStatePose;  // she stands, then the next drawing
  } else {
    // The shake script replaces the stand she was given just above.
    SetScript(kHeroineSlot, Script(ScriptId::Shake));
    StartSlot(kHeroineSlot);
    state_ = Base(drawing_) + slideReturn_;
  }
}

std::unique_ptr<saverhost::Scene> MakeGraffitiScene(platform::Platform& platform, platform::WindowId window) {
  return std::make_unique<GraffitiScene>(platform, window);
}

saverhost::SaverInfo GraffitiSaverInfo() {
  saverhost::SaverInfo info;
  info.name = "graffiti";
  // The scene steps every 30 ms.
  info.tickPeriodMs = 30;
  info.aboutTitle = "らくがき Version 1.0";
  info.aboutClosesOnCancel = false;
  info.makeScene = MakeGraffitiScene;
  return info;
}

}  // namespace graffiti
