/*
 * Paints shop-interior props from palette Ramps, with Ramp.Level turning a value from 0 to 1 into
 * a colour that gets lighter as the value rises. The counter, till, window, door, bag and shelf
 * board are drawn through InBox, on a scratch picture the size of their box with the origin at its
 * top-left, so nothing spills outside the box. The clock, pendulum, broom, duster, carton and
 * shelf brackets are drawn straight onto the picture in its own coordinates. Shading comes from
 * Paint callbacks built with Shaded, Solid or the shape shades, and Bevel and Grain are shared
 * helpers.
 */
#include "tools/drawkit/interior.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace drawkit {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Draws on a picture the size of `box` and puts it in place, so that nothing
// lands outside the box.
template <typename Draw>
void InBox(Image& img, Box box, Draw draw) {
  // An empty box returns before a zero-size scratch picture is made.
  if (box.Empty()) return;
  Image part(box.width, box.height);
  draw(part);
  // Draw skips zeros, so pixels the callback leaves at 0 keep the background.
  img.Draw(part, box.x, box.y);
}

// A raised rectangle: light on its top and left edges, dark on the others.
void Bevel(Image& img, Box b, const Ramp& ramp, double face, int edge = 1) {
  if (b.Empty()) return;
  img.FillRect(b, ramp.Level(face));
  // Light is clamped to 1 and dark to 0. For example, face 0.6 gives light at 0.9 and dark at
  // 0.25.
  const int light = ramp.Level(std::min(1.0, face + 0.3)), dark = ramp.Level(std::max(0.0, face - 0.35));
  // Each ring is inset by i. The bottom and right edges are painted after the top and left, so the
  // dark edge wins at the top-right and bottom-left corners.
  for (int i = 0; i < edge; ++i) {
    img.FillRect({b.x, b.y + i, b.width, 1}, static_cast<uint8_t>(light));
    img.FillRect({b.x + i, b.y, 1, b.height}, static_cast<uint8_t>(light));
    img.FillRect({b.x, b.Bottom() - 1 - i, b.width, 1}, static_cast<uint8_t>(dark));
    img.FillRect({b.Right() - 1 - i, b.y, 1, b.height}, static_cast<uint8_t>(dark));
  }
}

// Wood grain: a vertical gradient with wavy darker streaks.
Paint Grain(const Ramp& ramp, double base, double seed) {
  return Shaded(ramp, [base, seed](double x, double y) {
    // sin exceeds 0.82 only in narrow bands, which makes thin streaks. The inner sin of x makes
    // them wave along the board.
    double streak = std::sin(y * 0.9 + std::sin(x * 0.21 + seed) * 2.2 + seed);
    return base + (streak > 0.82 ? -0.18 : 0.0) - 0.05 * std::sin(x * 0.13 + seed);
  });
}

}  // namespace

