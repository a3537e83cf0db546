#include "saverhost/scene.h"

#include <algorithm>
#include <array>

#include "platform/resources.h"
#include "saverhost/random.h"

namespace saverhost {

int ItemLength(uint16_t op, const SceneConfig& config, Engine engine) {
  for (const auto& [extra, count] : config.extraOps)
    if (extra == op) return count;
  switch (op) {
    case kOpWait:
      return 2;
    case kOpRestart:
    case kOpEnd:
      return 1;
    case kOpDrawCopy:
    case kOpDrawKeyed:
    case kOpDrawComposed:
      return 4;
    case kOpDrawMiddle:
      if (config.threeLayers) return 4;
      [[fallthrough]];
    default:
      return engine == Engine::A && !config.moveOnlyThreeBytes ? 4 : 3;
  }
}

int PositionAfterDraw(std::span<const uint8_t> script, int pattern, const SceneConfig& config, Engine engine, int occurrence) {
  const size_t unit = config.wordItems ? 2 : 1;
  auto item = [&](size_t i) -> uint16_t {
    return unit == 2 ? static_cast<uint16_t>(script[i * 2] | script[i * 2 + 1] << 8) : script[i];
  };
  const size_t items = script.size() / unit;
  for (size_t i = 0; i < items;) {
    const uint16_t op = item(i);
    if (op == kOpRestart || op == kOpEnd) break;
    const size_t count = static_cast<size_t>(ItemLength(op, config, engine));
    if (i + count > items) break;
    if ((op == kOpDrawCopy || op == kOpDrawKeyed || op == kOpDrawComposed) && item(i + 1) == pattern && occurrence-- == 0)
      return static_cast<int>((i + count) * unit);
    i += count;
  }
  return -1;
}

bool CheckScript(std::span<const uint8_t> script, const SceneConfig& config, Engine engine, std::string* error) {
  const size_t unit = config.wordItems ? 2 : 1;
  auto fail = [&](size_t at, const std::string& why) {
    if (error) *error = "item at byte " + std::to_string(at) + ": " + why;
    return false;
  };
  if (script.size() % unit != 0) return fail(0, "length is not a whole number of items");
  auto item = [&](size_t i) -> uint16_t {
    return unit == 2 ? static_cast<uint16_t>(script[i * 2] | script[i * 2 + 1] << 8) : script[i];
  };
  const size_t items = script.size() / unit;
  bool stopper = false;  // a draw, wait or end since the start
  size_t i = 0;
  while (i < items) {
    uint16_t op = item(i);
    int count = ItemLength(op, config, engine);
    if (i + count > items) return fail(i * unit, "cut off inside the item");
    if (op == kOpRestart) {
      if (!stopper) return fail(i * unit, "restart before any draw, wait or end");
      if (i + 1 != items) return fail(i * unit, "items after the restart are never reached");
      return true;
    }
    if (op == kOpEnd) {
      if (i + 1 != items) return fail(i * unit, "items after the end are never reached");
      return true;
    }
    if (op == kOpWait || op == kOpDrawCopy || op == kOpDrawKeyed || op == kOpDrawComposed ||
        (op == kOpDrawMiddle && config.threeLayers))
      stopper = true;
    for (const auto& [extra, n] : config.extraOps)
      if (extra == op) stopper = true;
    i += count;
  }
  return fail(script.size(), "no end or restart");
}

Scene::Scene(platform::Platform& platform, platform::WindowId window, SceneConfig config)
    : platform_(platform), window_(window), config_(std::move(config)) {
  display_.SetWindow(&platform_, window_);
  ready = display_.Init();
  if (!ready) return;
  tickCounter_ = 0;
  randomState_ = SeedFromLocalTime(platform_.clock().Local());
  slots_.assign(std::max(1, config_.slotCount), ActorSlot{});
  for (auto& s : slots_) s.pattern = config_.noPattern;
  dirty_.assign(slots_.size(), platform::Rect{});
  dirtyTick_.assign(slots_.size(), kNoTick);
  if (config_.settledFramesStay) display_.SetWatcher(this);
  if (config_.restartedFlags) restarted_.assign(slots_.size(), 0);
  // The sheets have a fixed size per saver and live as long as the scene.
  if (config_.sheetWidth && config_.sheetHeight) {
    size_t n = static_cast<size_t>(config_.sheetWidth) * config_.sheetHeight;
    spriteBits_.assign(n, 0);
    sprites_ = {spriteBits_.data(), config_.sheetWidth, config_.sheetHeight};
    if (config_.maskSheet) {
      maskBits_.assign(n, 0);
      masks_ = {maskBits_.data(), config_.sheetWidth, config_.sheetHeight};
    }
  }
}

int Scene::Init(bool preview) {
  preview_ = preview ? 1 : 0;
  platform::Rect client = platform_.windows().ClientRect(window_);
  int w = std::max<int>(client.Width(), 640);
  int h = std::max<int>(client.Height(), 480);
  int stride = (w + 3) & ~3;
  if (stride > 0xFFFF || h > 0xFFFF) return 0;
  size_t n = static_cast<size_t>(stride) * h;
  backBits_.assign(n, 1);
  backgroundBits_.assign(n, 1);
  back_ = {backBits_.data(), static_cast<uint16_t>(stride), static_cast<uint16_t>(h)};
  background_ = {backgroundBits_.data(), static_cast<uint16_t>(stride), static_cast<uint16_t>(h)};
  if (config_.threeLayers) {
    cleanBits_.assign(n, 1);
    clean_ = {cleanBits_.data(), static_cast<uint16_t>(stride), static_cast<uint16_t>(h)};
  }
  rowsFresh_.assign(static_cast<size_t>(h), 0);
  shownArea_ = platform::Rect{0, 0, stride, h}.Intersect(client);
  lastValid_ = false;
  bool started = preview ? StartPreview() : StartFull();
  if (!started) return 0;
  return 1;
}

void Scene::Paint(const platform::PaintSession& session) {
  if (!heldOps_.empty()) BreakTick();
  display_.PaintCanvas(session, back_);
  // What the paint covered is shown now.
  for (const platform::Rect& c : session.clip)
    if (c.Intersect(shownArea_) == shownArea_) {
      unshownAll_ = false;
      unshown_.clear();
    }
  for (const platform::Rect& c : session.clip) {
    if (unshownAll_) break;
    // What is left of each changed part around the painted rectangle.
    unshownPieces_.swap(unshown_);
    unshown_.clear();
    for (const platform::Rect& u : unshownPieces_) {
      const platform::Rect cut = u.Intersect(c);
      if (cut.Empty()) {
        AddUnshown(u);
        continue;
      }
      AddUnshown({u.left, u.top, u.right, cut.top});
      AddUnshown({u.left, cut.bottom, u.right, u.bottom});
      AddUnshown({u.left, cut.top, cut.left, cut.bottom});
      AddUnshown({cut.right, cut.top, u.right, cut.bottom});
    }
  }
}

bool Scene::LoadSheets(uint32_t picture, uint32_t mask, uint8_t* palette, uint8_t* maskPalette) {
  auto pictureBytes = platform::FindResource(platform::ResourceKind::Picture, picture);
  if (!pictureBytes || !display_.DecodePicture(*pictureBytes, sprites_, palette, 0, 0)) return false;
  if (!mask) return true;
  auto maskBytes = platform::FindResource(platform::ResourceKind::Picture, mask);
  std::array<uint8_t, 1024> unused{};
  return maskBytes && display_.DecodePicture(*maskBytes, masks_, maskPalette ? maskPalette : unused.data(), 0, 0);
}

void Scene::FadeToPalette(const std::array<uint8_t, 1024>& palette, int entries) {
  display_.FadeTo(palette.data(), 0, entries);
}

void Scene::FadeToBlack(int entries) { display_.FadeTo(nullptr, 0, entries); }

uint32_t Scene::NextRandom(uint32_t n) { return saverhost::NextRandom(randomState_, tickCounter_, n); }

void Scene::Fail() { platform_.windows().Destroy(window_); }

Engine Scene::EngineFor(int slot) const {
  if (WorksAsEngineA(slot)) return Engine::A;
  if (config_.engineBSlotsBelow >= 0) return slot < config_.engineBSlotsBelow ? Engine::B : Engine::A;
  return config_.engine;
}

void Scene::Tick() {
  ++tickCounter_;
  if (display_.IsPaletteFading()) {
    display_.FadeStep();
    return;
  }
  inTick_ = true;
  brokenTick_ = false;
  heldOps_.clear();
  SceneTick();
  const int n = static_cast<int>(slots_.size());
  if (!(config_.erasePassFullScreenOnly && preview_)) {
    for (int i = 0; i < n; ++i)
      if (slots_[i].state != kSlotFree && EngineFor(i) == Engine::A) ErasePattern(i);
  }
  for (int k = 0; k < n; ++k) {
    int i = config_.reverseStepOrder ? n - 1 - k : k;
    if (slots_[i].state != kSlotFree) StepActor(i);
  }
  inTick_ = false;
  if (config_.settledFramesStay) {
    DoHeld(!brokenTick_ && lastValid_);
    lastValid_ = !brokenTick_;
    std::swap(lastOps_, heldOps_);
    heldOps_.clear();
    std::fill(rowsFresh_.begin(), rowsFresh_.end(), 1);
  }
  InvalidateSlotAreas();
  platform_.windows().Update(window_);
}

void Scene::InvalidateArea(int x, int y, int width, int height) {
  platform::Rect r = platform::Rect::FromXYWH(x, y, width, height).Intersect({0, 0, back_.stride, back_.height});
  if (!r.Empty()) platform_.windows().Invalidate(window_, r);
}

// A slot's area, widened by the scene's margin and clamped to the canvas
// (near the left or top edge the widened area starts at 0, not beyond it).
platform::Rect Scene::SlotArea(const platform::Rect& r) const {
  if (r.Empty()) return {};
  const int m = std::clamp(config_.invalidationMargin, 0, 256);
  return platform::Rect::FromXYWH(r.left - m, r.top - m, r.Width() + 2 * m, r.Height() + 2 * m).Intersect({0, 0, back_.stride, back_.height});
}

void Scene::InvalidateSlotArea(const platform::Rect& r) {
  const platform::Rect a = SlotArea(r);
  if (!a.Empty()) platform_.windows().Invalidate(window_, a);
}

// Every tick repaints the areas of the live slots. With settled frames only
// their parts that changed since they were last painted: elsewhere the
// window shows them already. (As many pieces as slots at most, or the whole
// areas: the window system merges long lists of pieces into one box.)
void Scene::InvalidateSlotAreas() {
  const int n = static_cast<int>(slots_.size());
  if (config_.settledFramesStay && !unshownAll_) {
    unshownPieces_.clear();
    int live = 0;
    for (int i = 0; i < n; ++i) {
      if (slots_[i].state == kSlotFree) continue;
      const platform::Rect a = SlotArea(dirty_[i]);
      live += !a.Empty();
      for (const platform::Rect& u : unshown_) {
        const platform::Rect piece = a.Intersect(u);
        if (piece.Empty()) continue;
        // Areas overlap (actors on each other): a piece inside another is repainted with it.
        const auto holds = [](const platform::Rect& outer, const platform::Rect& inner) { return outer.Intersect(inner) == inner; };
        if (std::any_of(unshownPieces_.begin(), unshownPieces_.end(), [&](const platform::Rect& q) { return holds(q, piece); })) continue;
        std::erase_if(unshownPieces_, [&](const platform::Rect& q) { return holds(piece, q); });
        unshownPieces_.push_back(piece);
      }
    }
    if (static_cast<int>(unshownPieces_.size()) <= live) {
      for (const platform::Rect& piece : unshownPieces_) platform_.windows().Invalidate(window_, piece);
      return;
    }
  }
  for (int i = 0; i < n; ++i)
    if (slots_[i].state != kSlotFree) InvalidateSlotArea(dirty_[i]);
}

void Scene::AddUnshown(const platform::Rect& changed) {
  const platform::Rect r = changed.Intersect(shownArea_);
  if (unshownAll_ || r.Empty()) return;
  for (platform::Rect& u : unshown_) {
    if (u.Intersect(r) == r) return;
    if (r.Intersect(u) == u) u = {};
  }
  std::erase_if(unshown_, [](const platform::Rect& u) { return u.Empty(); });
  unshown_.push_back(r);
  if (unshown_.size() > 64) {
    unshown_.clear();
    unshownAll_ = true;
  }
}

void Scene::SetupSlot(int i, std::span<const uint8_t> script) {
  ActorSlot& s = slots_[i];
  s = ActorSlot{};
  s.script = script;
  s.pattern = config_.noPattern;
}

void Scene::SetScript(int i, std::span<const uint8_t> script) {
  ActorSlot& s = slots_[i];
  s.state = kSlotFree;
  s.script = script;
  s.position = 0;
  s.values[0] = s.values[1] = 0;
}

void Scene::StartSlot(int i) { slots_[i].state = kSlotRunning; }

void Scene::StartScript(int i, std::span<const uint8_t> script) {
  SetScript(i, script);
  StartSlot(i);
}

void Scene::StartScriptAt(int i, int32_t x, int32_t y, std::span<const uint8_t> script) {
  SetupSlot(i, script);
  SetPosition(i, x, y);
  StartSlot(i);
}

void Scene::RestartSlot(int i) {
  slots_[i].state = kSlotRunning;
  slots_[i].position = 0;
}

void Scene::StopSlot(int i) { slots_[i].state = kSlotFinishing; }

void Scene::FreeSlot(int i) {
  slots_[i].state = kSlotFree;
  slots_[i].pattern = config_.noPattern;
}

void Scene::SwapSlots(int a, int b) {
  std::swap(slots_[a], slots_[b]);
  std::swap(dirty_[a], dirty_[b]);
  std::swap(dirtyTick_[a], dirtyTick_[b]);
  if (!restarted_.empty()) std::swap(restarted_[a], restarted_[b]);
}

void Scene::SetPosition(int i, int32_t x, int32_t y) {
  slots_[i].x = x;
  slots_[i].y = y;
}

Scene::Clipped Scene::ClipToCanvas(int pattern, int x, int y) const {
  Clipped c;
  if (pattern < 0 || pattern >= static_cast<int>(patterns_.size())) return c;
  const Pattern& p = patterns_[pattern];
  c.sx = p.sx;
  c.sy = p.sy;
  c.width = p.width;
  c.height = p.height;
  c.dx = x + p.ox;
  c.dy = y + p.oy;
  // Left or top edge first, then the right or bottom edge, so a frame wider
  // than the canvas is cut on both sides.
  auto clip = [](int& pos, int& size, int& src, int limit) {
    if (pos < 0) {
      size = std::max(0, size + pos);
      src -= pos;
      pos = 0;
    }
    if (pos + size >= limit) size = pos > limit ? 0 : limit - pos;
    // Nothing left: the position stays on the canvas too, so no far-off
    // coordinate ever reaches a blit.
    if (size == 0) pos = std::min(pos, limit);
  };
  clip(c.dx, c.width, c.sx, back_.stride);
  clip(c.dy, c.height, c.sy, back_.height);
  return c;
}

platform::Rect Scene::PatternRect(int pattern, int32_t x, int32_t y) const {
  if (pattern < 0 || pattern >= static_cast<int>(patterns_.size())) return {};
  const Pattern& p = patterns_[pattern];
  return platform::Rect::FromXYWH(x + p.ox, y + p.oy, p.width, p.height);
}

// Positions and rectangles are 32-bit throughout and clipped to the canvas
// here, before they become the blits' 16-bit arguments: on a wide screen a
// course of scenery reaches x = 74,000, which as a 16-bit value would wrap
// round onto the screen (a piece drawn, erased or invalidated at the wrong
// place). An empty clip draws nothing.
void Scene::Blit(int mode, const Clipped& c, const formats::Canvas* a, const formats::Canvas* b, const formats::Canvas* c2) {
  if (c.width <= 0 || c.height <= 0) return;
  const bool fromSheet = a == &sprites_ || a == &masks_;
  display_.Blit(mode, fromSheet ? c.sx : c.dx, fromSheet ? c.sy : c.dy, c.width, c.height, a, c.dx, c.dy, b, c2);
}

void Scene::CopyMiddleToBack(const Clipped& c) { Blit(kBlitCopy, c, &background_, &back_, nullptr); }

void Scene::Draw(ActorSlot& s, int pattern, int32_t x, int32_t y, int mode) {
  Clipped c = ClipToCanvas(pattern, x, y);
  if (mode == kDrawMiddle && config_.threeLayers) {
    Blit(kBlitKeyed, c, &sprites_, &background_, nullptr);
    CopyMiddleToBack(c);
  } else {
    DrawOnBack(mode, c);
  }
  s.mode = mode;
  s.onMiddle = mode == kDrawMiddle && config_.threeLayers;
}

void Scene::DrawPattern(int i, int pattern, int mode) {
  ActorSlot& s = slots_[i];
  if (pattern < 0 || pattern >= static_cast<int>(patterns_.size())) return;
  Draw(s, pattern, s.x, s.y, mode);
  // The area to repaint: where the old frame was and where the new one is,
  // offsets included, clipped to the canvas.
  // A slot stepped again in the same tick (a hook starting its next script
  // at once) keeps what it had to repaint from its first step: the frame
  // erased then is gone from the back buffer too.
  platform::Rect old = s.pattern == config_.noPattern ? platform::Rect{} : PatternRect(s.pattern, s.prevX, s.prevY);
  if (dirtyTick_[i] == tickCounter_) old = old.Union(dirty_[i]);
  dirtyTick_[i] = tickCounter_;
  dirty_[i] = old.Union(PatternRect(pattern, s.x, s.y)).Intersect({0, 0, back_.stride, back_.height});
  s.pattern = static_cast<uint16_t>(pattern);
  AfterDraw(i, pattern, mode & 0xFF, ClipToCanvas(pattern, s.x, s.y));
}

void Scene::ErasePattern(int i) {
  ActorSlot& s = slots_[i];
  if (s.pattern == config_.noPattern) return;
  BeforeErase(i);
  Clipped c = ClipToCanvas(s.pattern, s.prevX, s.prevY);
  if (s.onMiddle) {
    // Off the middle layer (the clean layer shows again under its mask), and
    // the middle layer shown in its rectangle.
    Blit(kBlitMasked, c, &masks_, &clean_, &background_);
    CopyMiddleToBack(c);
  } else if (config_.settledFramesStay && inTick_) {
    if (c.width > 0 && c.height > 0) heldOps_.push_back({kHeldErase, c});
  } else {
    RunErase(c);
  }
}

void Scene::RunErase(const Clipped& c) {
  if (config_.maskSheet) {
    Blit(kBlitMasked, c, &masks_, &background_, &back_);
  } else {
    Blit(kBlitCopy, c, &background_, &back_, nullptr);
  }
}

// --- settled frames ---
// Each erase and drawing of a frame gives every pixel it covers either a
// value from the sheets and the background or leaves it, so a list of them
// done twice over gives what it gave once. A tick's list is held and done at
// the tick's end only where it differs from the last tick's list (entries
// compared in order) or where something else has drawn on the back buffer or
// its background since; elsewhere the pixels already are what it gives.
// Anything else that draws on the back buffer in the middle of a tick, or
// writes what the list reads, has the list done at once, in order.

namespace {

platform::Rect SceneClippedArea(const Scene::Clipped& c) { return platform::Rect::FromXYWH(c.dx, c.dy, c.width, c.height); }

}  // namespace

void Scene::RunDraw(int mode, const Clipped& c) {
  if ((mode & 0xFF) == kBlitCompose) {
    Blit(kBlitCompose, c, &sprites_, &background_, &back_);
  } else {
    Blit(mode, c, &sprites_, &back_, nullptr);
  }
}

void Scene::DrawOnBack(int mode, const Clipped& c) {
  const bool holds = config_.settledFramesStay && inTick_ && ((mode & 0xFF) == kBlitCompose || mode == kBlitCopy || mode == kBlitKeyed);
  if (!holds) return RunDraw(mode, c);
  if (c.width > 0 && c.height > 0) heldOps_.push_back({mode, c});
}

void Scene::DoHeld(bool onlyChanged) {
  if (heldOps_.empty()) return;
  // Where the list must be done: where an entry differs from the last
  // tick's (its place then and now) and the rows drawn on since.
  std::vector<platform::Rect>& todo = heldAreas_;
  todo.clear();
  auto add = [&todo](platform::Rect r) {
    if (r.Empty()) return;
    // Areas that overlap more than they add are done as one.
    for (size_t k = 0; k < todo.size(); ++k) {
      const platform::Rect u = todo[k].Union(r);
      const int64_t area = int64_t{u.Width()} * u.Height();
      if (area <= int64_t{todo[k].Width()} * todo[k].Height() + int64_t{r.Width()} * r.Height()) {
        todo.erase(todo.begin() + static_cast<std::ptrdiff_t>(k));
        r = u;
        k = static_cast<size_t>(-1);
      }
    }
    todo.push_back(r);
  };
  const platform::Rect canvas{0, 0, back_.stride, back_.height};
  if (onlyChanged && rowsFresh_.size() == static_cast<size_t>(back_.height) && lastOps_.size() == heldOps_.size()) {
    for (int y = 0; y < back_.height;) {
      if (rowsFresh_[y]) {
        ++y;
        continue;
      }
      const int first = y;
      while (y < back_.height && !rowsFresh_[y]) ++y;
      add({0, first, back_.stride, y});
    }
    for (size_t k = 0; k < heldOps_.size(); ++k) {
      if (heldOps_[k] == lastOps_[k]) continue;
      add(SceneClippedArea(heldOps_[k].where));
      add(SceneClippedArea(lastOps_[k].where));
    }
  } else {
    todo.push_back(canvas);
  }
  // Each entry gives a pixel a value or leaves it, so where areas overlap,
  // doing the list there twice gives what doing it once gives.
  int64_t all = 0, done = 0;
  doingHeld_ = true;
  for (const HeldOp& op : heldOps_) {
    const platform::Rect where = SceneClippedArea(op.where);
    all += int64_t{where.Width()} * where.Height();
  }
  for (const platform::Rect& area : todo) {
    for (const HeldOp& op : heldOps_) {
      const platform::Rect r = SceneClippedArea(op.where).Intersect(area);
      if (r.Empty()) continue;
      Clipped part = op.where;
      part.sx += r.left - op.where.dx;
      part.sy += r.top - op.where.dy;
      part.dx = r.left;
      part.dy = r.top;
      part.width = r.Width();
      part.height = r.Height();
      done += int64_t{r.Width()} * r.Height();
      AddUnshown(r);
      if (op.mode == kHeldErase) {
        RunErase(part);
      } else {
        RunDraw(op.mode, part);
      }
    }
  }
  doingHeld_ = false;
  pixelsKept_ += static_cast<uint64_t>(std::max<int64_t>(0, all - done));
}

void Scene::BreakTick() {
  DoHeld(false);
  heldOps_.clear();
  brokenTick_ = true;
  lastValid_ = false;
}

void Scene::LayersWritten() {
  if (!heldOps_.empty()) BreakTick();
  lastValid_ = false;
  unshownAll_ = true;
}

void Scene::BeforeDrawing(std::span<const CanvasTouch> touches) {
  if (doingHeld_) return;
  for (const CanvasTouch& t : touches) {
    if (!t.canvas || !t.canvas->bits) continue;
    const uint8_t* bits = t.canvas->bits;
    const bool sheet = bits == spriteBits_.data() || bits == maskBits_.data();
    const bool back = bits == backBits_.data();
    const bool layer = back || bits == backgroundBits_.data() || bits == cleanBits_.data();
    // The held list writes the back buffer and reads the rest: what reads
    // the back buffer or writes anything it reads comes after it.
    if (!back && !((layer || sheet) && t.written)) continue;
    if (!heldOps_.empty()) BreakTick();
    if (sheet) {
      lastValid_ = false;
    } else if (t.written) {
      if (back) AddUnshown(t.area);
      const int rows = static_cast<int>(rowsFresh_.size());
      std::fill(rowsFresh_.begin() + std::clamp(t.area.top, 0, rows), rowsFresh_.begin() + std::clamp(t.area.bottom, 0, rows), 0);
    }
  }
}

void Scene::Stamp(int pattern, int x, int y) {
  Clipped c = ClipToCanvas(pattern, x, y);
  display_.Blit(kBlitKeyed, c.sx, c.sy, c.width, c.height, &sprites_, c.dx, c.dy, &background_, nullptr);
}

void Scene::Unstamp(int pattern, int x, int y) {
  Clipped c = ClipToCanvas(pattern, x, y);
  display_.Blit(kBlitKeyed, c.sx, c.sy, c.width, c.height, &masks_, c.dx, c.dy, &background_, nullptr);
}

platform::Rect Scene::FrameRect(int i) const {
  const ActorSlot& s = slots_[i];
  if (s.pattern == config_.noPattern) return {};
  return PatternRect(s.pattern, s.prevX, s.prevY).Intersect({0, 0, back_.stride, back_.height});
}

void Scene::NoteErase(int i) {
  if (erased_.size() != slots_.size()) erased_.assign(slots_.size(), platform::Rect{});
  erased_[i] = FrameRect(i);
}

void Scene::RedrawOverlaps(int i, const Clipped* where) {
  if (erased_.size() != slots_.size()) erased_.assign(slots_.size(), platform::Rect{});
  const platform::Rect erased = erased_[i];
  erased_[i] = {};
  const platform::Rect drawn = where ? platform::Rect::FromXYWH(where->dx, where->dy, where->width, where->height) : platform::Rect{};
  auto redraw = [&](int t, const platform::Rect& area) {
    const ActorSlot& a = slots_[t];
    if (a.pattern == config_.noPattern || area.Empty()) return;
    Clipped c = t == i && where ? *where : ClipToCanvas(a.pattern, a.prevX, a.prevY);
    const platform::Rect r = platform::Rect::FromXYWH(c.dx, c.dy, c.width, c.height).Intersect(area);
    if (r.Empty()) return;
    display_.Blit(kBlitKeyed, c.sx + r.left - c.dx, c.sy + r.top - c.dy, r.Width(), r.Height(), &sprites_, r.left, r.top, &back_, nullptr);
  };
  for (int t = 0; t < static_cast<int>(slots_.size()); ++t) {
    if (t < i || (t == i && where)) redraw(t, erased);
    if (t > i) {
      redraw(t, erased);
      redraw(t, drawn);
    }
  }
}

void Scene::TakeOff(int i) {
  const platform::Rect r = FrameRect(i);
  if (!r.Empty()) {
    ErasePattern(i);
    InvalidateArea(r.left, r.top, r.Width(), r.Height());
    NoteErase(i);
    RedrawOverlaps(i, nullptr);
  }
  FreeSlot(i);
}

void Scene::RedrawKeyed(int i) {
  ActorSlot& s = slots_[i];
  if (s.pattern == config_.noPattern) return;
  DrawOnBack(kBlitKeyed, ClipToCanvas(s.pattern, s.prevX, s.prevY));
}

void Scene::RedrawInMode(int i) {
  ActorSlot& s = slots_[i];
  if (s.pattern == config_.noPattern) return;
  Draw(s, s.pattern, s.prevX, s.prevY, s.mode);
}

void Scene::DrawIntoPicture(int pattern, int32_t x, int32_t y) {
  if (!config_.threeLayers || pattern < 0 || pattern >= static_cast<int>(patterns_.size())) return;
  Clipped c = ClipToCanvas(pattern, x, y);
  for (const formats::Canvas* layer : {&clean_, &background_, &back_}) Blit(kBlitKeyed, c, &sprites_, layer, nullptr);
  InvalidateArea(c.dx, c.dy, c.width, c.height);
}

void Scene::RemoveFrame(int i) {
  const ActorSlot& s = slots_[i];
  if (s.pattern != config_.noPattern) {
    ErasePattern(i);
    Clipped c = ClipToCanvas(s.pattern, s.prevX, s.prevY);
    InvalidateArea(c.dx, c.dy, c.width, c.height);
  }
  FreeSlot(i);
}

void Scene::ClearPicture() {
  LayersWritten();
  std::fill(backBits_.begin(), backBits_.end(), 1);
  std::fill(backgroundBits_.begin(), backgroundBits_.end(), 1);
  std::fill(cleanBits_.begin(), cleanBits_.end(), 1);
  platform_.windows().Invalidate(window_);
}

uint16_t Scene::ReadItem(int i) {
  ActorSlot& s = slots_[i];
  const size_t unit = config_.wordItems ? 2 : 1;
  // A script that runs off its end reads as its end.
  if (static_cast<size_t>(s.position) + unit > s.script.size()) return kOpEnd;
  uint16_t v = unit == 2 ? static_cast<uint16_t>(s.script[s.position] | s.script[s.position + 1] << 8)
                         : s.script[s.position];
  s.position = static_cast<uint16_t>(s.position + unit);
  return v;
}

// Moves are signed bytes; in word scripts only the low byte counts.
int32_t Scene::ReadSigned(int i) { return static_cast<int8_t>(ReadItem(i) & 0xFF); }

void Scene::Move(ActorSlot& s, int32_t dx, int32_t dy) {
  s.prevX = s.x;
  s.prevY = s.y;
  s.x += dx;
  s.y += dy;
}

void Scene::StepActor(int i) { Step(i, false); }

void Scene::Step(int i, bool afterRestart) {
  ActorSlot& s = slots_[i];
  const Engine engine = EngineFor(i);
  if (config_.redrawFlags && s.redraw) {
    s.redraw = false;
    if (!s.onMiddle) RedrawKeyed(i);
  }
  if (s.wait > 0) {
    --s.wait;
    if (engine == Engine::A) RedrawWaiting(i);
    return;
  }
  if (s.state == kSlotFinishing) {
    s.state = kSlotFree;
    if (engine == Engine::B || config_.finishingErasesAgain) {
      ErasePattern(i);
      platform::Rect r = s.pattern == config_.noPattern ? platform::Rect{} : PatternRect(s.pattern, s.prevX, s.prevY);
      InvalidateSlotArea(r);
    }
    return;
  }
  const uint16_t op = ReadItem(i);
  if (!ExtraOperation(i, op)) {
    switch (op) {
      case kOpWait:
        s.wait = ReadItem(i);
        if (engine == Engine::A) RedrawWaiting(i);
        break;
      case kOpRestart:
        // One restart a step: a script that restarts without drawing,
        // waiting or ending would otherwise step itself forever.
        if (afterRestart) return;
        if (engine == Engine::A && config_.afterStepBeforeRestart) preview_ ? AfterStepPreview(i) : AfterStep(i);
        s.position = 0;
        Step(i, true);
        if (!restarted_.empty()) restarted_[i] = 1;
        return;
      case kOpEnd:
        s.state = kSlotFree;
        if (engine == Engine::A && config_.keepFlags && s.pattern != config_.noPattern) {
          if (s.keep) {
            RedrawInMode(i);  // the erase pass took it off; it stays
          } else {
            InvalidateSlotArea(PatternRect(s.pattern, s.prevX, s.prevY));  // gone: repaint where it was
          }
        }
        break;
      default: {
        const bool draws = op == kOpDrawCopy || op == kOpDrawKeyed || op == kOpDrawComposed ||
                           (op == kOpDrawMiddle && config_.threeLayers);
        if (engine == Engine::B && !preview_) ErasePattern(i);
        if (draws) {
          int mode = op == kOpDrawCopy      ? kBlitCopy
                     : op == kOpDrawKeyed   ? kBlitKeyed
                     : op == kOpDrawMiddle  ? kDrawMiddle
                                            : kBlitCompose;
          DrawPattern(i, ReadItem(i), mode);
        } else if (engine == Engine::A && !config_.moveOnlyThreeBytes) {
          ReadItem(i);
        }
        int32_t dx = ReadSigned(i);
        int32_t dy = ReadSigned(i);
        Move(s, dx, dy);
        break;
      }
    }
  }
  if (preview_) {
    AfterStepPreview(i);
  } else {
    AfterStep(i);
  }
}

void Scene::RedrawWaiting(int i) {
  if (!config_.keepFlags) {
    if (RedrawWhileWaiting(i)) RedrawKeyed(i);
  } else if (slots_[i].keep) {
    RedrawInMode(i);
  }
}

}  // namespace saverhost
