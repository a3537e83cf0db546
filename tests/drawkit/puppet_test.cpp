// The parametric figure: where it stands, which colours it uses, and that
// its parameters change what is drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "tools/drawkit/puppet.h"

namespace drawkit {
namespace {

class PuppetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& c = style.colours;
    c.skin = palette.AddRamp(8, {{80, 40, 30}, {255, 230, 210}});
    c.hair = palette.AddRamp(8, {{30, 10, 10}, {200, 140, 80}});
    c.dress = palette.AddRamp(8, {{20, 30, 80}, {200, 220, 255}});
    c.trim = palette.AddRamp(6, {{90, 90, 110}, {255, 255, 255}});
    c.ribbon = palette.AddRamp(6, {{90, 10, 30}, {255, 150, 170}});
    c.shoes = palette.AddRamp(5, {{40, 10, 10}, {220, 120, 100}});
    c.iris = palette.AddRamp(4, {{20, 20, 40}, {180, 160, 240}});
    c.eyeDark = palette.AddRamp(1, {{30, 10, 20}}).first;
    c.eyeWhite = palette.AddRamp(1, {{255, 255, 255}}).first;
    c.mouth = palette.AddRamp(1, {{200, 60, 70}}).first;
    c.blush = palette.AddRamp(1, {{255, 150, 150}}).first;
    ASSERT_TRUE(palette.error().empty());
  }
  Image Draw(const Pose& pose, Vec2 ground = {60, 120}) {
    Image img(128, 128);
    DrawPuppet(img, palette, style, pose, ground);
    return img;
  }
  Palette palette{2, 236};
  PuppetStyle style;
};

TEST_F(PuppetTest, StandsOnTheGroundAboveItsHips) {
  Image img = Draw({});
  Box b = img.Bounds();
  EXPECT_EQ(b.Bottom(), 120);
  EXPECT_GT(b.height, 100);  // about 112 pixels at scale 1
  EXPECT_LT(b.height, 124);
  EXPECT_LT(b.x, 60);
  EXPECT_GT(b.Right(), 60);
  // A jump lifts it; half the scale halves it.
  Pose hop;
  hop.lift = 6;
  EXPECT_EQ(Draw(hop).Bounds().Bottom(), 114);
  style.scale = 0.5;
  EXPECT_NEAR(Draw({}).Bounds().height, b.height / 2.0, 3);
}

TEST_F(PuppetTest, KneelingRestsTheKneesOnTheGround) {
  Pose kneel;
  kneel.legNear = {40, 130, 5};
  kneel.legFar = {34, 128, 5};
  Image img = Draw(kneel);
  EXPECT_EQ(img.Bounds().Bottom(), 120);
  EXPECT_LT(img.Bounds().height, Draw({}).Bounds().height - 15);
}

TEST_F(PuppetTest, UsesOnlyTheStylesColours) {
  std::set<int> allowed;
  const auto& c = style.colours;
  for (const Ramp* r : {&c.skin, &c.hair, &c.dress, &c.trim, &c.ribbon, &c.shoes, &c.iris})
    for (int i = 0; i < r->count; ++i) allowed.insert(r->first + i);
  for (uint8_t v : {c.eyeDark, c.eyeWhite, c.mouth, c.blush}) allowed.insert(v);
  Pose p;
  p.eyes = Eyes::Open;
  Image img = Draw(p);
  std::set<int> used;
  for (uint8_t v : img.pixels())
    if (v) used.insert(v);
  for (int v : used) EXPECT_TRUE(allowed.count(v)) << v;
  // Every material shows: hair, face, dress, eyes, shoes.
  for (const Ramp* r : {&c.skin, &c.hair, &c.dress, &c.shoes, &c.ribbon}) {
    bool seen = false;
    for (int i = 0; i < r->count; ++i) seen = seen || used.count(r->first + i);
    EXPECT_TRUE(seen) << r->first;
  }
  EXPECT_TRUE(used.count(c.eyeWhite));
  EXPECT_TRUE(used.count(c.eyeDark));
}

