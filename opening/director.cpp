// The scene director: its start (state 0). The scenes themselves follow in
// states 100 and on; until they are written the presentation rests in 100
// with the background, the petals and the music.
#include <cstdio>

#include "opening/main_wnd.h"

namespace opening {
namespace {

constexpr int32_t kFirstScene = 100;

std::string Hex(uint16_t v) {
  char text[8];
  std::snprintf(text, sizeof text, "%x", v);
  return text;
}

}  // namespace

void CMainWnd::GoTo(int32_t state) {
  trace_.Line(stepMs_, stepFrame_, "state " + std::to_string(director_.state) + " " + std::to_string(state));
  director_.state = state;
}

void CMainWnd::DirectorStep() {
  switch (director_.state) {
    case 0:
      if (DirectorStart()) GoTo(kFirstScene);
      break;
    default:
      break;
  }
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
  return PaletteFadeIn(background_.palette);
}

}  // namespace opening
