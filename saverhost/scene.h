#pragma once
// The scene skeleton every scene saver shares: the back buffer and the
// background, the sprite and mask sheets, the actor slots driven by small
// animation scripts, and the tick that steps them. A scene derives from Scene,
// declares its variations of the actor engine in a SceneConfig, and fills in
// its state machine through the hooks.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "formats/canvas.h"
#include "saverhost/display.h"

namespace saverhost {

// One frame: where it lies in the sheets, its size, and the offset added to
// the actor's position where it is drawn.
struct Pattern {
  uint16_t sx = 0, sy = 0;
  uint16_t width = 0, height = 0;
  int16_t ox = 0, oy = 0;
};

enum class Engine : uint8_t {
  A,  // erase pass before the step pass; waits redraw the frame; items of 4 bytes
  B,  // each drawing item erases first; waits leave the frame; move-only items of 3 bytes
};

// Script operations.
enum ScriptOp : uint8_t {
  kOpDrawCopy = 0x10,
  kOpDrawKeyed = 0x20,
  kOpDrawComposed = 0x40,
  kOpDrawMiddle = 0x50,  // with three layers: keyed onto the middle layer, then shown
  kOpWait = 0x80,
  kOpRestart = 0x83,
  kOpEnd = 0xFF,
};

enum SlotState : uint8_t { kSlotRunning = 1, kSlotFinishing = 2, kSlotFree = 255 };

// The draw mode of DrawPattern beside the blit modes: keyed onto the middle
// layer, then that rectangle copied from the middle layer to the back buffer.
inline constexpr int kDrawMiddle = 0x50;

struct ActorSlot {
  uint8_t state = kSlotFree;
  std::span<const uint8_t> script;
  uint16_t wait = 0;      // word scripts may wait longer than 255 ticks
  uint16_t position = 0;  // next script byte
  int32_t x = 0, y = 0;
  uint16_t values[4] = {};  // the scene's own
  int32_t prevX = 0, prevY = 0;
  uint16_t pattern = 0;     // last drawn; SceneConfig::noPattern = none
  uint32_t extra = 0;       // the scene's own
  // Three layers: how the current frame was drawn (a blit mode or
  // kDrawMiddle), whether it lies on the middle layer, and the scene's flags.
  int mode = 0;
  bool onMiddle = false;
  bool keep = false;    // SceneConfig::keepFlags: redrawn while waiting and at the end
  bool redraw = false;  // SceneConfig::redrawFlags: redrawn keyed at the next step
};

// The variations of the skeleton, as data.
struct SceneConfig {
  int slotCount = 30;
  Engine engine = Engine::B;
  // With a value >= 0, slots below it work as engine B and the others as engine A.
  int engineBSlotsBelow = -1;
  bool reverseStepOrder = false;     // step from the last slot down to 0
  bool wordItems = false;            // script items are 16-bit words
  bool maskSheet = true;             // erase through the mask sheet (else copy the background)
  bool restartedFlags = false;       // a restart sets the slot's flag
  bool finishingErasesAgain = false; // engine A: a finishing slot erases and invalidates its frame
  bool afterStepBeforeRestart = false;  // engine A: the after-step hook runs before a restart
  bool moveOnlyThreeBytes = false;   // engine A: move-only items of 3 bytes
  bool erasePassFullScreenOnly = false;
  // Three layers of the window's size: the back buffer, the middle layer
  // (background(): what back-buffer frames are restored from and composed
  // over) and the clean layer under it (what middle-layer frames are restored
  // from). Operation 0x50 draws onto the middle layer.
  bool threeLayers = false;
  // Engine A: only slots with their keep flag redraw while they wait, in the
  // mode they were drawn in, and they redraw when they reach their end item
  // (the erase pass has taken them off); others are gone until they draw again.
  bool keepFlags = false;
  // A slot whose redraw flag the scene set redraws its frame keyed on the back
  // buffer at its next step (waiting or not) and clears the flag; frames on
  // the middle layer ignore it.
  bool redrawFlags = false;
  uint16_t noPattern = 255;
  uint16_t sheetWidth = 0, sheetHeight = 0;
  std::vector<std::pair<uint16_t, int>> extraOps;  // operation and its item count (with the operation)
  // Pixels by which a slot's area is widened on every side before it is
  // invalidated (0 to 256; the widened area is clamped to the canvas).
  int invalidationMargin = 0;
  // A frame erased and drawn again the same way at the same place, over a
  // part of the back buffer nothing else has drawn on since it was last drawn
  // so, would come out as the same pixels: it is left as it is. A tick's
  // erases and drawings of frames are held to its end, or done at once when
  // anything else draws on the back buffer or writes what they read. The scene must
  // call LayersWritten() before it writes a layer other than through the
  // display's blits and decoding.
  bool settledFramesStay = false;
};

// A script checked against the engine it runs on: items complete, an end or a
// restart at the end, a draw, wait or end before every restart.
bool CheckScript(std::span<const uint8_t> script, const SceneConfig& config, Engine engine, std::string* error);

// The length in items of an item that starts with `op` on the engine.
int ItemLength(uint16_t op, const SceneConfig& config, Engine engine);

// The script position a slot stands at right after the step that executed
// the `occurrence`-th drawing item of `pattern` (0 = the first), or -1 when
// the script has no such item. A scene compares a slot's position with it to
// react to one particular frame of a script.
int PositionAfterDraw(std::span<const uint8_t> script, int pattern, const SceneConfig& config, Engine engine, int occurrence = 0);

class Scene : private DrawingWatcher {
 public:
  struct Clipped {
    int sx = 0, sy = 0, width = 0, height = 0, dx = 0, dy = 0;
    friend bool operator==(const Clipped&, const Clipped&) = default;
  };