TEST_F(PuppetTest, FacesLeftAndEveryParameterShows) {
  Pose base;
  Image front = Draw(base);
  int eyeRow = -1;
  for (int y = 0; y < 128 && eyeRow < 0; ++y)
    for (int x = 0; x < 128; ++x)
      if (front.At(x, y) == style.colours.eyeWhite) eyeRow = y;
  ASSERT_GE(eyeRow, 0);
  // The eyes are left of the hair's back: she looks to the left.
  auto isHair = [&](uint8_t v) { return v >= style.colours.hair.first && v < style.colours.hair.first + 8; };
  int firstWhite = 128, lastHair = 0;
  for (int x = 0; x < 128; ++x) {
    uint8_t v = front.At(x, eyeRow);
    if (v == style.colours.eyeWhite) firstWhite = std::min(firstWhite, x);
    if (isHair(v)) lastHair = x;
  }
  EXPECT_LT(firstWhite, lastHair);

  auto differs = [&](auto change) {
    Pose p = base;
    change(p);
    return !(Draw(p) == front);
  };
  EXPECT_TRUE(differs([](Pose& p) { p.armNear.upper = 120; }));
  EXPECT_TRUE(differs([](Pose& p) { p.armFar.lower = 90; }));
  EXPECT_TRUE(differs([](Pose& p) { p.legNear.upper = 30; }));
  EXPECT_TRUE(differs([](Pose& p) { p.lean = 30; }));
  EXPECT_TRUE(differs([](Pose& p) { p.headTilt = 15; }));
  EXPECT_TRUE(differs([](Pose& p) { p.eyes = Eyes::Happy; }));
  EXPECT_TRUE(differs([](Pose& p) { p.mouth = Mouth::Open; }));
  EXPECT_TRUE(differs([](Pose& p) { p.hairSwing = 1; }));
  // Same parameters, same picture.
  EXPECT_EQ(Draw(base), front);
}

TEST_F(PuppetTest, HairStylesAndDressChangeTheSilhouette) {
  Image longHair = Draw({});
  style.hair = HairStyle::Bob;
  Image bob = Draw({});
  style.hair = HairStyle::Ponytail;
  Image tail = Draw({});
  int hair[3] = {};
  const Image* imgs[3] = {&longHair, &bob, &tail};
  for (int i = 0; i < 3; ++i)
    for (uint8_t v : imgs[i]->pixels()) hair[i] += v >= style.colours.hair.first && v < style.colours.hair.first + 8;
  EXPECT_GT(hair[0], hair[1] + 100);  // long hair falls down the back
  EXPECT_NE(hair[2], hair[1]);
  style.hair = HairStyle::Long;
  style.skirtFlare = 1.6;
  EXPECT_GT(Draw({}).Bounds().width, longHair.Bounds().width);
}

// Things held in a hand are drawn at the joints PoseJoints gives: they must
// be where DrawPuppet put the hands and the head, for any pose, scale and lift.
TEST_F(PuppetTest, JointsLieWhereTheFigureIsDrawn) {
  const auto& c = style.colours;
  auto skin = [&](uint8_t v) { return v >= c.skin.first && v < c.skin.first + c.skin.count; };
  auto hairOrSkin = [&](uint8_t v) { return skin(v) || (v >= c.hair.first && v < c.hair.first + c.hair.count) || v == c.eyeDark || v == c.eyeWhite; };
  Pose reach;
  reach.armNear = {95, 0};   // straight out in front
  reach.armFar = {150, 20};  // up behind her head
  Pose bow = reach;
  bow.lean = 30;
  bow.lift = 5;
  for (double scale : {1.0, 0.6})
    for (const Pose* p : {&reach, &bow}) {
      SCOPED_TRACE(scale);
      style.scale = scale;
      const Vec2 ground{64, 124};
      Image img = Draw(*p, ground);
      const PuppetJoints j = PoseJoints(style, *p, ground);
      const Vec2 near = j.hand[0];
      EXPECT_TRUE(skin(img.At(static_cast<int>(near.x), static_cast<int>(near.y)))) << near.x << "," << near.y;
      EXPECT_TRUE(hairOrSkin(img.At(static_cast<int>(j.head.x), static_cast<int>(j.head.y))));
      EXPECT_LT(near.x, j.hip.x - 10 * scale);  // out in front (to the left)
      EXPECT_LT(j.hand[1].y, j.head.y);         // the far hand above the head
      EXPECT_LT(j.neck.y, j.shoulder.y + 0.5);
      EXPECT_LT(j.shoulder.y, j.hip.y);
      EXPECT_LT(j.hip.y, j.knee[0].y);
      EXPECT_LT(j.knee[0].y, j.ankle[0].y);
      EXPECT_NEAR(std::max(j.toe[0].y, j.toe[1].y), ground.y - p->lift * scale, 4 * scale);
    }
}

