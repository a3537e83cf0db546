// "prev.bmp": the preview the display control panel shows, 41 frames of the
// background scaled down with petals falling, Doliva walking across and her
// picture dissolving into the band and out again. The petals' paths repeat
// every 41 frames, so the preview loops without a jump.
#include <algorithm>
#include <array>
#include <cmath>

#include "content/opening/heroines.h"
#include "content/opening/opening_art.h"
#include "puzzle/bmp.h"
#include "tools/drawkit/dice.h"

namespace opening_art {
namespace {

constexpr double kPi = 3.14159265358979323846;

struct Colour {
  double r = 0, g = 0, b = 0;
};

// The nearest palette entry among the background's and the petals' colours
// (and, for the heroine, hers up to the preview's last colour).
class Nearest {
 public:
  explicit Nearest(const drawkit::Palette& palette, int end = kPetalEnd) : palette_(palette), end_(end) {}
  uint8_t operator()(const Colour& c) const {
    int best = kBackgroundFirst;
    double best_d = 1e18;
    for (int i = kBackgroundFirst; i < end_; ++i) {
      const drawkit::Rgb e = palette_.Get(i);
      // Weighted as the eye weighs the three.
      const double d = 3 * (e.r - c.r) * (e.r - c.r) + 4 * (e.g - c.g) * (e.g - c.g) + 2 * (e.b - c.b) * (e.b - c.b);
      if (d < best_d) {
        best_d = d;
        best = i;
      }
    }
    return static_cast<uint8_t>(best);
  }