  Scene(platform::Platform& platform, platform::WindowId window, SceneConfig config);
  ~Scene() override = default;
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  int ready = 0;

  int InitFull() { return Init(false); }
  int InitPreview() { return Init(true); }
  void Tick();
  // Draws the back buffer; a scene that shows another canvas for a while overrides it.
  virtual void Paint(const platform::PaintSession& session);

  // --- state, for the scene and for tests ---
  const SceneConfig& config() const { return config_; }
  uint32_t tickCounter() const { return tickCounter_; }
  uint32_t randomState() const { return randomState_; }
  bool preview() const { return preview_ != 0; }
  const ActorSlot& slot(int i) const { return slots_[i]; }
  const platform::Rect& dirty(int i) const { return dirty_[i]; }
  const formats::Canvas& backBuffer() const { return back_; }
  const formats::Canvas& background() const { return background_; }
  // With three layers: the middle layer is the background canvas.
  const formats::Canvas& middleLayer() const { return background_; }
  const formats::Canvas& cleanLayer() const { return clean_; }
  const formats::Canvas& spriteSheet() const { return sprites_; }
  const formats::Canvas& maskSheet() const { return masks_; }
  std::span<const Pattern> patterns() const { return patterns_; }
  Display& display() { return display_; }
  // Settled frames: how many pixels of frames' erases and drawings were left as they were.
  uint64_t pixelsKept() const { return pixelsKept_; }