// Running clothes: shorts in their own colours end above the knee, where
// the skirt would go on; no colour outside the style's.
TEST_F(PuppetTest, RunningOutfitWearsShorts) {
  style.colours.shorts = palette.AddRamp(6, {{10, 10, 40}, {120, 140, 230}});
  ASSERT_TRUE(palette.error().empty());
  auto count = [](const Image& img, const Ramp& r) {
    int n = 0;
    for (uint8_t v : img.pixels()) n += v >= r.first && v < r.first + r.count;
    return n;
  };
  Pose stride;
  stride.legNear = {30, 20};
  stride.legFar = {-20, 30};
  const Image dress = Draw(stride);
  style.outfit = Outfit::Running;
  const Image sport = Draw(stride);
  EXPECT_EQ(count(dress, style.colours.shorts), 0);
  EXPECT_GT(count(sport, style.colours.shorts), 150);
  // The shorts and the shirt together cover less than the dress: more skin shows.
  EXPECT_GT(count(sport, style.colours.skin), count(dress, style.colours.skin) + 80);
  std::set<int> allowed;
  const auto& c = style.colours;
  for (const Ramp* r : {&c.skin, &c.hair, &c.dress, &c.trim, &c.ribbon, &c.shoes, &c.iris, &c.shorts})
    for (int i = 0; i < r->count; ++i) allowed.insert(r->first + i);
  for (uint8_t v : {c.eyeDark, c.eyeWhite, c.mouth, c.blush}) allowed.insert(v);
  for (uint8_t v : sport.pixels()) {
    if (v) {
      ASSERT_TRUE(allowed.count(v)) << int(v);
    }
  }
  // Without a ramp of their own the shorts take the dress's colours.
  style.colours.shorts = {};
  EXPECT_EQ(count(Draw(stride), c.shorts), 0);
}

TEST(FaceColours, EveryFigureSharesTheSkinAndTheInksOfTheFace) {
  Palette a{2, 236}, b{2, 236};
  PuppetColours one, two;
  AddSkinAndFace(a, one);
  AddSkinAndFace(b, two);
  EXPECT_TRUE(one.skin.Valid());
  for (int i = 0; i < one.skin.count; ++i) EXPECT_EQ(a.Get(one.skin.first + i), b.Get(two.skin.first + i));
  EXPECT_EQ(a.Get(one.eyeWhite), (Rgb{255, 255, 255}));
  const std::set<int> inks{one.eyeDark, one.eyeWhite, one.mouth, one.blush};
  EXPECT_EQ(inks.size(), 4u);
  for (int v : inks) EXPECT_FALSE(v >= one.skin.first && v < one.skin.first + one.skin.count);
}

TEST_F(PuppetTest, AStrawHatSitsOnTheHeadInsteadOfTheBow) {
  style.colours.hat = palette.AddRamp(6, {{120, 80, 20}, {250, 230, 160}});
  auto count = [&](const Image& img, const Ramp& r) {
    int n = 0;
    for (uint8_t v : img.pixels()) n += v >= r.first && v < r.first + r.count;
    return n;
  };
  Image bare = Draw({});
  EXPECT_EQ(count(bare, style.colours.hat), 0);
  style.headwear = Headwear::Straw;
  Image hat = Draw({});
  EXPECT_GT(count(hat, style.colours.hat), 150);
  // The brim stands out above the head, wider than the head.
  const PuppetJoints at = PoseJoints(style, {}, {60, 120});
  EXPECT_LT(hat.Bounds().y, bare.Bounds().y);
  int brimLeft = 128, brimRight = 0;
  for (int y = 0; y < static_cast<int>(at.head.y); ++y)
    for (int x = 0; x < 128; ++x)
      if (count(Image(1, 1, hat.At(x, y)), style.colours.hat)) {
        brimLeft = std::min(brimLeft, x);
        brimRight = std::max(brimRight, x);
      }
  EXPECT_GT(brimRight - brimLeft, 2 * 11 * at.scale + 6);  // wider than the head
  // The ribbon's bow is not drawn under the hat: fewer ribbon pixels.
  EXPECT_LT(count(hat, style.colours.ribbon), count(bare, style.colours.ribbon) + 60);
}

// The front view keeps the side view's measures and shows what its pose says.
TEST_F(PuppetTest, TheFrontViewStandsCentredAndItsPoseShows) {
  auto front = [&](const FacingPose& p) {
    Image img(128, 128);
    DrawPuppetFront(img, palette, style, p, {64, 124});
    return img;
  };
  const Image still = front({});
  const Box b = still.Bounds();
  EXPECT_EQ(b.Bottom(), 124);
  EXPECT_NEAR(b.height, Draw({}).Bounds().height, 8);  // as tall as from the side
  EXPECT_NEAR(b.x + b.width / 2.0, 64, 2);             // centred, and symmetric standing still
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 20; ++x) EXPECT_EQ(still.At(64 - 30 - x, y) != 0, still.At(63 + 30 + x, y) != 0) << x << "," << y;
  // Two eyes side by side, one each side of the middle.
  int whiteLeft = 0, whiteRight = 0;
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 128; ++x)
      if (still.At(x, y) == style.colours.eyeWhite) (x < 64 ? whiteLeft : whiteRight)++;
  EXPECT_GT(whiteLeft, 2);
  EXPECT_EQ(whiteLeft, whiteRight);
  // Turning the head moves the face; a step lifts a foot; a raised arm's hand is above the head.
  FacingPose look;
  look.look = 1;
  EXPECT_FALSE(front(look) == still);
  FacingPose step;
  step.step = 1;
  Image stepping = front(step);
  auto lowestIn = [](const Image& img, int x0, int x1) {
    for (int y = img.height() - 1; y >= 0; --y)
      for (int x = x0; x < x1; ++x)
        if (img.At(x, y)) return y;
    return -1;
  };
  EXPECT_LT(lowestIn(stepping, 64, 80), lowestIn(stepping, 48, 64));  // the right foot is up
  FacingPose wave;
  wave.armRight = {160, 20};
  const PuppetJoints at = FrontJoints(style, wave, {64, 124});
  EXPECT_LT(at.hand[0].y, at.head.y);
  EXPECT_GT(at.hand[0].x, 64);
  const Image waving = front(wave);
  const uint8_t hand = waving.At(static_cast<int>(at.hand[0].x), static_cast<int>(at.hand[0].y));
  EXPECT_TRUE(hand >= style.colours.skin.first && hand < style.colours.skin.first + style.colours.skin.count);
}

