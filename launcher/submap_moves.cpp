// The map's objects: one step of an object's program, one-cell moves with
// their walls, solid objects, sidesteps and camera, and the player's control.
#include "launcher/submap.h"

namespace launcher {
namespace {

constexpr const char* kNoRandomWalk = "ランダム移動は入ってないよ";
constexpr const char* kReservedAction = "システムで予約されています";

// Direction bits of the player's input and of the path: up 1, left 2, right 4, down 8.
constexpr uint8_t kBitUp = 1, kBitLeft = 2, kBitRight = 4, kBitDown = 8;

}  // namespace

uint16_t SubMap::ResultCode(const Outcome& r) {
  switch (r.kind) {
    case Outcome::kBumped:
      return static_cast<uint16_t>(r.bumped * 256 + 0xFF);
    case Outcome::kCancel:
      return kResultCancel;
    default:
      return kResultNormal;
  }
}

// Runs one frame of object n's program. A count of 0 means the current action is used up, so
// ReadAction fetches the next one first. Each handled action then leaves its outcome in r, and the
// count is decremented at the end.
SubMap::Outcome SubMap::StepObject(uint32_t n) {
  const Outcome failed{Outcome::kFailed};
  Object o(objects_[n]);
  if (o.count() == 0) {
    if (!ReadAction(n, o)) return failed;
    // ReadAction may leave the count at 0. The object then does nothing this frame and the outcome
    // is kDone.
    if (o.count() == 0) return {};  // no program: the object stands
  }
  Outcome r;
  const uint8_t count = o.count();
  switch (o.action()) {
    case 0:
      // Action 0 sets the program position back to 0.
      o.setPosition(0);
      break;
    case 1:
      // The low two bits of count - 1 give the facing, so a count of 3 gives direction 2 (left).
      // The count is set to 1 so that the decrement at the end brings it to 0, and the next frame
      // reads a new action.
      o.setDirection(static_cast<uint8_t>((count - 1) & 3));
      o.setCount(1);
      break;
    case 2:
    case 3:
    case 4:
    case 5:
      // Actions 2 to 5 become directions 0 to 3 (up, down, left, right). The move may sidestep a
      // wall and advances the step bits.
      r = Move(n, static_cast<uint8_t>(o.action() - 2), true, true);
      break;
    case 6: {
      // The object copies the trail entry 2 x count places before the newest, so a count of 3 puts
      // it where the player was 6 recorded moves ago. The index wraps modulo 32.
      const TrailEntry& e = trail(2u * count);
      o.setX(e.x);
      o.setY(e.y);
      o.setDirStep(e.dirStep);
      break;
    }
    case 7:
      Fail(kNoRandomWalk);
      return failed;
    case 8:
      // setDirStep keeps only the low four bits of count - 1.
      o.setDirStep(static_cast<uint8_t>(count - 1));
      o.setCount(1);
      break;
    case 9:
      // A count of 9 becomes 5 here, and the decrement below leaves 4.
      o.setCount(static_cast<uint8_t>(count / 2 + 1));
      break;
    case 13:
      r = PathStep(n, true);
      break;
    case 14:
      r = PlayerControl(n);
      break;
    case 15:
      // The quick walk: the steps it was given, in one frame, then the walk goes on.
      for (uint32_t k = 0; k < walk_.quick && walk_.active && r.kind != Outcome::kWalkEnded; ++k) {
        // The steps are not counted, so walk_.steps keeps its value during the quick walk.
        r = PathStep(n, false);
        if (r.failed()) return r;
      }
      walk_.quick = 0;
      // The action goes back to 13 only while the walk is still this object's. Otherwise EndWalk
      // has already restored the saved action.
      if (walk_.active && walk_.object == n) o.setAction(13);
      break;
    default:  // 10, 11, 12
      Fail(kReservedAction);
      return failed;
  }
  // These outcomes skip the count decrement and the event re-enable. For kWalkEnded, decrementing
  // would alter the count that EndWalk just restored.
  switch (r.kind) {
    case Outcome::kRefused:
    case Outcome::kBumped:
    case Outcome::kCancel:
    case Outcome::kWalkEnded:  // flags, action and count are the restored ones
    case Outcome::kFailed:
      return r;
    default:
      break;
  }
  // A count of 255 never counts down, so that action repeats every frame.
  if (o.count() != 255 && o.count() != 0) o.setCount(static_cast<uint8_t>(o.count() - 1));
  // In event mode 2, any completed step of a player object turns event checks back on.
  if (events_.mode == 2 && (o.flags() & kPlayer)) events_.enabled = true;
  return r;
}

SubMap::Outcome SubMap::PlayerControl(uint32_t n) {
  // Input test 1 cancels before any movement. It is reported as kCancel, which ResultCode turns
  // into 0xFFFE.
  if (input_.test && input_.test(1)) return {Outcome::kCancel};
  const Object o(objects_[n]);
  uint8_t bits = 0;
  if (input_.test && input_.test(8)) {
    // The mouse steers: towards the pointer's map cell, vertically first.
    const platform::Point p = input_.pointer ? input_.pointer() : platform::Point{-1, -1};
    const int64_t wx = view(kWindowX), wy = view(kWindowY);
    // The pointer is turned into a window cell by dividing by 16 and must fall inside the window.
    // For example, pointer (100, 50) is cell (6, 3); with the window at cell (2, 1) that is offset
    // (4, 2), added to the view origin.
    if (p.x >= 0 && p.y >= 0 && p.x / kTile >= wx && p.x / kTile < wx + view(kWindowWidth) && p.y / kTile >= wy &&
        p.y / kTile < wy + view(kWindowHeight)) {
      const int64_t mx = view(kViewX) + (p.x / kTile - wx), my = view(kViewY) + (p.y / kTile - wy);
      // The rows y..y+h-1 are compared before the columns, so the mouse only ever sets one bit.
      if (my < o.y()) {
        bits = kBitUp;
      } else if (my > o.y() + o.height() - 1) {
        bits = kBitDown;
      } else if (mx < o.x()) {
        bits = kBitLeft;
      } else if (mx > o.x() + o.width() - 1) {
        bits = kBitRight;
      }
    }
  } else if (input_.test) {
    if (input_.test(2)) bits |= kBitUp;
    if (input_.test(4)) bits |= kBitLeft;
    if (input_.test(5)) bits |= kBitRight;
    if (input_.test(3)) bits |= kBitDown;
  }
  // Opposite keys held together cancel out.
  if ((bits & (kBitUp | kBitDown)) == (kBitUp | kBitDown)) bits &= static_cast<uint8_t>(~(kBitUp | kBitDown));
  if ((bits & (kBitLeft | kBitRight)) == (kBitLeft | kBitRight)) bits &= static_cast<uint8_t>(~(kBitLeft | kBitRight));
  // 0xFF marks no direction on that axis.
  const uint8_t horizontal = bits & kBitLeft ? kLeft : bits & kBitRight ? kRight : 0xFF;
  const uint8_t vertical = bits & kBitUp ? kUp : bits & kBitDown ? kDown : 0xFF;
  if (horizontal == 0xFF && vertical == 0xFF) return {};
  if (horizontal == 0xFF || vertical == 0xFF) {
    const Outcome r = Move(n, horizontal == 0xFF ? vertical : horizontal, true, true);
    // Object wraps the live record, so the trail gets the position after the move.
    if (r.kind == Outcome::kMoved) RecordTrail(o);
    return r;
  }
  // Two directions: horizontally, then vertically; the step advances once.
  const Outcome h = Move(n, horizontal, false, false);
  if (h.failed()) return h;
  if (h.kind == Outcome::kMoved) RecordTrail(o);
  const Outcome v = Move(n, vertical, false, true);
  if (v.failed()) return v;
  if (v.kind == Outcome::kMoved) {
    RecordTrail(o);
    return v;
  }
  if (h.kind == Outcome::kMoved) {
    // When only the horizontal move succeeded, the step bits advance here instead.
    Object(objects_[n]).advanceStep();
    return h;
  }
  // When neither move succeeded, a bump is preferred so the script learns which object was hit.
  // The vertical bump wins over the horizontal one.
  return v.kind == Outcome::kBumped ? v : h.kind == Outcome::kBumped ? h : v;
}

SubMap::Outcome SubMap::Move(uint32_t n, uint8_t direction, bool sidestep, bool advance) {
  Object o(objects_[n]);
  // The facing changes even when the move is then refused.
  o.setDirection(direction);
  bool wall = false;
  Outcome r = TryMove(n, direction, advance, &wall);
  // Only a wall refusal can sidestep. Map edges and solid objects end the move.
  if (r.kind != Outcome::kRefused || !wall || !sidestep) return r;
  // Into a wall: aside past its end when the cell there is free. The
  // object keeps facing the way it was going.
  const bool vertical = direction == kUp || direction == kDown;
  // Vertical moves try right and then left; horizontal moves try up and then down.
  const uint8_t first = vertical ? kRight : kUp, second = vertical ? kLeft : kDown;
  const int64_t x = o.x(), y = o.y();
  bool failed = false;
  // Each test looks at one cell of the row or column the sidestep would newly enter. For a
  // vertical move this is the cell beside the footprint in row y + 1.
  const bool firstFree = vertical ? !Wall(x + o.width(), y + 1, &failed) : !Wall(x, y, &failed);
  const bool secondFree = vertical ? !Wall(x - 1, y + 1, &failed) : !Wall(x, y + o.height(), &failed);
  // failed collects fatal reports from both Wall calls.
  if (failed) return {Outcome::kFailed};
  r = {Outcome::kRefused};
  if (firstFree) {
    r = TryMove(n, first, advance, &wall);
    // If the first sidestep was refused or bumped, the second is still tried when its cell is
    // free.
    if (r.kind == Outcome::kMoved || r.failed()) return r;
  }
  if (secondFree) r = TryMove(n, second, advance, &wall);
  return r;
}

SubMap::Outcome SubMap::TryMove(uint32_t n, uint8_t direction, bool advance, bool* wall) {
  Object o(objects_[n]);
  const int64_t x = o.x(), y = o.y(), w = o.width(), h = o.height();
  const int64_t mapW = view(kMapWidth), mapH = view(kMapHeight);
  *wall = false;
  // The edge test uses the footprint. An object at y 10 with height 2 on a map 12 high has y + h =
  // 12, so it is refused downward.
  const bool atEdge = direction == kUp     ? y == 0
                      : direction == kDown ? y + h >= mapH
                      : direction == kLeft ? x == 0
                                           : x + w >= mapW;
  if (atEdge) return {Outcome::kRefused};
  if (o.flags() & kStoppedBySolids) {
    // Solid objects are checked in list order, and the first hit is the one reported.
    for (uint32_t k = 0; k < objects_.size(); ++k) {
      const Object other(objects_[k]);
      if (k != n && (other.flags() & kSolid) && Hits(o, direction, other)) return {Outcome::kBumped, k};
    }
  }
  if (o.flags() & kStoppedByWalls) {
    // The cells the footprint newly covers.
    bool failed = false;
    const bool vertical = direction == kUp || direction == kDown;
    // line is the row or column the footprint newly covers. Since the footprint starts at row y +
    // 1, moving up checks row y and moving down checks row y + h. An object at (5, 5) of size 2 x
    // 2 moving left checks column 4, row 6.
    const int64_t line = direction == kUp ? y : direction == kDown ? y + h : direction == kLeft ? x - 1 : x + w;
    const int64_t from = vertical ? x : y + 1, to = vertical ? x + w - 1 : y + h - 1;
    // The scan stops at the first wall. Cells off the map count as walls.
    for (int64_t k = from; k <= to && !*wall; ++k) *wall = vertical ? Wall(k, line, &failed) : Wall(line, k, &failed);
    if (failed) return {Outcome::kFailed};
    if (*wall) return {Outcome::kRefused};
  }
  if (direction == kUp || direction == kDown) {
    o.setY(static_cast<int32_t>(y + (direction == kUp ? -1 : 1)));
  } else {
    o.setX(static_cast<int32_t>(x + (direction == kLeft ? -1 : 1)));
  }
  if (advance) o.advanceStep();
  // The camera scrolls only after a move has succeeded.
  FollowCamera(o, direction);
  return {Outcome::kMoved};
}

// Two objects hit when they overlap on the axis across the move and the other object's edge lies
// in the line the mover would enter.
bool SubMap::Hits(Object mover, uint8_t direction, Object other) const {
  // Footprints: columns x .. x + w - 1, rows y + 1 .. y + h - 1.
  const int64_t x = mover.x(), y = mover.y(), w = mover.width(), h = mover.height();
  const int64_t ox = other.x(), oy = other.y(), ow = other.width(), oh = other.height();
  const bool columns = x <= ox + ow - 1 && ox <= x + w - 1;
  const bool rows = y + 1 <= oy + oh - 1 && oy + 1 <= y + h - 1;
  switch (direction) {
    case kUp: return columns && oy + oh - 1 == y;
    case kDown: return columns && oy + 1 == y + h;
    case kLeft: return rows && ox + ow - 1 == x - 1;
    default: return rows && ox == x + w;
  }
}

void SubMap::FollowCamera(Object o, uint8_t direction) {
  if (!(o.flags() & kCamera)) return;
  const int64_t x = o.x(), y = o.y();
  const int64_t vx = view(kViewX), vy = view(kViewY), ww = view(kWindowWidth), wh = view(kWindowHeight);
  switch (direction) {
    case kUp:
      // The view scrolls one cell once the object is inside the top margin, but never above row 0.
      if (y < vy + view(kMarginTop) && vy > 0) SetView(kViewY, static_cast<uint32_t>(vy - 1));
      break;
    case kDown:
      // With the view at 0, a window 10 high and a bottom margin of 2, a row of 7 or more scrolls
      // the view to 1, provided the map is taller than 10.
      if (y >= vy + wh - view(kMarginBottom) - 1 && vy + wh < view(kMapHeight)) SetView(kViewY, static_cast<uint32_t>(vy + 1));
      break;
    case kLeft:
      if (x < vx + view(kMarginLeft) && vx > 0) SetView(kViewX, static_cast<uint32_t>(vx - 1));
      break;
    default:
      if (x >= vx + ww - view(kMarginRight) - 1 && vx + ww < view(kMapWidth)) SetView(kViewX, static_cast<uint32_t>(vx + 1));
      break;
  }
}

// The ring holds 32 entries and overwrites the oldest, and trail(0) reads the entry just written.
void SubMap::RecordTrail(Object o) {
  trail_[trailNext_] = {static_cast<uint16_t>(o.x()), static_cast<uint16_t>(o.y()), o.dirStep()};
  trailNext_ = (trailNext_ + 1) % kTrailEntries;
}

}  // namespace launcher