  // --- operations of the scene's own code ---
  void InvalidateArea(int x, int y, int width, int height);
  void SetupSlot(int slot, std::span<const uint8_t> script);
  // A slot given a new script and started, where it stands / set up afresh at (x, y).
  void StartScript(int slot, std::span<const uint8_t> script);
  void StartScriptAt(int slot, int32_t x, int32_t y, std::span<const uint8_t> script);
  void SetScript(int slot, std::span<const uint8_t> script);
  void StartSlot(int slot);
  void RestartSlot(int slot);
  void StopSlot(int slot);
  void FreeSlot(int slot);
  void SwapSlots(int a, int b);
  Clipped ClipToCanvas(int pattern, int x, int y) const;
  void DrawPattern(int slot, int pattern, int mode);
  void ErasePattern(int slot);
  void StepActor(int slot);
  uint32_t NextRandom(uint32_t n);
  void SetPosition(int slot, int32_t x, int32_t y);
  void SetKeep(int slot, bool keep) { slots_[slot].keep = keep; }
  void SetRedraw(int slot, bool redraw) { slots_[slot].redraw = redraw; }
  // Three layers: draws a frame keyed into the clean and middle layers and the
  // back buffer, so that it stays when frames are erased over it, and
  // invalidates it; clears the picture (all three layers to 1, the whole
  // window invalidated).
  void DrawIntoPicture(int pattern, int32_t x, int32_t y);
  void ClearPicture();
  // Before the scene's own code writes the back buffer or the background
  // directly: held erases are done and no frame counts as settled.
  void LayersWritten();
  // Takes a slot's frame off the picture where it was drawn (repainted) and frees the slot.
  void RemoveFrame(int slot);
  void SetPatterns(std::span<const Pattern> patterns) { patterns_ = patterns; }
  bool Restarted(int slot) const { return !restarted_.empty() && restarted_[slot]; }
  void ClearRestarted(int slot) {
    if (!restarted_.empty()) restarted_[slot] = 0;
  }

 protected:
  // The scene starts its state machine; false when it cannot (the window is
  // then destroyed and the saver ends).
  virtual bool StartFull() = 0;
  virtual bool StartPreview() = 0;
  // Per-tick work of the scene before the actors move.
  virtual void SceneTick() {}
  virtual void AfterStep(int /*slot*/) {}
  virtual void AfterStepPreview(int /*slot*/) {}
  // An operation of the scene's own; return true when handled (read its
  // operands with ReadItem).
  virtual bool ExtraOperation(int /*slot*/, uint16_t /*op*/) { return false; }
  // Engine A: whether a waiting slot redraws its frame.
  virtual bool RedrawWhileWaiting(int /*slot*/) { return true; }
  // A slot the scene has this say yes to works as engine A for as long as it
  // does (erased in the erase pass, redrawn while it waits), whatever the
  // configuration gives it.
  virtual bool WorksAsEngineA(int /*slot*/) const { return false; }

  // Frames drawn into the background, clipped to it: stamping makes pattern
  // n at (x, y) part of the background, so erasing actors over it leaves it
  // in place; unstamping paints its mask-sheet shape back to the fill colour 1.
  void Stamp(int pattern, int x, int y);
  void Unstamp(int pattern, int x, int y);

  // Around a slot's frames: AfterDraw runs once DrawPattern has put pattern
  // `pattern` on the back buffer with blit `mode` at `where` (clipped);
  // BeforeErase runs before ErasePattern takes the slot's current frame off
  // (only when it has one). A scene that keeps an actor in the background as
  // well does it here.
  virtual void AfterDraw(int /*slot*/, int /*pattern*/, int /*mode*/, const Clipped& /*where*/) {}
  virtual void BeforeErase(int /*slot*/) {}
  // Palette fades over entries [0, entries): towards a palette as pictures
  // store it, or to black.
  void FadeToPalette(const std::array<uint8_t, 1024>& palette, int entries);
  void FadeToBlack(int entries);

  // Actors that overlap (engine B). An erase gives back the background, so
  // where an actor overlapped another it cuts a hole into the other until
  // that one is drawn again, and a new frame covers the actors above it. A
  // scene whose actors overlap calls NoteErase from BeforeErase and
  // RedrawOverlaps from AfterDraw: within the erased area the actors below
  // the slot, the slot and those above it are drawn again at once, in slot
  // order, and within the new frame those above it. TakeOff erases a slot's
  // frame at once (mending the same way) and frees the slot.
  platform::Rect FrameRect(int slot) const;  // where its frame was drawn, on the screen
  void NoteErase(int slot);
  void RedrawOverlaps(int slot, const Clipped* where);
  void TakeOff(int slot);
  // Decodes the compiled-in pictures `picture` and `mask` (0: none) into the
  // sprite and mask sheets and hands out the picture's palette (1024 bytes:
  // blue, green, red, spare), and the mask's when asked. False when one is
  // missing or does not decode.
  bool LoadSheets(uint32_t picture, uint32_t mask, uint8_t* palette, uint8_t* maskPalette = nullptr);
  uint16_t ReadItem(int slot);
  int32_t ReadSigned(int slot);
  void RedrawKeyed(int slot);
  // The current frame again where it was drawn, in the mode it was drawn in.
  void RedrawInMode(int slot);
  // Engine A: what a waiting slot redraws.
  void RedrawWaiting(int slot);
  // Ends the saver: a scene that cannot go on destroys its window.
  void Fail();
  Engine EngineFor(int slot) const;
  ActorSlot& mutableSlot(int i) { return slots_[i]; }

