#include "platform/headless/headless_surfaces.h"

#include <algorithm>

#include "platform/headless/headless_platform.h"

namespace platform::headless {

HeadlessSurfaces::HeadlessSurfaces(HeadlessPlatform& owner) : MemorySurfaces(owner.windows()), owner_(owner) {}

Size HeadlessSurfaces::DesktopSize() { return owner_.screen_; }

void HeadlessSurfaces::Show(WindowId window, const PrimaryPicture& picture, ScreenChange change) {
  if (change != ScreenChange::Other) {
    FrameRecord f;
    f.frame = frames_.size() + 1;
    f.timeMs = owner_.clock().NowMs();
    f.kind = change;
    if (picture.palette) f.palette = *picture.palette;
    frames_.push_back(f);
  }
  HeadlessPlatform::Win* w = owner_.Find(window);
  if (!w) return;
  // The window shows the part of the screen it covers.
  const int32_t fbw = w->screen.Width();
  const Rect shown = w->screen.Intersect({0, 0, picture.width, picture.height});
  std::fill(w->fb.begin(), w->fb.end(), 0u);
  for (int32_t y = shown.top; y < shown.bottom; ++y) {
    uint32_t* out = w->fb.data() + static_cast<size_t>(y - w->screen.top) * fbw + (shown.left - w->screen.left);
    const uint8_t* row = picture.bits + static_cast<size_t>(y) * picture.pitch;
    if (picture.format == PixelFormat::Indexed8) {
      for (int32_t x = shown.left; x < shown.right; ++x) *out++ = picture.colors[row[x]];
    } else {
      for (int32_t x = shown.left; x < shown.right; ++x) *out++ = picture.At(x, y);
    }
  }
}

}  // namespace platform::headless
