// The frame clock, the drawing of a frame, the input test of loads and
// fades, and the palette fades.
#include <algorithm>
#include <cstring>

#include "opening/main_wnd.h"

namespace opening {

using platform::MsgType;
using platform::SurfaceResult;

namespace {

// Holds a flag set for the life of a scope.
class Mark {
 public:
  explicit Mark(bool& flag) : flag_(flag), was_(flag) { flag_ = true; }
  ~Mark() { flag_ = was_; }
  Mark(const Mark&) = delete;
  Mark& operator=(const Mark&) = delete;

 private:
  bool& flag_;
  bool was_;
};

}  // namespace

void CMainWnd::FrameStep() {
  if (!display_ || !primary_ || !back_) return;
  const uint32_t now = clock().NowMs();
  // 41 ms or less since the last step (across the counter's wrap too): not yet.
  if (now - lastStep_ < kFramePeriodMs || !playing_) return;
  lastStep_ = now;
  ++frames_;
  // Loads and fades run frame steps themselves; the director is held still then.
  if (!loading_ && !fading_ && !directing_) {
    Mark directing(directing_);
    stepMs_ = now;
    stepFrame_ = frames_;
    DirectorStep();
  }
  if (!drawing_ && presentationStarted_ && playing_) {
    Mark drawing(drawing_);
    DrawFrame();
  }
  ready_ = true;
}

void CMainWnd::DrawFrame() {
  if (!primary_ || !back_ || background_.width() == 0) return;
  if (director_.mainShown) mainAnimator_.Step();
  if (director_.secondShown) secondAnimator_.Step();
  if (director_.drawsIntoBackground) mainAnimator_.Step();
  for (OvtAnimator& a : petalAnimators_) a.Step();

  platform::LockedSurface lock;
  SurfaceResult r = back_->Lock(lock);
  if (r == SurfaceResult::SurfaceLost) {
    primary_->Restore();
    r = back_->Lock(lock);
  }
  // Still no surface: this frame is not drawn; the next one tries again.
  if (r != SurfaceResult::Ok) return;
  if (lock.format == platform::PixelFormat::Indexed8) {
    const int32_t rows = std::min(lock.height, background_.height());
    const auto bytes = static_cast<size_t>(std::clamp(std::min(lock.width, background_.width()), 0, lock.pitch));
    for (int32_t y = 0; y < rows; ++y)
      std::memcpy(lock.Row(y), background_.pixels() + static_cast<size_t>(y) * background_.width(), bytes);
    if (dissolve_.active) {
      dissolve_.Step(band_, background_, heroine_);
      const int32_t bandRows = std::min(lock.height, band_.height());
      const auto bandBytes = static_cast<size_t>(std::clamp(std::min(lock.width, band_.width()), 0, lock.pitch));
      for (int32_t y = 0; y < bandRows; ++y)
        std::memcpy(lock.Row(y), band_.pixels() + static_cast<size_t>(y) * band_.width(), bandBytes);
    }
    auto petal = [&](int animation, int x, int y) {
      if (animation >= 0 && animation < kPetalCanvases) DrawKeyed(lock, petalCanvases_[static_cast<size_t>(animation)], x, y);
    };
    petals_.StepPetals(0, petal);
    if (director_.secondShown) DrawKeyed(lock, secondFigure_, director_.secondX, director_.secondY);
    if (director_.mainShown) DrawKeyed(lock, mainFigure_, director_.mainX, director_.mainY);
    petals_.StepPetals(1, petal);
  }
  back_->Unlock();
  display_->WaitForVerticalBlank();
  r = primary_->Flip(platform::kFlipWait);
  if (r == SurfaceResult::SurfaceLost) {
    primary_->Restore();
    primary_->Flip(platform::kFlipWait);
  }
}

void CMainWnd::DrawKeyed(const platform::LockedSurface& lock, const formats::OpeningCanvas& canvas, int32_t x,
                         int32_t y) {
  const int32_t w = canvas.width(), h = canvas.height();
  if (w <= 0 || h <= 0 || x >= kScreenWidth || x <= -w || y <= -h) return;
  // Cut to the surface on every side.
  const int32_t x0 = std::max(0, -x), x1 = std::min(w, std::min(lock.width, lock.pitch) - x);
  const int32_t y0 = std::max(0, -y), y1 = std::min(h, lock.height - y);
  for (int32_t row = y0; row < y1; ++row) {
    const uint8_t* from = canvas.pixels() + static_cast<size_t>(row) * w;
    uint8_t* to = lock.Row(y + row);
    // Every byte of the row written, the screen's own where the picture has
    // 0: the loop then runs many pixels at a time.
    for (int32_t col = x0; col < x1; ++col) {
      const uint8_t v = from[col];
      to[x + col] = v != 0 ? v : to[x + col];
    }
  }
}

// ---------------------------------------------------------------- input during loads and fades

CMainWnd::Poll CMainWnd::PollInput() {
  auto& w = platform_.windows();
  platform::Message m;
  while (w.Peek(m, true)) {
    if (m.type == MsgType::Quit) {
      w.PostQuit(static_cast<int>(m.wparam));
      playing_ = false;
      return Poll::Closing;
    }
    if (m.window == window_ && window_ != 0) {
      if (IsUserInput(m)) {
        OnUserInput();
        return Poll::Input;
      }
      if (m.type == MsgType::Close || m.type == MsgType::Destroy) {
        // Closing happens in the message loop, once the load or fade is left.
        playing_ = false;
        w.Post(m);
        return Poll::Closing;
      }
    }
    w.Dispatch(m);
    if (!playing_) return Poll::Closing;
  }
  return playing_ ? Poll::None : Poll::Closing;
}

bool CMainWnd::WaitForStep() {
  for (;;) {
    if (PollInput() != Poll::None) return false;
    const uint32_t due = lastStep_ + kFramePeriodMs;
    if (platform::TimeReached(clock().NowMs(), due)) return true;
    platform_.windows().WaitMessage(due);
  }
}

// ---------------------------------------------------------------- palette

void CMainWnd::SetScreenPalette(const std::array<uint8_t, formats::kGp0PaletteBytes>& palette, int numerator,
                                int denominator) {
  if (!palette_) return;
  platform::PaletteEntries entries;
  for (size_t i = 0; i < entries.size(); ++i) {
    entries[i] = {static_cast<uint8_t>(palette[4 * i] * numerator / denominator),
                  static_cast<uint8_t>(palette[4 * i + 1] * numerator / denominator),
                  static_cast<uint8_t>(palette[4 * i + 2] * numerator / denominator), 0};
  }
  palette_->SetEntries(0, entries);
}

bool CMainWnd::Fade(const std::array<uint8_t, formats::kGp0PaletteBytes>& palette, bool in) {
  Mark fading(fading_);
  TraceLine(in ? "fade in" : "fade out");
  const int steps = in ? 16 : 32;
  for (int k = 0; k <= steps; ++k) {
    SetScreenPalette(palette, in ? k : steps - k, steps);
    if (!WaitForStep()) return false;
    FrameStep();
  }
  TraceLine("faded");
  return true;
}

bool CMainWnd::PaletteFadeIn(const std::array<uint8_t, formats::kGp0PaletteBytes>& palette) {
  return Fade(palette, true);
}

bool CMainWnd::PaletteFadeOut(const std::array<uint8_t, formats::kGp0PaletteBytes>& palette) {
  return Fade(palette, false);
}

// ---------------------------------------------------------------- dissolve

void CMainWnd::StartDissolve(int32_t sx, int32_t sy, int32_t w, int32_t h, int32_t dx, int32_t dy) {
  dissolve_.Start(sx, sy, w, h, dx, dy);
}

void CMainWnd::DissolveBack() { dissolve_.Back(background_, heroine_); }

}  // namespace opening
