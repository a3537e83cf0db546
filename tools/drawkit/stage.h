#pragma once
// A frame drawn in the coordinates of its actor. The picture covers the
// frame's nominal box (given relative to the actor's position); P() maps the
// actor's coordinates into the picture, and the finished frame records where
// the actor's position lies in it.
#include "tools/drawkit/image.h"
#include "tools/drawkit/shapes.h"

namespace drawkit {

struct ActorFrame {
  Image image;
  int originX = 0, originY = 0;  // the actor's position in the picture
};

struct Stage {
  Box box;
  Image img;
  explicit Stage(Box b) : box(b), img(b.width, b.height) {}
  Vec2 P(double x, double y) const { return {x - box.x, y - box.y}; }
  Vec2 P(Vec2 v) const { return P(v.x, v.y); }
  ActorFrame Done() const { return {img, -box.x, -box.y}; }
};

// The frame facing the other way: mirrored about the middle of its box.
inline ActorFrame Mirrored(ActorFrame f) {
  f.image = f.image.MirrorX();
  return f;
}

}  // namespace drawkit
