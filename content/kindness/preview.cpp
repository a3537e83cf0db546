// The preview: the two small, walking down a crossing.
#include "content/kindness/art.h"
#include "content/kindness/kindness_content.h"

namespace kindness::art {

drawkit::Image PreviewFrame(int frame) {
  const Colours& c = TheColours();
  drawkit::Image img(kPreviewFrameWidth, kPreviewFrameHeight);
  // Zebra bars; while they walk the bars move up past them.
  const int shift = frame >= 4 ? (frame - 4) * 3 : 0;
  for (int k = -1; k < 6; ++k) {
    // k starts at -1 so that a bar lying above the frame still shows its lower rows. At frame 8
    // the shift is (8 - 4) * 3 = 12, so every bar rises 12 rows.
    const int top = 4 + 14 * k - shift;
    for (int y = std::max(0, top); y < std::min(kPreviewFrameHeight, top + 8); ++y)
      for (int x = 2; x < kPreviewFrameWidth - 2; ++x) img.Set(x, y, c.zebra.At((x + y) % 5 == 0 ? 0 : 1));
  }
  drawkit::PuppetStyle her = c.heroine, kid = c.companion;
  her.scale = 0.5;
  kid.scale = 0.34;
  her.outline = kid.outline = false;
  drawkit::FacingPose h, k;
  // From frame 3 the two hold hands: her right arm and the companion's left arm reach toward each
  // other.
  const bool together = frame >= 3;
  if (together) {
    h.armRight = {40, 10};
    k.armLeft = {70, 10};
  }
  if (frame >= 4) {
    // Odd frames swing her stride one way and the companion's the other, so frames 4 to 8
    // alternate steps.
    const double step = frame % 2 ? 1 : -1;
    h.step = step;
    k.step = -step;
  }
  if (frame == 2) {
    k.eyes = drawkit::Eyes::Closed;  // she asks
    h.look = 0.6;
  }
  if (frame >= 3) h.eyes = k.eyes = drawkit::Eyes::Happy;
  // The companion appears only from frame 1. She is drawn last, so she covers the companion where
  // they overlap.
  if (frame >= 1) drawkit::DrawPuppetFront(img, c.palette, kid, k, {40, 66});
  drawkit::DrawPuppetFront(img, c.palette, her, h, {22, 66});
  return img;
}

}  // namespace kindness::art