void DrawCounter(Image& img, Box box, const Ramp& top, const Ramp& body, int panels) {
  InBox(img, box, [&](Image& p) {
    const int w = box.width, h = box.height;
    // The board is h/8 thick, clamped to 3..8 pixels, and the plinth h/10, clamped to 2..6. At h
    // 64 this gives a board of 8, a plinth of 6 and a front 50 high.
    const int board = std::clamp(h / 8, 3, 8), plinth = std::clamp(h / 10, 2, 6);
    // The front: a carcass with recessed panels, shaded darker towards the floor.
    Box front{1, board, w - 2, h - board - plinth};
    FillPolygon(p, std::vector<Vec2>{{1, double(board)}, {w - 1.0, double(board)}, {w - 1.0, double(h - plinth)}, {1, double(h - plinth)}},
                Shaded(body, [&](double, double y) { return 0.62 - 0.25 * (y - board) / std::max(1, front.height); }));
    const int n = std::max(1, panels), gap = std::max(2, w / 40);
    // The panels share the front's width less n + 1 gaps. With w 120 and 3 panels: gap 3, front
    // 118 wide, pw (118 - 12) / 3 = 35.
    const int pw = (front.width - gap * (n + 1)) / n;
    const int top0 = front.y + gap + 1, ph = front.height - 2 * gap - 1;
    // If the panels would be 2 pixels or less wide or high, none are drawn.
    for (int i = 0; i < n && pw > 2 && ph > 2; ++i) {
      Box panel{front.x + gap + i * (pw + gap), top0, pw, ph};
      // Recessed: dark on top and left (the shadow of the frame), light below.
      p.FillRect(panel, body.Level(0.45));
      // The grain is inset 2 pixels inside the panel, and the frame lines drawn next sit on its
      // outer pixels.
      FillPolygon(p, std::vector<Vec2>{{panel.x + 2.0, panel.y + 2.0}, {panel.Right() - 2.0, panel.y + 2.0},
                                       {panel.Right() - 2.0, panel.Bottom() - 2.0}, {panel.x + 2.0, panel.Bottom() - 2.0}},
                  Grain(body, 0.5, i * 1.7));
      p.FillRect({panel.x, panel.y, panel.width, 1}, body.Level(0.1));
      p.FillRect({panel.x, panel.y, 1, panel.height}, body.Level(0.18));
      p.FillRect({panel.x, panel.Bottom() - 1, panel.width, 1}, body.Level(0.8));
      p.FillRect({panel.Right() - 1, panel.y, 1, panel.height}, body.Level(0.7));
    }
    // The shadow the board casts on the front.
    p.FillRect({1, board, w - 2, 1}, body.Level(0.05));
    // The plinth.
    p.FillRect({1, h - plinth, w - 2, plinth}, body.Level(0.0));
    // A light line along the top of the plinth catches the light.
    p.FillRect({1, h - plinth, w - 2, 1}, body.Level(0.2));
    // The board, overhanging the front by a pixel each side, rounded corners.
    FillPolygon(p, std::vector<Vec2>{{1, 0}, {w - 1.0, 0}, {double(w), 1}, {double(w), double(board)}, {0, double(board)}, {0, 1}},
                Shaded(top, [&](double x, double y) { return 0.85 - 0.5 * y / board - 0.08 * x / w; }));
    // Drawn last, the board overhangs the front by one pixel on each side, with a light top edge
    // and a dark lower edge.
    p.FillRect({1, 0, w - 2, 1}, top.Level(1.0));
    p.FillRect({0, board - 1, w, 1}, top.Level(0.2));
  });
}

void DrawTill(Image& img, Box box, const Ramp& body, const Ramp& keys, const Ramp& display, bool displayRight) {
  InBox(img, box, [&](Image& p) {
    const double w = box.width, h = box.height;
    // With h 40, base is 22. The next line puts drawerTop at 40 - 18 × 0.45 = 31.9, which is
    // truncated to 31.
    const double base = h * 0.55;  // the body's top edge at the front
    // The body: a block, lighter on top, with the drawer along its foot.
    std::vector<Vec2> block = {{0, base}, {w, base}, {w, h}, {0, h}};
    FillPolygon(p, block, Shaded(body, [&](double, double y) { return 0.75 - 0.45 * (y - base) / (h - base); }));
    const int drawerTop = static_cast<int>(h - (h - base) * 0.45);
    p.FillRect({1, drawerTop, box.width - 2, 1}, body.Level(0.1));
    p.FillRect({box.width / 2 - 2, drawerTop + 2, 4, 1}, body.Level(1.0));  // the drawer's handle
    // The key pad slopes up towards the back.
    const double back = displayRight ? w * 0.62 : w * 0.38;
    // The key pad lies on the side away from the display. It rises h × 0.16 above the body towards
    // the display side.
    std::vector<Vec2> pad = displayRight ? std::vector<Vec2>{{1, base}, {back, base - h * 0.16}, {back, base}, {1, base + 1}}
                                         : std::vector<Vec2>{{w - 1, base}, {back, base - h * 0.16}, {back, base}, {w - 1, base + 1}};
    FillPolygon(p, pad, Solid(body.Level(0.95)));
    const double x0 = displayRight ? 3 : back + 2, x1 = displayRight ? back - 2 : w - 3;
    // Keys are 2 × 1 dashes, 3 pixels apart across and 2.5 down. sin(x + y) varies their level
    // between 0.3 and 0.9.
    for (double x = x0; x + 1 <= x1; x += 3)
      for (double y = base + 2; y + 1 < drawerTop; y += 2.5) p.FillRect({int(x), int(y), 2, 1}, keys.Level(0.6 + 0.3 * std::sin(x + y)));
    // The display on a post at the back.
    const double cx = displayRight ? w * 0.8 : w * 0.2, dw = std::max(4.0, w * 0.3), dh = std::max(3.0, h * 0.28);
    // The post runs from the body's top up to just below the screen.
    ThickLine(p, {cx, base}, {cx, dh + 1}, 2, Solid(body.Level(0.3)));
    std::vector<Vec2> screen = {{cx - dw / 2, 0.5}, {cx + dw / 2, 0.5}, {cx + dw / 2, dh}, {cx - dw / 2, dh}};
    FillPolygon(p, screen, Solid(body.Level(0.2)));
    FillPolygon(p, std::vector<Vec2>{{cx - dw / 2 + 1, 1.5}, {cx + dw / 2 - 1, 1.5}, {cx + dw / 2 - 1, dh - 1}, {cx - dw / 2 + 1, dh - 1}},
                GradientShade(display, {cx - dw / 2, 0}, {cx + dw / 2, dh}));
  });
}