 private:
  const drawkit::Palette& palette_;
  int end_;
};

Colour Average(const drawkit::Image& img, const drawkit::Palette& palette, double x0, double y0, double x1, double y1,
               double* opaque) {
  Colour sum;
  double weight = 0, total = 0;
  for (int y = static_cast<int>(y0); y < std::ceil(y1); ++y) {
    const double wy = std::min<double>(y + 1, y1) - std::max<double>(y, y0);
    for (int x = static_cast<int>(x0); x < std::ceil(x1); ++x) {
      const double w = wy * (std::min<double>(x + 1, x1) - std::max<double>(x, x0));
      if (w <= 0) continue;
      total += w;
      const uint8_t v = img.At(x, y);
      if (v == 0) continue;
      const drawkit::Rgb c = palette.Get(v);
      sum.r += c.r * w;
      sum.g += c.g * w;
      sum.b += c.b * w;
      weight += w;
    }
  }
  if (opaque) *opaque = total > 0 ? weight / total : 0;
  if (weight > 0) sum = {sum.r / weight, sum.g / weight, sum.b / weight};
  return sum;
}

// A picture averaged down by `scale` (0 where it is mostly transparent).
drawkit::Image Shrink(const drawkit::Image& img, const drawkit::Palette& palette, const Nearest& nearest, double scale, bool keepHoles) {
  const int w = static_cast<int>(img.width() * scale), h = static_cast<int>(img.height() * scale);
  drawkit::Image out(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      double opaque = 0;
      const Colour c = Average(img, palette, x / scale, y / scale, (x + 1) / scale, (y + 1) / scale, &opaque);
      if (!keepHoles || opaque >= 0.4) out.Set(x, y, nearest(c));
    }
  return out;
}

// The average colour of a picture's area [x0, x1) × [y0, y1) (fractions allowed),
// and how much of it is not transparent.
struct FallingPetal {
  double x, y;    // where it is in the first frame
  int laps;       // times it falls through the picture in 41 frames
  double sway;    // pixels to either side
  int sways;      // sways in 41 frames
  double phase;
  int kind;
  int turns;      // cells it turns through a frame
  int size;       // pixels across
};

}  // namespace

std::vector<uint8_t> Preview(const OpeningPalette& p, const drawkit::Image& background, const drawkit::Image& petals) {
  const Nearest nearest(p.palette);
  // The background, averaged down: 640 × 480 into 152 × 112.
  drawkit::Image small(kPreviewWidth, kPreviewHeight, 0);
  const double sx = double(kWidth) / kPreviewWidth, sy = double(kHeight) / kPreviewHeight;
  for (int y = 0; y < kPreviewHeight; ++y) {
    for (int x = 0; x < kPreviewWidth; ++x) {
      small.Set(x, y, nearest(Average(background, p.palette, x * sx, y * sy, (x + 1) * sx, (y + 1) * sy, nullptr)));
    }
  }

  drawkit::Dice dice(41);
  std::vector<FallingPetal> falling;
  for (int i = 0; i < 20; ++i) {
    falling.push_back({dice.Range(4, kPreviewWidth - 8), dice.Range(0, kPreviewHeight), 1 + (i % 5 == 0),
                       dice.Range(2, 6), 1 + dice.Below(2), dice.Range(0, 2 * kPi), dice.Below(kPetalKinds),
                       1 + dice.Below(2), 4 + dice.Below(2)});
  }
  constexpr double kLap = kPreviewHeight + 8;  // a petal leaves at the bottom and comes back above the top

  // Doliva's picture (its first panel) in the band, and Doliva walking.
  const Nearest hers(p.palette, kPreviewColours);
  const double scale = double(kPreviewWidth) / kWidth;
  const drawkit::Image panel =
      Shrink(HeroinePicture(p, kDoliva).Crop({0, 0, kPanelWidth, kPanelHeight}), p.palette, hers, scale, false);
  std::vector<drawkit::Image> walk;
  for (int phase = 0; phase < 8; ++phase) walk.push_back(Shrink(WalkingDoliva(phase), p.palette, hers, scale, true));
  // How far the picture has dissolved in (0–16) in each frame: in over eight
  // frames, held, out over eight, and gone for the last two.
  auto shown = [](int frame) {
    if (frame < 8) return 2 * (frame + 1);
    if (frame < 31) return 16;
    if (frame < 39) return 16 - 2 * (frame - 30);
    return 0;
  };
  static constexpr int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

  puzzle::Bitmap8 out;
  out.width = 2 * kPreviewWidth;
  out.height = 21 * kPreviewHeight;
  out.rows.assign(static_cast<size_t>(out.width) * out.height, 0);
  for (int i = 0; i < 256; ++i) {
    const drawkit::Rgb c = p.palette.Get(i);
    out.colors[i] = {c.b, c.g, c.r, 0};
  }
  for (int frame = 0; frame < kPreviewFrames; ++frame) {
    drawkit::Image picture = small;
    for (int y = 0; y < panel.height(); ++y)
      for (int x = 0; x < panel.width(); ++x)
        if (kBayer[y % 4][x % 4] < shown(frame)) picture.Set(x, y, panel.At(x, y));
    const drawkit::Image& step = walk[static_cast<size_t>(frame % 8)];
    const int walkX = -step.width() + frame * (kPreviewWidth + step.width()) / (kPreviewFrames - 1);
    picture.Draw(step, walkX, 105 - step.height());
    for (const FallingPetal& f : falling) {
      const double along = double(frame) / kPreviewFrames;
      const double y = std::fmod(f.y + f.laps * kLap * along, kLap) - 6;
      const double x = f.x + f.sway * std::sin(2 * kPi * f.sways * along + f.phase);
      const int cell = f.kind * kPetalTurn + (frame * f.turns * kPetalTurn / kPreviewFrames) % kPetalTurn;
      const double cx = (cell % 12) * kPetalCell, cy = (cell / 12) * kPetalCell;
      const double step = double(kPetalCell) / f.size;
      for (int b = 0; b < f.size; ++b) {
        for (int a = 0; a < f.size; ++a) {
          double opaque = 0;
          const Colour c = Average(petals, p.palette, cx + a * step, cy + b * step, cx + (a + 1) * step, cy + (b + 1) * step, &opaque);
          if (opaque < 0.35) continue;
          // A shade deeper than on the big screen, so that the small petals read against the pale sky.
          const Colour deeper{c.r * 0.96, c.g * 0.88, c.b * 0.92};
          picture.Set(static_cast<int>(std::floor(x)) + a, static_cast<int>(std::floor(y)) + b, nearest(deeper));
        }
      }
    }
    const int left = frame <= 20 ? 0 : kPreviewWidth;
    const int top = (frame <= 20 ? frame : frame - 21) * kPreviewHeight;
    for (int y = 0; y < kPreviewHeight; ++y) {
      for (int x = 0; x < kPreviewWidth; ++x) {
        // Rows are stored bottom-up.
        const size_t row = static_cast<size_t>(out.height - 1 - (top + y));
        out.rows[row * out.width + left + x] = picture.At(x, y);
      }
    }
  }
  return puzzle::EncodeBitmap8(out);
}

}  // namespace opening_art
