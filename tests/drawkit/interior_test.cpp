// The shop's furniture and things to carry: each stays inside its box, and
// what it is told (panels, panes, the time, the swing, the knob's side, the
// broom's spread) is what it draws.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <vector>

#include "tools/drawkit/interior.h"

namespace drawkit {
namespace {

class InteriorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    wood = palette.AddRamp(8, {{40, 20, 8}, {240, 210, 160}});
    top = palette.AddRamp(6, {{90, 70, 50}, {250, 240, 225}});
    metal = palette.AddRamp(6, {{60, 40, 10}, {255, 255, 230}});
    sky = palette.AddRamp(6, {{60, 110, 180}, {230, 245, 255}});
    straw = palette.AddRamp(5, {{90, 70, 20}, {250, 240, 180}});
    face = palette.AddRamp(4, {{180, 180, 190}, {255, 255, 255}});
    ink = palette.AddRamp(1, {{20, 10, 10}}).first;
    ASSERT_TRUE(palette.error().empty());
  }
  bool In(const Ramp& r, uint8_t v) const { return v >= r.first && v < r.first + r.count; }

  Palette palette{2, 236};
  Ramp wood, top, metal, sky, straw, face;
  uint8_t ink = 0;
};

TEST_F(InteriorTest, BoxedThingsStayInsideTheirBoxes) {
  const Box box{30, 40, 90, 70};
  const struct {
    const char* name;
    std::function<void(Image&)> draw;
    double filled;  // at least this part of the box is covered
  } cases[] = {
      {"counter", [&](Image& img) { DrawCounter(img, box, top, wood, 3); }, 0.95},
      {"till", [&](Image& img) { DrawTill(img, box, metal, sky, sky, true); }, 0.4},
      {"window", [&](Image& img) { DrawWindow(img, box, 6, 2, 2, wood, sky); }, 0.99},
      {"door", [&](Image& img) { DrawDoor(img, box, wood, sky, metal, true); }, 0.99},
      {"bag", [&](Image& img) { DrawBag(img, box, straw); }, 0.9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Image img(160, 160);
    c.draw(img);
    EXPECT_EQ(img.Bounds().x, box.x);
    EXPECT_EQ(img.Bounds().y, box.y);
    EXPECT_LE(img.Bounds().Right(), box.Right());
    EXPECT_LE(img.Bounds().Bottom(), box.Bottom());
    int covered = 0;
    for (uint8_t v : img.pixels()) covered += v != 0;
    EXPECT_GE(covered, c.filled * box.width * box.height);
  }
}

// The counter's front: as many recessed panels as asked for, its top board
// lit and its plinth in shadow.
TEST_F(InteriorTest, CounterHasItsPanelsAndIsLitFromAbove) {
  for (int panels : {1, 2, 3, 5}) {
    SCOPED_TRACE(panels);
    Image img(120, 60);
    DrawCounter(img, {0, 0, 120, 60}, top, wood, panels);
    // Across the middle of the front, dark recess edges start each panel.
    int starts = 0;
    const uint8_t edge = wood.Level(0.18);
    for (int x = 1; x < 120; ++x) starts += img.At(x, 30) == edge && img.At(x - 1, 30) != edge;
    EXPECT_EQ(starts, panels);
    int level = 0;
    EXPECT_TRUE(In(top, img.At(60, 2)));
    palette.RampOf(img.At(60, 2), &level);
    EXPECT_GE(level, top.count / 2);
    EXPECT_EQ(img.At(60, 58), wood.At(0));
  }
}

// Panes are separated by the frame: each shows its own patch of sky.
TEST_F(InteriorTest, WindowHasColumnsTimesRowsPanes) {
  for (auto [cols, rows] : {std::pair{1, 1}, std::pair{2, 2}, std::pair{3, 2}}) {
    SCOPED_TRACE(cols * 10 + rows);
    Image img(90, 80);
    DrawWindow(img, {0, 0, 90, 80}, 6, cols, rows, wood, sky);
    // Count 4-connected patches of sky.
    std::vector<int> seen(90 * 80, 0);
    int patches = 0;
    for (int y = 0; y < 80; ++y)
      for (int x = 0; x < 90; ++x) {
        if (seen[y * 90 + x] || !In(sky, img.At(x, y))) continue;
        ++patches;
        std::vector<std::pair<int, int>> todo{{x, y}};
        seen[y * 90 + x] = 1;
        while (!todo.empty()) {
          auto [px, py] = todo.back();
          todo.pop_back();
          for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
            int nx = px + dx, ny = py + dy;
            if (!img.Inside(nx, ny) || seen[ny * 90 + nx] || !In(sky, img.At(nx, ny))) continue;
            seen[ny * 90 + nx] = 1;
            todo.push_back({nx, ny});
          }
        }
      }
    EXPECT_EQ(patches, cols * rows);
  }
}