void DrawWallClock(Image& img, Vec2 centre, double radius, double hours, double minutes, const ClockLook& look) {
  // A clock of radius 2 or less is not drawn.
  if (radius <= 2) return;
  FillEllipse(img, centre, radius, radius, SphereShade(look.rim, centre, radius, radius));
  const double inner = radius * 0.82;
  // The face darkens towards the rim. Beyond 85% of the inner radius it drops a further 0.3, which
  // gives the rim's shadow.
  FillEllipse(img, centre, inner, inner, Shaded(look.face, [=](double x, double y) {
                const double d = (Vec2{x, y} - centre).Length() / inner;
                // Lit from the top left, shadowed under the rim at the top left.
                return 0.95 - 0.25 * d * d + 0.08 * ((centre.y - y) + (centre.x - x)) / inner - (d > 0.85 ? 0.3 : 0.0);
              }));
  // Angles on the dial: 0 at twelve, clockwise.
  auto along = [&](double turns, double r) { return centre + Vec2{std::sin(turns * 2 * kPi), -std::cos(turns * 2 * kPi)} * r; };
  // The quarter marks at twelve, three, six and nine start further in (0.72 instead of 0.8) and
  // are thicker.
  for (int i = 0; i < 12; ++i) {
    const bool quarter = i % 3 == 0;
    Vec2 a = along(i / 12.0, inner * (quarter ? 0.72 : 0.8)), b = along(i / 12.0, inner * 0.92);
    ThickLine(img, a, b, quarter ? std::max(1.2, radius * 0.09) : 1.0, Solid(look.hands));
  }
  // fmod wraps the hours onto the dial. At 3:30 the hour hand is at 3.5 / 12 ≈ 0.29 turns (105°)
  // and the minute hand at 0.5 turns (six o'clock).
  const double h = std::fmod(hours + minutes / 60.0, 12.0) / 12.0, m = std::fmod(minutes, 60.0) / 60.0;
  FillCapsule(img, centre, along(h, inner * 0.5), std::max(1.0, radius * 0.09), std::max(0.6, radius * 0.05), Solid(look.hands));
  FillCapsule(img, centre, along(m, inner * 0.78), std::max(0.9, radius * 0.06), 0.6, Solid(look.hands));
  FillEllipse(img, centre, std::max(1.0, radius * 0.08), std::max(1.0, radius * 0.08), Solid(look.rim.At(0)));
}

