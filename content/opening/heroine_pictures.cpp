// The pictures shown in the band while a heroine speaks: six panels of
// 432 × 280 (the sixth is never shown) on a spring sky framed in white: her
// whole figure, a close-up of her face, and three gestures.
#include <cmath>

#include "content/opening/heroines.h"
#include "tools/drawkit/shapes.h"

namespace opening_art {
namespace {

using drawkit::FacingPose;
using drawkit::Image;
using drawkit::Pose;

// A panel's ground: the sky's ramp from the top down, a few blossoms, a frame.
Image Panel(const OpeningPalette& p, int seed) {
  Image img(kPanelWidth, kPanelHeight);
  // Shades the whole panel along the sky ramp from its top row to its bottom row.
  drawkit::FillPolygon(img,
                       std::vector<drawkit::Vec2>{{0, 0}, {kPanelWidth, 0}, {kPanelWidth, kPanelHeight}, {0, kPanelHeight}},
                       drawkit::GradientShade(p.ramps.sky, {0, 0}, {0, kPanelHeight}));
  // Nine blossom discs placed from the seed alone, with no dice: for seed 0 and k 0, x = fmod(111,
  // 432) = 111, y = fmod(106, 280) = 106 and r = 10; radii stay within 10 to 23.
  for (int k = 0; k < 9; ++k) {
    const double x = std::fmod(37.0 * (k + 1) * (seed + 3), kPanelWidth), y = std::fmod(53.0 * (k + 2) * (seed + 1), kPanelHeight);
    const double r = 10 + (k * 7 + seed) % 14;
    drawkit::FillEllipse(img, {x, y}, r, r * 0.8, drawkit::SphereShade(p.ramps.blossom, {x, y}, r, r * 0.8));
  }
  return img;
}

// Draws a four-pixel border: pass t paints the t-th row from the top and from the bottom and the
// t-th column from each side.
void Frame(Image& img, uint8_t white) {
  for (int t = 0; t < 4; ++t) {
    img.FillRect({0, t, kPanelWidth, 1}, white);
    img.FillRect({0, kPanelHeight - 1 - t, kPanelWidth, 1}, white);
    img.FillRect({t, 0, 1, kPanelHeight}, white);
    img.FillRect({kPanelWidth - 1 - t, 0, 1, kPanelHeight}, white);
  }
}

}  // namespace

// One file name for each of the thirteen heroines, paired with her heroine value.
std::vector<PictureArt> HeroinePictures() {
  return {{"doliimg.gp0", kDoliva}, {"nezaimg.gp0", kNeza},     {"pulkaimg.gp0", kPulka},   {"yuboimg.gp0", kYubo},
          {"casurimg.gp0", kCasuri}, {"sevraimg.gp0", kSevra},  {"quenimg.gp0", kQuenda},   {"sorviimg.gp0", kSorvik},
          {"besolimg.gp0", kBesoli}, {"wenuimg.gp0", kWenu},     {"eoimg.gp0", kEo},         {"tazelimg.gp0", kTazeli},
          {"kuvoimg.gp0", kKuvo}};
}

// Lays six panels into one picture, two across and three down: panel k goes to column k % 2, row k
// / 2. The seed h * 6 + k gives every panel of every heroine its own blossoms.
drawkit::Image HeroinePicture(const OpeningPalette& p, Heroine h) {
  const HeroineColours& c = TheHeroineColours();
  // A copy of her style, so the lambdas can set its scale for each panel without touching the
  // shared looks.
  drawkit::PuppetStyle style = c.looks[static_cast<size_t>(h)].style;
  Image picture(kPictureWidth, kPictureHeight);
  auto panel = [&](int k, const std::function<void(Image&)>& draw) {
    Image img = Panel(p, static_cast<int>(h) * 6 + k);
    draw(img);
    Frame(img, c.white);
    picture.Put(img, (k % 2) * kPanelWidth, (k / 2) * kPanelHeight);
  };
  auto front = [&](Image& img, double scale, FacingPose pose, double x, double ground) {
    style.scale = scale;
    drawkit::DrawPuppetFront(img, c.palette, style, pose, {x, ground});
  };
  // DrawPuppet draws her facing left; to face right the panel is mirrored, she is drawn at the
  // mirrored x, and the result is mirrored back.
  auto side = [&](Image& img, double scale, Pose pose, double x, double ground, bool right) {
    style.scale = scale;
    if (!right) {
      drawkit::DrawPuppet(img, c.palette, style, pose, {x, ground});
      return;
    }
    Image m = img.MirrorX();
    drawkit::DrawPuppet(m, c.palette, style, pose, {img.width() - x, ground});
    img = m.MirrorX();
  };
  // 1: all of her.
  panel(0, [&](Image& img) {
    FacingPose f;
    f.armLeft = {20, 30};
    front(img, 2.1, f, 216, 266);
  });
  // 2: her face.
  panel(1, [&](Image& img) {
    FacingPose f;
    f.tilt = 4;
    f.look = 0.2;
    // A ground far below the 280-row panel puts her soles out of sight, so at scale 6.5 the panel
    // shows only her upper part.
    front(img, 6.5, f, 216, 780);
  });
  // 3: waving.
  panel(2, [&](Image& img) {
    Pose pose;
    pose.armNear = {150, 20};
    pose.mouth = drawkit::Mouth::Open;
    // Even-numbered heroines wave facing right and odd ones facing left; the leap below uses the
    // opposite choice.
    side(img, 2.6, pose, 200, 330, h % 2 == 0);
  });
  // 4: laughing, eyes closed.
  panel(3, [&](Image& img) {
    FacingPose f;
    f.eyes = drawkit::Eyes::Happy;
    f.mouth = drawkit::Mouth::Open;
    f.tilt = -6;
    f.armLeft = {40, 60};
    f.armRight = {40, 60};
    front(img, 4.0, f, 216, 520);
  });
  // 5: a leap.
  panel(4, [&](Image& img) {
    Pose pose;
    pose.lift = 20;
    pose.armNear = {160, 10};
    pose.armFar = {140, 10};
    pose.legNear = {30, 60};
    pose.legFar = {-20, 40};
    pose.hairSwing = -0.5;
    pose.eyes = drawkit::Eyes::Happy;
    side(img, 2.0, pose, 220, 262, h % 2 == 1);
  });
  // 6: never shown; a quiet close-up all the same.
  panel(5, [&](Image& img) { front(img, 5.0, drawkit::FacingPose{}, 216, 640); });
  return picture;
}

}  // namespace opening_art