// The hands point where the time says: hour hand short, minute hand long.
TEST_F(InteriorTest, ClockShowsTheTimeItIsGiven) {
  const struct {
    double hours, minutes;
    double hourAngle, minuteAngle;  // degrees clockwise from twelve
  } times[] = {{3, 0, 90, 0}, {9, 0, 270, 0}, {6, 30, 195, 180}, {12, 15, 7.5, 90}};
  for (const auto& t : times) {
    SCOPED_TRACE(t.hours * 100 + t.minutes);
    Image img(100, 100);
    const Vec2 c{50, 50};
    DrawWallClock(img, c, 40, t.hours, t.minutes, {wood, face, ink});
    auto inkAt = [&](double degrees, double r) {
      const double a = degrees * 3.14159265358979 / 180;
      return img.At(static_cast<int>(c.x + std::sin(a) * r), static_cast<int>(c.y - std::cos(a) * r)) == ink;
    };
    // Between the hour hand's end and the ticks only the minute hand shows.
    EXPECT_TRUE(inkAt(t.minuteAngle, 12));
    EXPECT_TRUE(inkAt(t.minuteAngle, 21));
    EXPECT_TRUE(inkAt(t.hourAngle, 12));
    EXPECT_FALSE(inkAt(t.hourAngle, 21)) << "the hour hand is too long";
    EXPECT_FALSE(inkAt(t.minuteAngle + 180, 12));
    EXPECT_TRUE(In(wood, img.At(50, 11)));  // the rim
  }
}

TEST_F(InteriorTest, PendulumSwingsToTheSideItIsTurned) {
  for (double angle : {-0.4, 0.0, 0.4}) {
    Image img(100, 100);
    DrawPendulum(img, {50, 10}, 60, angle, 6, metal);
    const Box b = img.Bounds();
    const double bob = 50 + std::sin(angle) * 60;
    EXPECT_NEAR(b.y + b.height - 6, 10 + std::cos(angle) * 60, 1.5);
    EXPECT_TRUE(In(metal, img.At(static_cast<int>(bob), static_cast<int>(10 + std::cos(angle) * 60))));
    EXPECT_EQ(img.At(static_cast<int>(100 - bob), static_cast<int>(10 + std::cos(angle) * 60)) != 0, angle == 0.0);
  }
}

TEST_F(InteriorTest, DoorKnobIsOnTheSideAsked) {
  for (bool right : {true, false}) {
    Image img(60, 110);
    DrawDoor(img, {0, 0, 60, 110}, wood, sky, metal, right);
    int left = 0, rightSide = 0;
    for (int y = 0; y < 110; ++y)
      for (int x = 0; x < 60; ++x)
        if (In(metal, img.At(x, y))) (x < 30 ? left : rightSide)++;
    EXPECT_GT(right ? rightSide : left, 4);
    EXPECT_EQ(right ? left : rightSide, 0);
  }
}

// A broom along any direction: the handle thin, the bristles fanning out to
// their spread past the head, nothing beyond.
TEST_F(InteriorTest, BroomFansOutBeyondItsHead) {
  for (double turn : {0.0, 0.6, -1.2}) {
    SCOPED_TRACE(turn);
    Image img(140, 140);
    const Vec2 dir = Vec2{0, 1}.Rotated(turn), top = Vec2{70, 70} - dir * 50, head = Vec2{70, 70} + dir * 20;
    DrawBroom(img, top, head, 16, wood, straw);
    auto widthAt = [&](double along) {
      int n = 0;
      const Vec2 across = dir.Perp();
      for (double k = -20; k <= 20; k += 0.5) {
        const Vec2 p = top + dir * along + across * k;
        n += img.At(static_cast<int>(std::floor(p.x)), static_cast<int>(std::floor(p.y))) != 0;
      }
      return n / 2.0;
    };
    EXPECT_LE(widthAt(30), 4);       // the handle
    EXPECT_GE(widthAt(82), 11);      // the bristles near their ends
    EXPECT_EQ(widthAt(92), 0);       // nothing past them
    EXPECT_TRUE(In(straw, img.At(static_cast<int>(top.x + dir.x * 80), static_cast<int>(top.y + dir.y * 80))));
  }
}

}  // namespace
}  // namespace drawkit