void DrawPendulum(Image& img, Vec2 pivot, double length, double angle, double bob, const Ramp& metal) {
  // The angle is in radians from straight down. A positive angle swings the bob towards positive
  // x.
  const Vec2 end = pivot + Vec2{std::sin(angle), std::cos(angle)} * length;
  ThickLine(img, pivot, end, std::max(1.2, bob * 0.3), CylinderShade(metal, pivot, end, std::max(1.0, bob * 0.3)));
  FillEllipse(img, end, bob, bob, SphereShade(metal, end, bob, bob, {}, 0.1));
}

void DrawWindow(Image& img, Box box, int frame, int columns, int rows, const Ramp& wood, const Ramp& sky) {
  InBox(img, box, [&](Image& p) {
    // The bevel's edge width comes from the frame argument before it is clamped, so a frame below
    // 3 still gives a 1-pixel edge.
    Bevel(p, {0, 0, box.width, box.height}, wood, 0.6, std::max(1, frame / 3));
    const int f = std::max(1, frame), cols = std::max(1, columns), rws = std::max(1, rows);
    const int bar = std::max(1, f / 2);
    // With a 60 × 80 box, frame 6, 2 columns and 3 rows: bar 3, pw (60 - 12 - 3) / 2 = 22, ph (80
    // - 12 - 6) / 3 = 20. If the panes do not fit, only the bevel is drawn.
    const int pw = (box.width - 2 * f - (cols - 1) * bar) / cols, ph = (box.height - 2 * f - (rws - 1) * bar) / rws;
    if (pw <= 0 || ph <= 0) return;
    for (int r = 0; r < rws; ++r)
      for (int c = 0; c < cols; ++c) {
        Box pane{f + c * (pw + bar), f + r * (ph + bar), pw, ph};
        FillPolygon(p, std::vector<Vec2>{{double(pane.x), double(pane.y)}, {double(pane.Right()), double(pane.y)},
                                         {double(pane.Right()), double(pane.Bottom())}, {double(pane.x), double(pane.Bottom())}},
                    Shaded(sky, [&](double x, double y) {
                      // Light at the top; a faint diagonal glint across the glass.
                      double t = 0.95 - 0.55 * y / box.height;
                      // The glint is a diagonal stripe 2 pixels wide that repeats every 23 pixels
                      // along x + 0.8y.
                      double g = std::fmod(x + y * 0.8 + 200.0, 23.0);
                      return t + (g < 2.0 ? 0.2 : 0.0);
                    }));
        p.FillRect({pane.x, pane.y, pane.width, 1}, wood.Level(0.15));  // the frame's shadow on the glass
      }
    // The sill: a board a little lighter along the bottom.
    p.FillRect({0, box.height - std::max(2, f / 2), box.width, std::max(2, f / 2)}, wood.Level(0.85));
    // The sill is painted after the panes, so it covers their lowest rows.
    p.FillRect({0, box.height - 1, box.width, 1}, wood.Level(0.3));
  });
}

void DrawShelf(Image& img, Box board, const Ramp& wood) {
  if (board.Empty()) return;
  // Brackets under the ends: right triangles against the wall.
  const double bw = std::min(board.width / 5.0, board.height * 2.5 + 4), drop = bw;
  // Each bracket starts half a bracket in from its end of the board. The brackets are drawn below
  // the board, outside its box, before the board itself is drawn through InBox.
  for (double x : {board.x + bw * 0.5, board.Right() - bw * 1.5}) {
    std::vector<Vec2> bracket = {{x, double(board.Bottom())}, {x + bw, double(board.Bottom())}, {x + bw * 0.2, board.Bottom() + drop}, {x, board.Bottom() + drop}};
    FillPolygon(img, bracket, Shaded(wood, [&](double, double y) { return 0.45 - 0.2 * (y - board.Bottom()) / drop; }));
  }
  InBox(img, board, [&](Image& p) { Bevel(p, {0, 0, board.width, board.height}, wood, 0.65); });
}

