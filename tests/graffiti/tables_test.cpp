// The graffiti saver's fixed tables: the directions of a line, the nozzle,
// the walk along a line and the strokes of the seven drawings.
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "content/graffiti/graffiti_content.h"

namespace graffiti {
namespace {

TEST(GraffitiTables, DirectionOfALine) {
  struct Case {
    int dx, dy, current, want;
  };
  const Case cases[] = {
      {0, -5, kLeft, kUp},          {0, 7, kLeft, kDown},          // dx 0: straight up or down
      {10, 5, kUp, kDownRight},     {10, -5, kUp, kUpRight},       // |dy| half of |dx|: diagonal
      {10, 4, kUp, kRight},         {-10, 4, kUp, kLeft},          // below a half: horizontal
      {2, 3, kUp, kDownRight},      {-2, -3, kUp, kUpLeft},        // exactly 3/2: diagonal
      {2, 4, kUp, kDown},           {-2, -4, kDown, kUp},          // beyond 3/2: vertical
      {-6, 5, kUp, kDownLeft},      {9, 0, kUp, kRight},
      {0, 0, kDownLeft, kDownLeft}, {0, 0, kUp, kUp},              // no length: the current one stays
  };
  for (const Case& c : cases)
    EXPECT_EQ(LineDirection(c.dx, c.dy, c.current), c.want) << c.dx << "," << c.dy;
}

TEST(GraffitiTables, NozzleRectanglesLieBehindHerOnTheLine) {
  const NozzleRect want[kDirections] = {{50, 122, 28, 10}, {44, 122, 20, 20}, {54, 108, 10, 28}, {44, 102, 20, 20},
                                        {50, 112, 28, 10}, {64, 102, 20, 20}, {64, 108, 10, 28}, {64, 122, 20, 20}};
  // The unit step of each direction; the swath trails the point she stands
  // over, centred on her line.
  const int step[kDirections][2] = {{0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}};
  for (int d = 0; d < kDirections; ++d) {
    SCOPED_TRACE(d);
    const NozzleRect& n = kNozzle[d];
    EXPECT_EQ(n.x, want[d].x);
    EXPECT_EQ(n.y, want[d].y);
    EXPECT_EQ(n.width, want[d].width);
    EXPECT_EQ(n.height, want[d].height);
    const int cx2 = 2 * n.x + n.width - 2 * kStandX, cy2 = 2 * n.y + n.height - 2 * kStandY;  // twice the centre
    EXPECT_LE(cx2 * step[d][0] + cy2 * step[d][1], 0) << "the swath lies ahead of her";
    EXPECT_EQ(cx2 * step[d][1] - cy2 * step[d][0], 0) << "the swath is off her line";
  }
}

TEST(GraffitiTables, AWalkedLineGoesPixelByPixelToItsEnd) {
  const Line line{10, 20, 30, 25};  // 20 steps along x, 5 along y
  int x = 0, y = 0;
  EXPECT_EQ(line.Length(), 20);
  line.At(0, &x, &y);
  EXPECT_EQ(x, 10);
  EXPECT_EQ(y, 20);
  line.At(4, &x, &y);
  EXPECT_EQ(x, 14);
  EXPECT_EQ(y, 21);
  line.At(20, &x, &y);
  EXPECT_EQ(x, 30);
  EXPECT_EQ(y, 25);
  line.At(24, &x, &y);  // past the end: the end
  EXPECT_EQ(x, 30);
  EXPECT_EQ(y, 25);
  // Every pixel touches the one before it.
  const Line steep{5, 5, -3, -40};
  int px = 5, py = 5;
  for (int k = 1; k <= steep.Length(); ++k) {
    steep.At(k, &x, &y);
    EXPECT_LE(std::abs(x - px), 1);
    EXPECT_EQ(py - y, 1);
    px = x;
    py = y;
  }
  EXPECT_EQ(px, -3);
}

TEST(GraffitiTables, StrokesOfTheSevenDrawings) {
  const std::vector<std::vector<int>> counts = {
      {15, 9, 10, 2, 9, 6},
      {11, 2, 3, 13, 2, 2, 4, 4, 4, 5},
      {11, 9, 9, 2, 5, 5, 5, 6, 6, 5, 6, 2, 2, 2, 2},
      {23, 9, 11},
      {13, 8, 9, 5, 2, 18, 7, 7},
      {17, 9, 10, 7, 17, 2, 2, 2, 2, 26},
      {17, 5, 6, 3, 5, 3, 3, 5, 5, 5, 6, 6, 7, 15, 15, 7, 2, 11},
  };
  const int sizes[kDrawings][3] = {{3, 536, 304}, {7, 440, 392}, {10, 408, 432}, {97, 496, 352},
                                   {116, 488, 304}, {119, 432, 336}, {122, 600, 360}};
  int strokes = 0, points = 0;
  for (int j = 0; j < kDrawings; ++j) {
    SCOPED_TRACE(j + 1);
    const Drawing& d = kDrawingTable[j];
    EXPECT_EQ(d.pattern, sizes[j][0]);
    EXPECT_EQ(d.width, sizes[j][1]);
    EXPECT_EQ(d.height, sizes[j][2]);
    std::vector<int> got;
    for (Stroke s : d.strokes) {
      got.push_back(static_cast<int>(s.size()));
      // Every point lies on the drawing, clear of its bare right margin.
      for (const StrokePoint& p : s) {
        EXPECT_TRUE(p.x >= 0 && p.y >= 0 && p.x < d.width - kBareRightMargin && p.y < d.height) << p.x << "," << p.y;
      }
    }
    EXPECT_EQ(got, counts[j]);
    strokes += static_cast<int>(got.size());
    points += std::accumulate(got.begin(), got.end(), 0);
  }
  EXPECT_EQ(strokes, 70);
  EXPECT_EQ(points, 510);
  const std::vector<std::pair<int, int>> first = {{80, 250}, {30, 242},  {26, 234},  {22, 200},  {28, 156},
                                                  {38, 146}, {108, 108}, {168, 28},  {200, 18},  {406, 14},
                                                  {452, 116}, {464, 220}, {462, 230}, {460, 238}, {416, 252}};
  const Stroke s = kDrawingTable[0].strokes[0];
  ASSERT_EQ(s.size(), first.size());
  for (size_t i = 0; i < first.size(); ++i) {
    EXPECT_EQ(s[i].x, first[i].first);
    EXPECT_EQ(s[i].y, first[i].second);
  }
}

}  // namespace
}  // namespace graffiti