TEST_F(PuppetTest, SportswearHeadwearAndAMitt) {
  auto& c = style.colours;
  c.shorts = palette.AddRamp(4, {{10, 40, 10}, {120, 220, 120}});
  c.hat = palette.AddRamp(4, {{60, 60, 0}, {250, 250, 120}});
  c.glove = palette.AddRamp(4, {{60, 30, 10}, {220, 160, 100}});
  ASSERT_TRUE(palette.error().empty());
  auto count = [](const Image& img, const Ramp& r) {
    int n = 0;
    for (uint8_t v : img.pixels()) n += v >= r.first && v < r.first + r.count;
    return n;
  };
  const Image dress = Draw({});
  EXPECT_EQ(count(dress, c.shorts), 0);
  style.outfit = Outfit::Sports;
  const Image sports = Draw({});
  EXPECT_GT(count(sports, c.shorts), 80);
  // Shorts end above the knee: the legs show more skin than under the skirt.
  EXPECT_GT(count(sports, c.skin), count(dress, c.skin) + 40);
  style.sleeves = false;
  EXPECT_LT(count(Draw({}), c.dress), count(sports, c.dress));
  // A cap sits on top of the hair; a helmet comes down over the ear.
  const int top = sports.Bounds().y;
  style.headwear = Headwear::Cap;
  const Image cap = Draw({});
  EXPECT_GT(count(cap, c.hat), 60);
  EXPECT_LE(cap.Bounds().y, top);
  style.headwear = Headwear::Helmet;
  EXPECT_GT(count(Draw({}), c.hat), count(cap, c.hat));
  style.headwear = Headwear::Headband;
  EXPECT_GT(count(Draw({}), c.hat), 10);
  // The mitt is on the near hand, where the joints say the hand is.
  style.mitt = true;
  Pose reach;
  reach.armNear = {150, 10};
  const Image mitt = Draw(reach);
  const PuppetJoints j = PoseJoints(style, reach, {60, 120});
  int near = 0;
  for (int dy = -4; dy <= 4; ++dy)
    for (int dx = -4; dx <= 4; ++dx) {
      const uint8_t v = mitt.At(static_cast<int>(j.hand[0].x) + dx, static_cast<int>(j.hand[0].y) + dy);
      near += v >= c.glove.first && v < c.glove.first + c.glove.count;
    }
  EXPECT_GT(near, 20);
}

// What she holds lies behind her near arm and in front of her body; what is
// behind her, behind everything.
TEST_F(PuppetTest, HeldProps) {
  Pose p;
  p.armNear = {80, 40};
  p.armFar = {70, 50};
  const Vec2 ground{70, 120};
  const PuppetJoints j = PoseJoints(style, p, ground);
  const uint8_t blob = palette.AddRamp(1, {{1, 2, 3}}).first;
  Props props;
  props.held = [&](Image& img, const PuppetJoints& at) { FillEllipse(img, at.hand[0], 6, 6, Solid(blob)); };
  Image held(128, 128);
  DrawPuppet(held, palette, style, p, ground, props);
  // The near hand is over the blob, the blob over the torso behind it.
  EXPECT_NE(held.At(static_cast<int>(j.hand[0].x), static_cast<int>(j.hand[0].y)), blob);
  int shown = 0;
  for (uint8_t v : held.pixels()) shown += v == blob || v == palette.Shift(blob, 2);
  EXPECT_GT(shown, 30);
  props = {};
  props.behind = [&](Image& img, const PuppetJoints& at) { FillEllipse(img, at.shoulder, 8, 8, Solid(blob)); };
  Image behind(128, 128);
  DrawPuppet(behind, palette, style, p, ground, props);
  EXPECT_NE(behind.At(static_cast<int>(j.shoulder.x), static_cast<int>(j.shoulder.y)), blob);
}

}  // namespace
}  // namespace drawkit