void DrawDoor(Image& img, Box box, const Ramp& wood, const Ramp& glass, const Ramp& metal, bool knobRight) {
  InBox(img, box, [&](Image& p) {
    const int w = box.width, h = box.height, f = std::max(2, w / 14);
    Bevel(p, {0, 0, w, h}, wood, 0.35, 1);
    FillPolygon(p, std::vector<Vec2>{{double(f), double(f)}, {double(w - f), double(f)}, {double(w - f), double(h)}, {double(f), double(h)}},
                Grain(wood, 0.6, 0.7));
    const int m = std::max(2, w / 8);
    // For a 42 × 100 door: f 3, m 5. The upper box is {8, 8, 26, 38}, and the lower one starts 2m
    // below it, at y 56, and is 39 high.
    Box upper{f + m, f + m, w - 2 * (f + m), (h - f) * 45 / 100 - m};
    Box lower{f + m, upper.Bottom() + 2 * m, w - 2 * (f + m), h - upper.Bottom() - 3 * m};
    Bevel(p, lower, wood, 0.5);
    // If the upper box is empty, the door has no glass, only the lower panel.
    if (!upper.Empty()) {
      p.FillRect(upper, wood.Level(0.2));
      Box pane{upper.x + 1, upper.y + 1, upper.width - 2, upper.height - 2};
      FillPolygon(p, std::vector<Vec2>{{double(pane.x), double(pane.y)}, {double(pane.Right()), double(pane.y)},
                                       {double(pane.Right()), double(pane.Bottom())}, {double(pane.x), double(pane.Bottom())}},
                  Shaded(glass, [&](double x, double y) {
                    double g = std::fmod(x - pane.x + (y - pane.y) * 0.9, 17.0);
                    return 0.35 + 0.4 * (1 - (y - pane.y) / std::max(1, pane.height)) + (g < 2.5 ? 0.35 : 0.0);
                  }));
    }
    // The knob sits at 55% of the height, on the side that knobRight selects.
    const double kx = knobRight ? w - f - m * 0.9 : f + m * 0.9, ky = h * 0.55;
    const double kr = std::max(1.5, w / 22.0);
    FillEllipse(p, {kx, ky}, kr, kr, SphereShade(metal, {kx, ky}, kr, kr, {}, 0.1));
  });
}

void DrawBroom(Image& img, Vec2 top, Vec2 head, double spread, const Ramp& handle, const Ramp& bristles) {
  const Vec2 axis = head - top;
  const double len = axis.Length();
  // A broom whose top and head coincide has no direction and is not drawn.
  if (len <= 0) return;
  const Vec2 dir = axis * (1.0 / len), across = dir.Perp();
  const double bl = std::max(4.0, spread * 0.9);  // how long the bristles are
  const Vec2 tip = head + dir * bl;
  // The bristles: a fan from the binding to the tips, with dark strands.
  std::vector<Vec2> fan = {head + across * (spread * 0.22), head - across * (spread * 0.22), tip - across * (spread * 0.5),
                           tip + across * (spread * 0.5)};
  // The fan widens from 0.44 × spread at the binding to the full spread at the tips. Dividing the
  // side offset by the distance along the bristles makes the dark strands run radially from the
  // binding.
  FillPolygon(img, fan, [=](int x, int y) -> uint8_t {
    const Vec2 d = Vec2{x + 0.5, y + 0.5} - head;
    const double along = d.Dot(dir) / bl, side = d.Dot(across);
    const double strand = std::fmod(std::abs(side / (0.3 + along) + 40.0), 2.4);
    return bristles.Dither(0.8 - 0.35 * along - (strand < 0.6 ? 0.3 : 0.0), x, y);
  });
  // The binding is drawn over the fan's root, and the handle last over the binding.
  ThickLine(img, head - across * (spread * 0.24), head + across * (spread * 0.24), 2.0, Solid(handle.Level(0.2)));
  FillCapsule(img, top, head, 1.1, 1.2, CylinderShade(handle, top, head, 1.2));
}