  platform::Platform& platform_;
  platform::WindowId window_;
  SceneConfig config_;
  Display display_;
  uint32_t tickCounter_ = 0;
  uint32_t randomState_ = 0;
  formats::Canvas back_{}, background_{}, sprites_{}, masks_{}, clean_{};
  std::vector<uint8_t> backBits_, backgroundBits_, spriteBits_, maskBits_, cleanBits_;
  std::span<const Pattern> patterns_;
  int preview_ = 0;

 private:
  int Init(bool preview);
  void Step(int slot, bool afterRestart);
  void Move(ActorSlot& s, int32_t dx, int32_t dy);
  platform::Rect PatternRect(int pattern, int32_t x, int32_t y) const;
  platform::Rect SlotArea(const platform::Rect& r) const;
  void InvalidateSlotArea(const platform::Rect& r);
  void InvalidateSlotAreas();
  void Blit(int mode, const Clipped& c, const formats::Canvas* a, const formats::Canvas* b, const formats::Canvas* c2);
  void CopyMiddleToBack(const Clipped& c);
  void Draw(ActorSlot& s, int pattern, int32_t x, int32_t y, int mode);

  // Settled frames (SceneConfig::settledFramesStay). Within a tick the
  // erases and drawings of frames on the back buffer are held in a list and
  // done at its end only where the list differs from the previous tick's or
  // something else drew since.
  struct HeldOp {
    int mode = 0;  // a blit mode, or kHeldErase
    Clipped where;
    friend bool operator==(const HeldOp&, const HeldOp&) = default;
  };
  static constexpr int kHeldErase = -1;
  void BeforeDrawing(std::span<const CanvasTouch> touches) override;
  void RunErase(const Clipped& c);
  void RunDraw(int mode, const Clipped& c);
  // Does the held list: only where it changed, or all of it.
  void DoHeld(bool onlyChanged);
  // The held list done at once, in the middle of a tick: the next tick does all of its list.
  void BreakTick();
  // A slot's frame drawn on the back buffer with a blit mode (held in a tick).
  void DrawOnBack(int mode, const Clipped& c);
  std::vector<HeldOp> heldOps_, lastOps_;
  bool lastValid_ = false;   // lastOps_ is what the last tick did
  bool brokenTick_ = false;  // the held list was done before the tick's end
  bool doingHeld_ = false;
  std::vector<uint8_t> rowsFresh_;  // per back-buffer row: holds lastOps_ done, nothing since
  std::vector<platform::Rect> heldAreas_;
  // Parts of the back buffer changed since they were last painted (all of it
  // when the list would grow long or a layer was written directly).
  void AddUnshown(const platform::Rect& r);
  std::vector<platform::Rect> unshown_, unshownPieces_;
  bool unshownAll_ = true;
  platform::Rect shownArea_;  // the part of the back buffer the window shows
  uint64_t pixelsKept_ = 0;
  bool inTick_ = false;

  std::vector<ActorSlot> slots_;
  std::vector<platform::Rect> dirty_;
  static constexpr uint32_t kNoTick = UINT32_MAX;
  std::vector<uint32_t> dirtyTick_;  // the tick in which each slot's dirty_ was last drawn
  std::vector<int> restarted_;
  std::vector<platform::Rect> erased_;  // what each slot's last noted erase took off
};

}  // namespace saverhost
