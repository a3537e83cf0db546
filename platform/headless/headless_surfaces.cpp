#include "platform/headless/headless_surfaces.h"

#include <algorithm>

#include "platform/headless/headless_platform.h"

namespace platform::headless {

HeadlessSurfaces::HeadlessSurfaces(HeadlessPlatform& owner) : MemorySurfaces(owner.windows()), owner_(owner) {}

Size HeadlessSurfaces::DesktopSize() { return owner_.screen_; }

void HeadlessSurfaces::Show(WindowId window, const PrimaryPicture& picture, ScreenChange change) {
  if (change != ScreenChange::Other) {
    ++frameCount_;
    if (recording_) {
      FrameRecord f;
      f.frame = frameCount_;
      f.timeMs = owner_.clock().NowMs();
      f.kind = change;
      if (picture.palette) f.palette = *picture.palette;
      frames_.push_back(f);
    }
  }
  pending_ = window;
  // The primary will replace the whole framebuffer: earlier paints are moot.
  if (HeadlessPlatform::Win* w = owner_.Find(window)) HeadlessPlatform::ClearPending(*w);
}

void HeadlessSurfaces::Settle() {
  if (!pending_) return;
  const WindowId window = *pending_;
  pending_.reset();
  PrimaryPicture picture;
  HeadlessPlatform::Win* w = owner_.Find(window);
  if (!w || !CurrentPicture(picture)) return;
  const int32_t fbw = w->screen.Width(), fbh = w->screen.Height();
  std::fill(w->fb.begin(), w->fb.end(), 0u);
  if (fbw <= 0 || fbh <= 0) return;
  if (displayMode()) {
    // A mode of its own: the picture is the whole screen, kept in proportion inside the window.
    const Rect target = FitPicture({picture.width, picture.height}, {0, 0, fbw, fbh});
    ScalePicture(picture, picture.Bounds(), target, w->fb.data(), fbw, {fbw, fbh});
    return;
  }
  // The shared desktop: the window shows the part of the screen it covers.
  const Rect shown = w->screen.Intersect(picture.Bounds());
  for (int32_t y = shown.top; y < shown.bottom; ++y) {
    uint32_t* out = w->fb.data() + static_cast<size_t>(y - w->screen.top) * fbw + (shown.left - w->screen.left);
    for (int32_t x = shown.left; x < shown.right; ++x) *out++ = picture.At(x, y);
  }
}

}  // namespace platform::headless