void DrawDuster(Image& img, Vec2 grip, Vec2 neck, double length, const Ramp& handle, const Ramp& feathers) {
  const Vec2 axis = neck - grip;
  const double len = axis.Length();
  if (len <= 0) return;
  const Vec2 dir = axis * (1.0 / len);
  const Vec2 mid = neck + dir * (length * 0.5);
  const double rx = length * 0.5, ry = length * 0.32;
  const double angle = std::atan2(dir.y, dir.x);
  const Paint plume = SphereShade(feathers, mid, rx, ry, {}, 0.05);
  // Pixels beyond 70% of the larger radius get darker notches in a pattern that repeats every 1/7
  // radian around the centre. r is measured against rx, and ry is only 0.64 of rx, so no notches
  // show along the short axis.
  FillEllipse(img, mid, rx, ry, [=](int x, int y) -> uint8_t {
    // Tufts: every few pixels along the rim a darker notch.
    const Vec2 d = Vec2{x + 0.5, y + 0.5} - mid;
    const double a = std::atan2(d.y, d.x);
    const double r = d.Length() / std::max(rx, ry);
    if (r > 0.7 && std::fmod(a * 7.0 + 20.0, 1.0) < 0.25) return feathers.Dither(0.3, x, y);
    return plume(x, y);
  }, angle);
  // The handle runs 1.5 pixels past the neck, into the plume.
  FillCapsule(img, grip, neck + dir * 1.5, 1.0, 1.2, CylinderShade(handle, grip, neck, 1.2));
}

void DrawCarton(Image& img, Box front, int depth, const Ramp& card, uint8_t tape) {
  if (front.Empty()) return;
  const double x0 = front.x, y0 = front.y, x1 = front.Right(), y1 = front.Bottom(), d = depth;
  // Top and side faces recede up and to the right.
  FillPolygon(img, std::vector<Vec2>{{x0, y0}, {x0 + d, y0 - d * 0.6}, {x1 + d, y0 - d * 0.6}, {x1, y0}}, Solid(card.Level(0.85)));
  // The top and side faces recede by (depth, -0.6 × depth). The front is painted last, over their
  // shared edges.
  FillPolygon(img, std::vector<Vec2>{{x1, y0}, {x1 + d, y0 - d * 0.6}, {x1 + d, y1 - d * 0.6}, {x1, y1}}, Solid(card.Level(0.35)));
  FillPolygon(img, std::vector<Vec2>{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}},
              Shaded(card, [&](double, double y) { return 0.6 - 0.15 * (y - y0) / std::max(1.0, y1 - y0); }));
  // The tape across the top and down the front.
  const double mx = (x0 + x1) / 2;
  // The tape follows the same slant across the top face. It then runs a third of the way down the
  // front.
  FillPolygon(img, std::vector<Vec2>{{mx - 1.5, y0}, {mx + d - 1.5, y0 - d * 0.6}, {mx + d + 1.5, y0 - d * 0.6}, {mx + 1.5, y0}}, Solid(tape));
  img.FillRect({static_cast<int>(mx - 1.5), front.y, 3, std::max(1, front.height / 3)}, tape);
}

void DrawBag(Image& img, Box box, const Ramp& paper) {
  InBox(img, box, [&](Image& p) {
    const double w = box.width, h = box.height;
    // The bag is a trapezoid that starts 2 pixels down and is half a pixel narrower on each side
    // at the top.
    FillPolygon(p, std::vector<Vec2>{{0.5, 2}, {w - 0.5, 2}, {w, h}, {0, h}},
                Shaded(paper, [&](double x, double y) { return 0.7 - 0.3 * x / w - 0.1 * y / h; }));
    // The folded rim, and the creases of the sides.
    p.FillRect({0, 0, box.width, std::max(2, box.height / 8)}, paper.Level(0.9));
    p.FillRect({0, std::max(2, box.height / 8), box.width, 1}, paper.Level(0.35));
    // The side creases sit at a quarter and three quarters of the width and run from a quarter of
    // the height to the bottom.
    for (int x : {box.width / 4, box.width * 3 / 4}) p.FillRect({x, box.height / 4, 1, box.height * 3 / 4}, paper.Level(0.45));
  });
}

}  // namespace drawkit
