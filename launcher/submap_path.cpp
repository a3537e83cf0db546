// Automatic walking: a path from an object to a target cell over the map's
// free cells, walked one step a frame (or many at once in the quick walk).
//
// The search starts at the target and walks greedily toward the object,
// trying first the axis on which the object is farther away, numbering every
// cell it enters and backing up out of dead ends, until it reaches the
// object. From the object the path then goes each time to the neighbour
// (of eight) with the lowest number; a diagonal only where the search entered
// both cells beside it. Each cell of the way keeps the direction bits of its step.
#include <array>

#include "launcher/submap.h"

namespace launcher {
namespace {

constexpr uint8_t kPathUp = 1, kPathLeft = 2, kPathRight = 4, kPathDown = 8;

struct PathCell {
  int32_t x, y;
};

}  // namespace

bool SubMap::StartWalk(uint32_t n, int64_t tx, int64_t ty) {
  const int32_t mapW = static_cast<int32_t>(view(kMapWidth)), mapH = static_cast<int32_t>(view(kMapHeight));
  // The path grid holds 160 x 120 cells: larger maps have no automatic walking.
  if (mapW > kPathCols || mapH > kPathRows) return true;
  if (walk_.active && !EndWalk()) return false;
  const Object o(objects_[n]);
  const int32_t ox = o.x(), oy = o.y(), w = o.width(), h = o.height();
  if (tx < 0 || ty < 0 || tx >= mapW || ty >= mapH || ox >= mapW || oy >= mapH) return true;
  if (tx == ox && ty == oy) return true;
  const uint8_t* map = MapData();
  if (!map) return false;
  // Walls summed over the rectangle above and left of each cell, so that a
  // footprint of any size is tested at once.
  const size_t stride = static_cast<size_t>(mapW) + 1;
  std::vector<uint32_t> walls(stride * (static_cast<size_t>(mapH) + 1), 0);
  for (int32_t y = 0; y < mapH; ++y) {
    for (int32_t x = 0; x < mapW; ++x) {
      const uint32_t wall = (map[4 + (static_cast<size_t>(y) * mapW + x) * 3 + 2] & 0x80) != 0;
      walls[(y + 1) * stride + x + 1] = wall + walls[y * stride + x + 1] + walls[(y + 1) * stride + x] - walls[y * stride + x];
    }
  }
  // Whether the object fits at (x, y): its footprint inside the map and on no wall.
  auto placeable = [&](int64_t x, int64_t y) {
    if (x < 0 || y < 0 || x + w > mapW || y + h > mapH) return false;
    const size_t r0 = static_cast<size_t>(y) + 1, r1 = static_cast<size_t>(y + h);
    const size_t c0 = static_cast<size_t>(x), c1 = static_cast<size_t>(x + w);
    if (r1 <= r0 || c1 <= c0) return true;
    return walls[r1 * stride + c1] - walls[r0 * stride + c1] - walls[r1 * stride + c0] + walls[r0 * stride + c0] == 0;
  };
  if (!placeable(tx, ty)) return true;

  const auto at = [mapW](int32_t x, int32_t y) { return static_cast<size_t>(y * mapW + x); };
  walk_.visit.assign(static_cast<size_t>(mapW * mapH), 0);
  // Whether the search may enter (x, y): inside, not yet numbered, free (or the object itself).
  auto enterable = [&](int32_t x, int32_t y) {
    if (x < 0 || y < 0 || x >= mapW || y >= mapH || walk_.visit[at(x, y)] != 0) return false;
    return (x == ox && y == oy) || placeable(x, y);
  };
  std::vector<PathCell> stack{{static_cast<int32_t>(tx), static_cast<int32_t>(ty)}};
  uint16_t number = 1;
  walk_.visit[at(stack[0].x, stack[0].y)] = number;
  bool reached = false;
  while (!stack.empty()) {
    const PathCell c = stack.back();
    if (c.x == ox && c.y == oy) {
      reached = true;
      break;
    }
    const int32_t dx = ox - c.x, dy = oy - c.y;
    const int32_t sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
    const bool alongX = (dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy);
    // Toward the object on the longer axis, toward on the shorter one, then away on each.
    const std::array<PathCell, 4> tries =
        alongX ? std::array<PathCell, 4>{{{sx, 0}, {0, sy}, {0, -sy}, {-sx, 0}}}
               : std::array<PathCell, 4>{{{0, sy}, {sx, 0}, {-sx, 0}, {0, -sy}}};
    bool moved = false;
    for (const PathCell& t : tries) {
      const int32_t nx = c.x + t.x, ny = c.y + t.y;
      if (!enterable(nx, ny)) continue;
      walk_.visit[at(nx, ny)] = ++number;
      stack.push_back({nx, ny});
      moved = true;
      break;
    }
    if (!moved) stack.pop_back();  // a dead end: back up
  }
  if (!reached) return true;  // no path: nothing happens

  walk_.bits.assign(static_cast<size_t>(mapW * mapH), 0);
  struct Way {
    int32_t dx, dy;
    uint8_t bits;
  };
  static constexpr Way kWays[8] = {{0, -1, kPathUp},
                                   {0, 1, kPathDown},
                                   {-1, 0, kPathLeft},
                                   {1, 0, kPathRight},
                                   {-1, -1, kPathUp | kPathLeft},
                                   {1, -1, kPathUp | kPathRight},
                                   {-1, 1, kPathDown | kPathLeft},
                                   {1, 1, kPathDown | kPathRight}};
  auto numbered = [&](int32_t x, int32_t y) {
    return x >= 0 && y >= 0 && x < mapW && y < mapH && walk_.visit[at(x, y)] != 0;
  };
  uint32_t steps = 0;
  for (PathCell c{ox, oy}; walk_.visit[at(c.x, c.y)] != 1;) {
    const Way* best = nullptr;
    for (const Way& way : kWays) {
      const int32_t nx = c.x + way.dx, ny = c.y + way.dy;
      if (!numbered(nx, ny)) continue;
      if (way.dx != 0 && way.dy != 0 && !(numbered(c.x + way.dx, c.y) && numbered(c.x, c.y + way.dy))) continue;
      if (!best || walk_.visit[at(nx, ny)] < walk_.visit[at(c.x + best->dx, c.y + best->dy)]) best = &way;
    }
    // The cell the search came from is always a lower neighbour, so the way ends at the target.
    walk_.bits[at(c.x, c.y)] = best->bits;
    c = {c.x + best->dx, c.y + best->dy};
    ++steps;
  }

  Object walker(objects_[n]);
  walk_.active = true;
  walk_.object = n;
  walk_.gridWidth = mapW;
  walk_.gridHeight = mapH;
  walk_.savedFlags = walker.flags();
  walk_.savedAction = walker.action();
  walk_.savedCount = walker.count();
  walk_.steps = steps;
  walk_.quick = 0;
  walker.setFlags(kDrawn | kCamera);
  walker.setAction(13);
  walker.setCount(255);
  return true;
}

bool SubMap::EndWalk() {
  walk_.active = false;
  walk_.steps = 0;
  walk_.quick = 0;
  if (walk_.object < objects_.size()) {
    Object o(objects_[walk_.object]);
    o.setFlags(walk_.savedFlags);
    o.setAction(walk_.savedAction);
    o.setCount(walk_.savedCount);
  }
  if (events_.mode != 0) events_.enabled = true;
  return true;
}

SubMap::Outcome SubMap::PathStep(uint32_t n, bool counted) {
  if (!walk_.active || walk_.object != n) return {};
  const Object o(objects_[n]);
  const int32_t x = o.x(), y = o.y();
  const uint8_t bits = x < walk_.gridWidth && y < walk_.gridHeight
                           ? walk_.bits[static_cast<size_t>(y * walk_.gridWidth + x)]
                           : 0;
  const uint8_t horizontal = bits & kPathLeft ? kLeft : bits & kPathRight ? kRight : 0xFF;
  const uint8_t vertical = bits & kPathUp ? kUp : bits & kPathDown ? kDown : 0xFF;
  // Arrived, or off the way.
  if (horizontal == 0xFF && vertical == 0xFF) return EndWalk() ? Outcome{Outcome::kWalkEnded} : Outcome{Outcome::kFailed};
  for (const uint8_t d : {horizontal, vertical}) {
    if (d == 0xFF) continue;
    const Outcome r = Move(n, d, false, d == vertical || vertical == 0xFF);
    if (r.failed()) return r;
    if (r.kind != Outcome::kMoved) return EndWalk() ? Outcome{Outcome::kWalkEnded} : Outcome{Outcome::kFailed};
    RecordTrail(o);
  }
  if (counted && walk_.steps > 0) --walk_.steps;
  return {Outcome::kMoved};
}

}  // namespace launcher
