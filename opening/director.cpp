// The scene director: the start (state 0), thirteen heroines walking in,
// speaking while their pictures dissolve in the band and walking off
// (states 100–1312), and the way round again (state 1).
#include <algorithm>
#include <cstdio>
#include <initializer_list>

#include "opening/director_tables.h"
#include "opening/main_wnd.h"

namespace opening {
using namespace director;
namespace {

// Scene states start at 100.
constexpr int32_t kFirstScene = 100;

// Lowercase hex without padding, used for the petal flags in the trace.
std::string Hex(uint16_t v) {
  char text[8];
  std::snprintf(text, sizeof text, "%x", v);
  return text;
}

}  // namespace

void CMainWnd::GoTo(int32_t state) {
  // The trace records the old and new state with the step's time and frame before the change.
  trace_.Line(stepMs_, stepFrame_, "state " + std::to_string(director_.state) + " " + std::to_string(state));
  director_.state = state;
}

void CMainWnd::DirectorStep() {
  // State 0 is handled before the held test and moves to the first scene only once DirectorStart
  // returns true.
  if (director_.state == 0) {
    if (DirectorStart()) GoTo(kFirstScene);
    return;
  }
  // While held, every state except 0 waits.
  if (director_.held) return;
  if (director_.state == 1) {
    if (DirectorRestart()) GoTo(kFirstScene);
    return;
  }
  // States 2–5 after a speech's first state: the tiles and the way back.
  // State 1305 clears the sky of petals before its tile.
  for (const SpeechBlock* b : kSpeeches) {
    // For a block whose first state is f, states f+1 to f+5 are handled here, and f itself goes to
    // DirectorScene.
    if (director_.state > b->first && director_.state <= b->first + 5) {
      // PetalEnding runs once: only when no dissolve is active, and in that case SpeechNext then
      // moves the state on.
      if (director_.state == 1305 && !dissolve_.active) petals_.PetalEnding();
      SpeechNext(*b);
      return;
    }
  }
  DirectorScene();
}

bool CMainWnd::DirectorRestart() {
  // State 1 is left only when reloading the background and the fade-in both succeed.
  if (!LoadPicture("opbg.gp0", background_)) return false;
  petals_.PetalCalm();
  petals_.PrefillPetals();
  return PaletteFadeIn(background_.palette);
}

void CMainWnd::SpeechOpen(const SpeechBlock& b) {
  PlayVoice(b.voice);
  // The band starts as the background's top-left band-sized rectangle, so the first tile dissolves
  // over the background.
  CopyRect(background_, 0, 0, kBandWidth, kBandHeight, band_, 0, 0);
  dissolve_.hold = b.hold;
  StartDissolve(kTiles[0].x, kTiles[0].y, kTileW, kTileH, b.right ? kBandSide : 0, 0);
  GoTo(b.first + 1);
}

void CMainWnd::SpeechNext(const SpeechBlock& b) {
  // The state does not change until the previous dissolve ends.
  if (dissolve_.active) return;
  const int32_t i = director_.state - b.first;
  if (i == 5) {
    DissolveBack();
  } else {
    // The tiles alternate sides: 0, 208, 0, … from the left, 208, 0, … from the right.
    const bool right = (i % 2 == 1) != b.right;
    dissolve_.hold = b.hold;
    StartDissolve(kTiles[i].x, kTiles[i].y, kTileW, kTileH, right ? kBandSide : 0, 0);
  }
  GoTo(director_.state + 1);
}

bool CMainWnd::VoiceOver() { return !dissolve_.active && (VoiceStatus() & platform::kSoundStatusPlaying) == 0; }

void CMainWnd::ResizeMain(int32_t w, int32_t h, const formats::OpeningCanvas* source) {
  mainFigure_.Resize(w, h);
  // The animator is pointed again after the resize, so it draws into the resized figure with the
  // given sheet.
  mainAnimator_.Point(&mainFigure_, source);
}

void CMainWnd::ResizeSecond(int32_t w, int32_t h) {
  secondFigure_.Resize(w, h);
  secondAnimator_.Point(&secondFigure_, &sheet_);
}

void CMainWnd::ClearSecondFigure(int32_t x, int32_t y, int32_t w, int32_t h) {
  // The rectangle is cut to the figure; a rectangle with no overlap clears nothing.
  const int32_t x0 = std::max(x, 0), x1 = std::min(x + w, secondFigure_.width());
  const int32_t y0 = std::max(y, 0), y1 = std::min(y + h, secondFigure_.height());
  for (int32_t row = y0; row < y1; ++row)
    for (int32_t col = x0; col < x1; ++col)
      secondFigure_.pixels()[static_cast<size_t>(row) * secondFigure_.width() + col] = 0;
}

void CMainWnd::FreeSecondSheet() {
  // Any animator drawing from the second sheet is detached first, so no animator is left pointing
  // at the freed canvas.
  if (secondAnimator_.source() == secondSheet_.get()) secondAnimator_.Point(secondAnimator_.destination(), nullptr);
  if (mainAnimator_.source() == secondSheet_.get()) mainAnimator_.Point(mainAnimator_.destination(), nullptr);
  secondSheet_.reset();
}

bool CMainWnd::DirectorStart() {
  // Everything at its full size first; the first failure ends the program.
  if (!Allocate(background_, kScreenWidth, kScreenHeight) || !Allocate(sheet_, 4064, 3168) ||
      !Allocate(mainFigure_, 368, 360) || !Allocate(secondFigure_, 456, 368) || !Allocate(heroine_, 864, 840) ||
      !Allocate(band_, kBandWidth, kBandHeight))
    return false;
  mainAnimator_.Point(&mainFigure_, &sheet_);
  secondAnimator_.Point(&secondFigure_, &sheet_);

  if (!LoadPicture("opbg.gp0", background_)) return false;
  petals_.Clear();
  if (!Allocate(petalSheet_, 192, 192) || !LoadPicture("sakura.gp0", petalSheet_)) return false;
  // Each petal canvas gets its own animator on the shared petal sheet, with scripts named
  // sakura01.a, sakura02.a and so on, and track 0 running.
  for (int i = 0; i < kPetalCanvases; ++i) {
    if (!Allocate(petalCanvases_[static_cast<size_t>(i)], kPetalSize, kPetalSize)) return false;
    OvtAnimator& a = petalAnimators_[static_cast<size_t>(i)];
    a.Point(&petalCanvases_[static_cast<size_t>(i)], &petalSheet_);
    char name[16];
    std::snprintf(name, sizeof name, "sakura%02d.a", i + 1);
    if (!LoadScript(name, a)) return false;
    a.StartTrack(0);
  }
  // From here on frames may be drawn: everything they show exists.
  presentationStarted_ = true;

  petals_.PrefillPetals();
  // Each petal's starting values are written to the trace only when tracing is enabled.
  if (trace_.enabled()) {
    for (int layer = 0; layer < kPetalLayers; ++layer)
      for (int i = 0; i < kPetalsPerLayer; ++i) {
        const Petal& p = petals_.layers[static_cast<size_t>(layer)][static_cast<size_t>(i)];
        TraceLine("petals " + std::to_string(layer) + " " + std::to_string(i) + " " + std::to_string(p.x) + " " +
                  std::to_string(p.y) + " " + std::to_string(p.xSpeed) + " " + std::to_string(p.ySpeed) + " " +
                  std::to_string(p.anchor) + " " + std::to_string(p.width) + " " + std::to_string(p.animation) +
                  " " + Hex(p.flags));
      }
  }
  PlayMusic("op3.wav");
  // The fade-in's result decides whether state 0 is left.
  return PaletteFadeIn(background_.palette);
}

}  // namespace opening
