/*
 * Draws a posed figure. Build turns a Pose's angles into a Skeleton in body units, with the hip at
 * (0, 0), y downwards and the face towards -x. Origin shifts the skeleton so its lowest point
 * rests on the ground, and Pen maps body units to pixels by scale and origin. DrawPuppet paints
 * the parts back to front on a separate tagged image. It sets a Tag before each part, may outline
 * by tag, then copies the result onto the frame. Prop callbacks receive PuppetJoints already in
 * frame pixels.
 */
#include "tools/drawkit/puppet.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace drawkit {
namespace {

constexpr double kPi = 3.14159265358979323846;
// Dir(0) is (0, 1), straight down. Dir(90) is (-1, 0), forwards. Dir(180) is (0, -1), up.
double Rad(double degrees) { return degrees * kPi / 180.0; }
// Direction of a limb at `degrees` from straight down, positive towards the
// front (the figure faces -x).
Vec2 Dir(double degrees) { return {-std::sin(Rad(degrees)), std::cos(Rad(degrees))}; }

// Body measures, in pixels at scale 1.
constexpr double kWaist = 7, kChest = 19, kNeck = 1, kHead = 12;
// These are the lengths along the bone chains that Build lays out.
constexpr double kUpperArm = 16, kForearm = 14, kThigh = 24, kShin = 23, kFoot = 7;

// Parts in drawing order; a later part outlines itself over the earlier ones.
enum Tag : uint16_t {
  // These are the tags DrawPuppet sets, in this order. kHeadTag and kHairTag are set inside
  // DrawHead and DrawHairFront.
  kBehindProp = 1, kBackHair, kFarArm, kFarLeg, kNearLeg, kSkirt, kNeckTag, kTorso, kHeadTag, kHairTag, kBowTag,
  kHeldProp, kNearArm, kFrontProp
};

// Holds joint positions in body units, plus the torso's and the head's own up and forward
// directions.
struct Skeleton {
  Vec2 hip, waist, shoulder, neck, head;
  Vec2 up, fwd, headUp, headFwd;
  struct Arm {
    Vec2 shoulder, elbow, wrist, hand;
    double upperAngle, lowerAngle;
  } arm[2];  // 0 near, 1 far
  struct Leg {
    Vec2 hip, knee, ankle, toe;
    double thighAngle, shinAngle, footAngle;
  } leg[2];
};

Skeleton Build(const Pose& pose) {
  Skeleton s;
  s.hip = {0, 0};
  // The lean turns the torso forwards. With lean 0, up is (0, -1) and fwd is (-1, 0); a positive
  // lean tips both towards -x.
  s.up = Dir(180 - pose.lean);
  s.fwd = Dir(90 - pose.lean);
  s.headUp = Dir(180 - pose.lean - pose.headTilt);
  s.headFwd = Dir(90 - pose.lean - pose.headTilt);
  // The trunk is stacked from the hip upwards: waist 7, shoulder 19 more, neck 1. The head's
  // centre is 12 up the tilted head axis and 1.5 forwards.
  s.waist = s.hip + s.up * kWaist;
  s.shoulder = s.waist + s.up * kChest;
  s.neck = s.shoulder + s.up * kNeck;
  s.head = s.neck + s.headUp * kHead + s.headFwd * 1.5;
  const Limb* arms[2] = {&pose.armNear, &pose.armFar};
  for (int i = 0; i < 2; ++i) {
    auto& a = s.arm[i];
    // The shoulder joints sit 2.5 below the shoulder line. The far arm (i = 1) sits 2 units
    // further back than the near one.
    a.shoulder = s.shoulder - s.up * 2.5 - s.fwd * (0.5 + 2.0 * i);
    // Subtracting the lean makes an upper angle of 0 hang along the torso rather than plumb. With
    // lean 4 and upper 18, the arm points 14 degrees forward of straight down.
    a.upperAngle = arms[i]->upper - pose.lean;
    a.lowerAngle = a.upperAngle + arms[i]->lower;
    a.elbow = a.shoulder + Dir(a.upperAngle) * kUpperArm;
    a.wrist = a.elbow + Dir(a.lowerAngle) * kForearm;
    a.hand = a.wrist + Dir(a.lowerAngle) * 2.0;
  }
  const Limb* legs[2] = {&pose.legNear, &pose.legFar};
  for (int i = 0; i < 2; ++i) {
    auto& l = s.leg[i];
    // The legs ignore the lean: thigh angles are measured from the picture's vertical.
    l.hip = s.hip + s.fwd * (i == 0 ? 0.8 : -1.6);
    l.thighAngle = legs[i]->upper;
    // The knee angle is subtracted, so a bent knee swings the shin backwards. For a thigh of 20
    // and a knee of 10, the shin points 10 degrees forward.
    l.shinAngle = l.thighAngle - legs[i]->lower;
    l.footAngle = l.shinAngle + legs[i]->foot;
    l.knee = l.hip + Dir(l.thighAngle) * kThigh;
    l.ankle = l.knee + Dir(l.shinAngle) * kShin;
    l.toe = l.ankle + Dir(l.footAngle) * kFoot;
  }
  return s;
}

// Points on the head: a forwards (towards the face), b downwards, both
// turning with the head; (0, 0) is the head's centre.
struct HeadFrame {
  Vec2 C, f, d;
  // d is the head's downward direction, the negative of headUp.
  explicit HeadFrame(const Skeleton& k) : C(k.head), f(k.headFwd), d(k.headUp * -1.0) {}
  Vec2 operator()(double a, double b) const { return C + f * a + d * b; }
};

// Convex hull, counter-clockwise (monotone chain).
std::vector<Vec2> Hull(std::vector<Vec2> p) {
  // Points are sorted by x, then by y. Fewer than three points come back sorted but otherwise
  // untouched.
  std::sort(p.begin(), p.end(), [](Vec2 a, Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  if (p.size() < 3) return p;
  auto cross = [](Vec2 o, Vec2 a, Vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); };
  // There is room for both chains. A cross product of 0 or less drops collinear points and
  // repeated points.
  std::vector<Vec2> h(2 * p.size());
  size_t k = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    while (k >= 2 && cross(h[k - 2], h[k - 1], p[i]) <= 0) --k;
    h[k++] = p[i];
  }
  // t marks the end of the lower chain, so the upper pass cannot pop back into it.
  for (size_t i = p.size() - 1, t = k + 1; i > 0; --i) {
    while (k >= t && cross(h[k - 2], h[k - 1], p[i - 1]) <= 0) --k;
    h[k++] = p[i - 1];
  }
  // The last point pushed repeats the first, so it is cut off.
  h.resize(k - 1);
  return h;
}

// Draws in body units: positions are mapped to the frame, radii scaled.
class Pen {
 public:
  // Keeps references to the image, the palette and the style, so it must not outlive them. It uses
  // style.scale as given.
  Pen(Image& img, const Palette& pal, const PuppetStyle& style, Vec2 origin)
      : img(img), pal(pal), style(style), c(style.colours), s(style.scale), origin(origin) {}
  Vec2 P(Vec2 body) const { return origin + body * s; }
  double R(double r) const { return r * s; }
  // This is the inverse of P: it turns a pixel position back into body units.
  Vec2 Body(double x, double y) const { return (Vec2{x, y} - origin) * (1.0 / s); }

  void Capsule(Vec2 a, Vec2 b, double ra, double rb, const Paint& paint) { FillCapsule(img, P(a), P(b), R(ra), R(rb), paint); }
  void Ellipse(Vec2 centre, double rx, double ry, const Paint& paint, double angle = 0) {
    FillEllipse(img, P(centre), R(rx), R(ry), paint, angle);
  }
  void Polygon(const std::vector<Vec2>& body, const Paint& paint) {
    std::vector<Vec2> p;
    for (Vec2 v : body) p.push_back(P(v));
    FillPolygon(img, p, paint);
  }
  // Shading is set up in pixel space from the mapped points and radius, so it lines up with what
  // Capsule and Ellipse fill.
  Paint Cylinder(const Ramp& ramp, Vec2 a, Vec2 b, double r, double bias = 0) const {
    return CylinderShade(ramp, P(a), P(b), R(r), {}, bias);
  }
  Paint Sphere(const Ramp& ramp, Vec2 centre, double rx, double ry, double bias = 0) const {
    return SphereShade(ramp, P(centre), R(rx), R(ry), {}, bias);
  }
  // A block of whole pixels centred on a body point, at least one pixel.
  void Block(Vec2 centre, double w, double h, uint8_t index, int dx = 0, int dy = 0) {
    Vec2 p = P(centre);
    // Both sizes round to whole pixels, with at least 1. With s = 1, w = 3.2 and p.x = 10.3: pw =
    // 3 and x0 = floor(9.3) = 9, so the block covers columns 9 to 11. dx and dy shift it after
    // rounding.
    int pw = std::max(1, static_cast<int>(std::lround(w * s))), ph = std::max(1, static_cast<int>(std::lround(h * s)));
    int x0 = static_cast<int>(std::floor(p.x - pw / 2.0 + 0.5)) + dx, y0 = static_cast<int>(std::floor(p.y - ph / 2.0 + 0.5)) + dy;
    img.FillRect({x0, y0, pw, ph}, index);
  }

  Image& img;
  const Palette& pal;
  const PuppetStyle& style;
  const PuppetColours& c;
  double s;
  Vec2 origin;
};

// A fielder's mitt over the hand: a padded oval along the forearm with a
// darker pocket facing forwards.
void DrawMitt(Pen& pen, const Skeleton::Arm& a, double bias) {
  const auto& c = pen.c;
  // The mitt is centred 1.5 beyond the hand along the forearm. It is turned to the forearm's
  // angle, so it follows the arm's rotation.
  const Vec2 d = Dir(a.lowerAngle), centre = a.hand + d * 1.5;
  const double angle = std::atan2(d.y, d.x);
  pen.Ellipse(centre, 5.2, 4.4, pen.Sphere(c.glove, centre, 5.2, 4.4, bias), angle);
  const Vec2 pocket = centre + d.Perp() * -1.2;
  // The pocket is offset sideways and shaded with the bias lowered by 0.35.
  pen.Ellipse(pocket, 2.8, 2.2, pen.Sphere(c.glove, pocket, 2.8, 2.2, bias - 0.35), angle);
  // Laces at the fingertips.
  pen.Capsule(centre + d * 4.2 - d.Perp() * 2.0, centre + d * 4.2 + d.Perp() * 2.0, 0.5, 0.5, Solid(c.glove.At(0)));
}

void DrawArm(Pen& pen, const Skeleton::Arm& a, double bias, bool mitt) {
  const auto& c = pen.c;
  const auto& st = pen.style;
  // The skin tapers from 2.5 at the shoulder to 1.7 at the wrist. The sleeves come after it so
  // they cover the top of the arm.
  pen.Capsule(a.shoulder, a.elbow, 2.5, 2.1, pen.Cylinder(c.skin, a.shoulder, a.elbow, 2.5, bias));
  pen.Capsule(a.elbow, a.wrist, 2.1, 1.7, pen.Cylinder(c.skin, a.elbow, a.wrist, 2.1, bias));
  pen.Ellipse(a.hand, 2.5, 2.3, pen.Sphere(c.skin, a.hand, 2.5, 2.3, bias + 0.1));
  if (mitt && c.glove.Valid()) DrawMitt(pen, a, bias);
  Vec2 d = Dir(a.upperAngle);
  if (st.outfit != Outfit::Dress) {
    // Outfits other than Dress have bare arms unless the style asks for sleeves.
    if (!st.sleeves) return;
    // A plain short sleeve with a band at its end.
    Vec2 end = a.shoulder + d * 7.0;
    pen.Capsule(a.shoulder - d * 1.0, end, 3.6, 3.1, pen.Cylinder(c.dress, a.shoulder, end, 3.6, bias));
    pen.Capsule(end - d.Perp() * 2.8, end + d.Perp() * 2.8, 1.0, 1.0, pen.Cylinder(c.trim, end - d, end + d, 1.4, bias));
    return;
  }
  // A puffed short sleeve with a white cuff.
  Vec2 sleeve = a.shoulder + d * 3.0;
  // The puff is turned by the arm's angle so it sits along the upper arm.
  pen.Ellipse(sleeve, 4.3, 5.0, pen.Sphere(c.dress, sleeve, 4.3, 5.0, bias), -Rad(a.upperAngle));
  Vec2 cuff = a.shoulder + d * 7.2;
  pen.Capsule(cuff - d.Perp() * 3.0, cuff + d.Perp() * 3.0, 1.2, 1.2, pen.Cylinder(c.trim, cuff - d * 1.2, cuff + d * 1.2, 1.6, bias));
}

void DrawLeg(Pen& pen, const Skeleton::Leg& l, double bias) {
  const auto& c = pen.c;
  pen.Capsule(l.hip, l.knee, 4.3, 3.2, pen.Cylinder(c.skin, l.hip, l.knee, 4.3, bias));
  pen.Capsule(l.knee, l.ankle, 3.1, 2.1, pen.Cylinder(c.skin, l.knee, l.ankle, 3.1, bias));
  if (pen.style.outfit == Outfit::Running) {
    // Short socks and a trainer: coloured upper, white sole, a stripe.
    Vec2 sockTop = Lerp(l.knee, l.ankle, 0.84);
    // A Running sock starts at 84% of the way from knee to ankle; the other outfits use
    // style.socks instead.
    pen.Capsule(sockTop, l.ankle, 2.4, 2.3, pen.Cylinder(c.trim, sockTop, l.ankle, 2.4, bias));
    Vec2 along = Dir(l.footAngle), down = Dir(l.footAngle + 90);
    Vec2 heel = l.ankle - along * 1.6, toe = l.toe + along * 0.8;
    // The trim-coloured sole is drawn first, offset across the foot, then the shoe body and its
    // stripe over it.
    pen.Capsule(heel + down * 1.9, toe + down * 1.9, 1.5, 1.4, pen.Cylinder(c.trim, heel + down * 2.5, toe + down * 2.5, 1.5, bias));
    pen.Capsule(heel, toe - down * 0.2, 2.6, 2.0, pen.Cylinder(c.shoes, heel - down * 1.5, toe - down * 1.5, 2.6, bias));
    pen.Capsule(heel + along * 1.6 - down * 0.4, heel + along * 4.2 + down * 0.8, 0.5, 0.5, pen.Cylinder(c.trim, heel, toe, 2.6, bias));
    return;
  }
  // White socks over the ankle, then the shoe.
  Vec2 sockTop = Lerp(l.knee, l.ankle, std::clamp(pen.style.socks, 0.0, 0.9));
  pen.Capsule(sockTop, l.ankle, 2.6, 2.3, pen.Cylinder(c.trim, sockTop, l.ankle, 2.6, bias));
  Vec2 heel = l.ankle - Dir(l.footAngle) * 1.2;
  pen.Capsule(heel, l.toe, 2.6, 2.2, pen.Cylinder(c.shoes, heel + Dir(l.footAngle + 90) * 2, l.toe + Dir(l.footAngle + 90) * 2, 2.6, bias));
}

void DrawSkirt(Pen& pen, const Skeleton& k, const PuppetStyle& st, double groundY) {
  // These points are the waist and hip corners. Each thigh adds a flared pair at the skirt's
  // length, and the convex hull of all of them becomes the outline.
  std::vector<Vec2> pts = {k.waist + k.fwd * 4.0, k.waist - k.fwd * 4.4, k.hip + k.fwd * 6.0 - k.up * 1.0, k.hip - k.fwd * 6.8 - k.up * 1.0};
  const double len = 21.0 * st.skirtLength, flare = 7.0 * st.skirtFlare;
  for (const auto& l : k.leg) {
    Vec2 q = l.hip + Dir(l.thighAngle) * len;
    Vec2 across = Dir(l.thighAngle + 90);
    pts.push_back(q + across * flare);
    pts.push_back(q - across * flare);
    // A raised thigh lets the skirt hang down from the knee.
    double hang = 9.0 * std::clamp((l.thighAngle - 40.0) / 50.0, 0.0, 1.0);
    if (hang > 0) {
      pts.push_back(q + across * flare + Vec2{0, hang});
      pts.push_back(l.hip + Dir(l.thighAngle) * (len * 0.45) + Vec2{0, hang + 6});
    }
  }
  // groundY is the body's lowest point in body units, so no part of the skirt goes below it.
  for (Vec2& p : pts) p.y = std::min(p.y, groundY - 0.5);
  std::vector<Vec2> hull = Hull(pts);
  // The hull in pixel coordinates, kept for the hem test inside the paint.
  std::vector<Vec2> img;
  for (Vec2 p : hull) img.push_back(pen.P(p));
  const auto& c = pen.c;
  Paint body = pen.Cylinder(c.dress, k.hip - k.fwd * 9, k.hip + k.fwd * 9, 9.5);
  const Vec2 top = pen.P(k.waist);
  const double s = pen.s;
  pen.Polygon(hull, [&, body, top, s, img](int x, int y) -> uint8_t {
    Vec2 p{x + 0.5, y + 0.5};
    // A lace band along the hem: the pixel a little below is outside.
    if (!InsidePolygon(img, p + Vec2{0, 2.2 * s}) && p.y > top.y + 8 * s) return c.trim.Dither(0.85, x, y);
    uint8_t v = body(x, y);
    // Soft pleats fanning out from the waist.
    Vec2 d = p - top;
    // The angle is measured from a point 14 units above the waist. About 16% of each angular
    // period, more than 6 units below the waist, is shifted one level darker, which makes the
    // pleats.
    double a = std::atan2(d.x, d.y + 14 * s);
    if (std::fmod(std::abs(a) * 11.0 + 0.35, 1.0) < 0.16 && d.y > 6 * s) v = pen.pal.Shift(v, 1);
    return v;
  });
}

// Sports shorts: a band round the hips and a short leg over each thigh, with
// a stripe at the hem.
void DrawShorts(Pen& pen, const Skeleton& k) {
  const auto& c = pen.c;
  // Falls back to the dress ramp when no shorts ramp is set.
  const Ramp& r = c.shorts.Valid() ? c.shorts : c.dress;
  const Vec2 f = k.fwd, u = k.up;
  pen.Polygon({k.waist + f * 4.2, k.waist - f * 4.6, k.hip - f * 6.6 - u * 1.5, k.hip + f * 5.6 - u * 1.5},
              pen.Cylinder(r, k.hip - f * 8, k.hip + f * 8, 8.5));
  // The far leg is drawn first, with a bias of -0.2, so the near leg covers it.
  for (int i = 1; i >= 0; --i) {
    const auto& l = k.leg[i];
    const Vec2 d = Dir(l.thighAngle), end = l.hip + d * 10.5;
    pen.Capsule(l.hip, end, 5.6, 5.0, pen.Cylinder(r, l.hip, end, 5.6, i == 1 ? -0.2 : 0));
    const Vec2 across = d.Perp();
    pen.Capsule(end - across * 4.2 - d * 0.6, end + across * 4.2 - d * 0.6, 0.9, 0.9, Solid(c.trim.At(c.trim.count - 2)));
  }
}

// A jersey: the torso with a band of the trim across the chest and a trimmed
// round neck.
void DrawJersey(Pen& pen, const Skeleton& k) {
  const auto& c = pen.c;
  const Vec2 S = k.shoulder, W = k.waist, f = k.fwd, u = k.up;
  std::vector<Vec2> torso = {S + f * 4.5, S + f * 5.6 - u * 6.5, W + f * 4.0, W - f * 4.4, S - f * 5.0 - u * 9, S - f * 5.0};
  Paint shade = pen.Cylinder(c.dress, W - f * 6, W + f * 6, 6.5);
  const Vec2 waist = pen.P(W), up = u;
  const double s = pen.s;
  Paint jersey = [shade, waist, up, s, &c](int x, int y) -> uint8_t {
    // Gives the distance above the waist along the torso, in body units. The trim band fills from
    // 9 to 12.
    const double along = (Vec2{x + 0.5, y + 0.5} - waist).Dot(up) / s;
    if (along > 9.0 && along < 12.0) return c.trim.Dither(0.75, x, y);
    return shade(x, y);
  };
  pen.Polygon(torso, jersey);
  // The shoulder cap rounds the top of the torso; its angle follows the torso's forward direction.
  pen.Ellipse(S - u * 1.5, 5.4, 3.2, shade, std::atan2(f.y, f.x) - kPi);
  const Vec2 N = k.neck;
  pen.Capsule(N + f * 3.4 - u * 1.6, N - f * 3.6 - u * 0.2, 1.1, 1.1, pen.Cylinder(c.trim, N - u * 2, N + u * 1, 1.5));
}

// A wide-brimmed straw hat with a ribbon band.
void DrawStrawHat(Pen& pen, const Skeleton& k) {
  const auto& c = pen.c;
  const HeadFrame H(k);
  // The brim: a wide flat ellipse turned with the head; the crown on it.
  const double tilt = std::atan2(H.f.y, H.f.x) - (H.f.x < 0 ? kPi : 0);
  Vec2 brim = H(0.5, -8.5);
  pen.Ellipse(brim, 17.5, 4.2, pen.Sphere(c.hat, brim + H.d * -2.0, 18, 6, 0.1), tilt);
  Vec2 crown = H(-0.5, -12.0);
  pen.Ellipse(crown, 9.5, 6.5, pen.Sphere(c.hat, crown, 9.5, 7.5, 0.15), tilt);
  // The band, and a weave of darker rows on the brim.
  pen.Capsule(H(-9.2, -9.6), H(8.2, -9.6), 1.5, 1.5, pen.Cylinder(c.ribbon, H(0, -11), H(0, -8), 1.8));
  const Vec2 tail = H(-9.5, -9.0);
  // The ribbon's tail hangs down from behind the crown.
  pen.Polygon({tail, tail + H.d * 7.0 - H.f * 2.5, tail + H.d * 6.0 - H.f * 5.0}, pen.Sphere(c.ribbon, tail + H.d * 3, 3, 4));
}

// A band, cap, helmet or straw hat over the hair.
void DrawHeadwear(Pen& pen, const Skeleton& k, const PuppetStyle& st) {
  const auto& c = pen.c;
  // Uses the hat ramp if one is set, otherwise the ribbon. A straw hat needs the hat ramp and
  // draws nothing without it.
  const Ramp& r = c.hat.Valid() ? c.hat : c.ribbon;
  const HeadFrame H(k);
  switch (st.headwear) {
    case Headwear::None:
      return;
    case Headwear::Straw:
      if (c.hat.Valid()) DrawStrawHat(pen, k);
      return;
    case Headwear::Headband:
      pen.Capsule(H(9.6, -4.4), H(-11.0, -2.6), 1.6, 1.6, pen.Cylinder(r, H(0, -6), H(0, -2), 2.0));
      return;
    case Headwear::Cap:
    case Headwear::Helmet: {
      const bool helmet = st.headwear == Headwear::Helmet;
      const double R = helmet ? 12.6 : 11.8, rim = -2.8;
      // The crown from the brow over the top to the back; a helmet comes
      // down over the back of the head and the ear.
      std::vector<Vec2> dome;
      // The half circle runs from the back (a = 0) over the top, at b = rim - R, to the front (a =
      // pi).
      for (int i = 0; i <= 16; ++i) {
        double a = kPi * i / 16.0;
        dome.push_back(H(-std::cos(a) * R - 0.8, rim - std::sin(a) * R));
      }
      if (helmet) {
        // These extra points take the helmet down over the back of the head and the ear.
        dome.push_back(H(-R + 0.6, 4.0));
        dome.push_back(H(-R + 2.5, 7.0));
        dome.push_back(H(-5.0, 7.5));
        dome.push_back(H(0.5, 0.5));
        dome.push_back(H(R - 2.0, rim + 0.6));
      }
      pen.Polygon(dome, pen.Sphere(r, H(1, -6), R + 1, R + 1, 0.1));
      // The peak, forwards.
      pen.Polygon({H(R - 2.5, rim - 1.6), H(R + (helmet ? 4.5 : 6.5), rim - 0.4), H(R + (helmet ? 4.0 : 6.0), rim + 1.3), H(R - 2.5, rim + 1.0)},
                  pen.Sphere(r, H(R, rim), 6, 3, -0.15));
      if (helmet) {  // the ear flap and its hole
        pen.Ellipse(H(-3.6, 3.4), 3.6, 4.0, pen.Sphere(r, H(-3, 2), 5, 5, 0.05));
        pen.Ellipse(H(-3.4, 3.6), 1.1, 1.1, Solid(r.At(0)));
      } else {  // a button on top
        pen.Ellipse(H(-0.8, rim - R - 0.3), 1.2, 1.0, Solid(r.At(r.count - 1)));
      }
      return;
    }
  }
}

// Any outfit other than Running gets the dress bodice, with its sash and sailor collar.
void DrawTorso(Pen& pen, const Skeleton& k) {
  const auto& c = pen.c;
  if (pen.style.outfit == Outfit::Running) {
    // A T-shirt: round neck, a band across the chest.
    const Vec2 S = k.shoulder, W = k.waist, f = k.fwd, u = k.up;
    std::vector<Vec2> shirt = {S + f * 4.3, S + f * 5.4 - u * 6.5, W + f * 4.3 - u * 1.5, W - f * 4.8 - u * 1.5, S - f * 5.2 - u * 9,
                               S - f * 5.0};
    Paint shade = pen.Cylinder(c.dress, W - f * 6, W + f * 6, 6.5, 0.08);
    pen.Polygon(shirt, shade);
    pen.Ellipse(S - u * 1.5, 5.4, 3.2, shade, std::atan2(f.y, f.x) - kPi);
    // The chest band lies 45% of the way from the shoulder to the waist.
    Vec2 band = Lerp(S, W, 0.45);
    pen.Polygon({band + f * 5.2 + u * 1.3, band - f * 5.4 + u * 1.3, band - f * 5.4 - u * 1.3, band + f * 5.0 - u * 1.3},
                pen.Cylinder(c.trim, band - f * 6, band + f * 6, 6));
    const Vec2 N = k.neck;
    pen.Capsule(N + f * 3.0 - u * 0.8, N - f * 2.5 - u * 0.4, 0.9, 0.9, pen.Cylinder(c.trim, N - u, N + u, 1.2));
    return;
  }
  const Vec2 S = k.shoulder, W = k.waist, f = k.fwd, u = k.up;
  std::vector<Vec2> torso = {S + f * 4.5, S + f * 5.8 - u * 6.5, W + f * 3.8, W - f * 4.2, S - f * 5.0 - u * 9, S - f * 5.0};
  Paint shade = pen.Cylinder(c.dress, W - f * 6, W + f * 6, 6.5);
  pen.Polygon(torso, shade);
  pen.Ellipse(S - u * 1.5, 5.4, 3.2, shade, std::atan2(f.y, f.x) - kPi);
  // Sash at the waist.
  pen.Capsule(W - f * 4.3 + u * 0.6, W + f * 3.9 + u * 0.6, 1.4, 1.4, pen.Cylinder(c.ribbon, W - u * 1, W + u * 2, 1.6));
  // Sailor collar and its ribbon.
  const Vec2 N = k.neck;
  std::vector<Vec2> collar = {N + f * 3.8, N + f * 0.5 - u * 5.0, N - f * 3.0 - u * 3.0, N - f * 6.2 - u * 6.5, N - f * 5.2 + u * 0.8};
  pen.Polygon(collar, pen.Cylinder(c.trim, N - f * 6, N + f * 4, 6));
  Vec2 knot = N + f * 3.6 - u * 4.2;
  pen.Polygon({knot, knot + f * 1.8 - u * 3.8 + u.Perp() * 0.5, knot - f * 1.2 - u * 4.0}, pen.Sphere(c.ribbon, knot - u * 2, 2.5, 3));
  pen.Ellipse(knot, 1.5, 1.3, pen.Sphere(c.ribbon, knot, 1.5, 1.3));
}

void DrawBackHair(Pen& pen, const Skeleton& k, const Pose& pose, const PuppetStyle& st) {
  const auto& c = pen.c;
  const HeadFrame H(k);
  if (st.hair == HairStyle::Ponytail) {
    // A tail tied high at the back of the head, falling in a curve.
    Vec2 root = H(-9.5, -6), mid = root + Vec2{5.0 + pose.hairSwing * 4, 9}, end = mid + Vec2{1.0 + pose.hairSwing * 6, 15 * st.hairLength};
    pen.Capsule(root, mid, 3.6, 4.2, pen.Cylinder(c.hair, root, mid, 4.2, -0.1));
    pen.Capsule(mid, end, 4.2, 1.0, pen.Cylinder(c.hair, mid, end, 4.2, -0.1));
    return;
  }
  // A Bob has a fixed length of 4. The other styles scale 28 by hairLength.
  const double length = st.hair == HairStyle::Bob ? 4.0 : 28.0 * st.hairLength;
  const double swing = pose.hairSwing * 7.0;
  Vec2 napeBack = H(-11.5, 6), napeFront = H(-3.5, 9);
  // The ends hang straight down in picture space. The front end swings 0.6 as far as the back end.
  Vec2 endBack = napeBack + Vec2{swing + 2.0, length}, endFront = napeFront + Vec2{swing * 0.6, length * 0.92};
  std::vector<Vec2> mass = {H(-2, -11.5), H(-9, -8.5), H(-12.8, -1), napeBack, endBack, Lerp(endBack, endFront, 0.5) + Vec2{0, 2.5}, endFront,
                            napeFront, H(-1.5, 4)};
  Vec2 axisTop = H(-7, 0), axisEnd = Lerp(endBack, endFront, 0.5);
  Paint shade = pen.Cylinder(c.hair, axisTop, axisEnd, 7.5, -0.12);
  Vec2 across = (axisEnd - axisTop).Perp().Normalized();
  const Vec2 top = pen.P(axisTop);
  const double s = pen.s;
  pen.Polygon(mass, [&, shade, across, top, s](int x, int y) -> uint8_t {
    uint8_t v = shade(x, y);
    double t = (Vec2{x + 0.5, y + 0.5} - top).Dot(across) / s;
    // Strands run along the hair's axis: across it, one band 0.75 wide in every 3.2 units is made
    // one level darker.
    if (std::fmod(std::abs(t) + 0.4, 3.2) < 0.75) v = pen.pal.Shift(v, 1);  // strands
    return v;
  });
}

void DrawHead(Pen& pen, const Skeleton& k, const Pose& pose) {
  const auto& c = pen.c;
  const HeadFrame H(k);
  const Vec2 C = H.C;
  // Sets its own tag, so the head is outlined apart from the torso.
  pen.img.SetTag(kHeadTag);
  Paint skin = pen.Sphere(c.skin, H(2, -1), 10.5, 11.5, 0.08);
  pen.Ellipse(C, 10.0, 10.8, skin);
  pen.Ellipse(H(3.0, 5.0), 6.8, 5.8, skin);  // cheek and chin, forwards
  // Eyes: the near one wider, the far one close to the edge of the face.
  const double eyeB = 1.8;
  const struct {
    double a, w, h;
  } eyes[2] = {{2.6, 3.2, 4.6}, {8.0, 2.0, 4.2}};
  for (const auto& e : eyes) {
    Vec2 at = H(e.a, eyeB);
    switch (pose.eyes) {
      case Eyes::Open:
      case Eyes::Wide: {
        double h = pose.eyes == Eyes::Wide ? e.h + 0.8 : e.h;
        // The features are drawn with Block, so they stay whole pixels at any scale.
        pen.Block(at, e.w, h, c.eyeWhite);
        pen.Block(at + Vec2{-e.w * 0.2, 0.3}, e.w * 0.7, h - 0.8, c.iris.At(1));
        pen.Block(at + Vec2{-e.w * 0.2, 1.1}, e.w * 0.7, 1.2, c.iris.At(c.iris.count - 1));
        // Only open eyes get a pupil; wide eyes get a taller white and iris instead.
        if (pose.eyes == Eyes::Open) pen.Block(at + Vec2{-e.w * 0.2, 0.0}, 1, 1.4, c.eyeDark);
        pen.Block(at + Vec2{0.4, -h / 2}, e.w + 1.0, 1.0, c.eyeDark);  // lashes
        pen.Block(at + Vec2{-e.w * 0.45, -0.9}, 1, 1, c.eyeWhite);   // catch light
        break;
      }
      case Eyes::Closed:  // lids down, lashes curving
        pen.Block(at + Vec2{0, 1.0}, e.w + 0.6, 1.0, c.eyeDark);
        pen.Block(at + Vec2{e.w * 0.5 + 0.4, 0.2}, 1, 1, c.eyeDark);
        break;
      case Eyes::Happy:  // smiling arcs
        pen.Block(at + Vec2{0, -0.4}, e.w - 0.6, 1.0, c.eyeDark);
        pen.Block(at + Vec2{-e.w * 0.5, 0.6}, 1, 1, c.eyeDark);
        pen.Block(at + Vec2{e.w * 0.5, 0.6}, 1, 1, c.eyeDark);
        break;
    }
  }
  // The blush marks sit under each eye, with the far one narrower.
  pen.Block(H(2.2, 5.0), 2.4, 1.0, c.blush);
  pen.Block(H(8.4, 5.0), 1.2, 1.0, c.blush);
  switch (pose.mouth) {
    case Mouth::Smile:
      pen.Block(H(6.0, 7.6), 2.2, 1.0, c.mouth);
      pen.Block(H(4.6, 7.0), 1.0, 1.0, c.mouth);
      break;
    case Mouth::Open:
      pen.Block(H(6.0, 7.8), 2.4, 2.2, c.mouth);
      break;
    case Mouth::Small:
      pen.Block(H(6.2, 7.8), 1.2, 1.0, c.mouth);
      break;
  }
}

void DrawHairFront(Pen& pen, const Skeleton& k, const PuppetStyle& st) {
  const auto& c = pen.c;
  const HeadFrame H(k);
  const Vec2 C = H.C, f = H.f, d = H.d;
  // Sets its own tag, so the hair is outlined separately from the head.
  pen.img.SetTag(kHairTag);
  Paint hair = pen.Sphere(c.hair, H(1.5, -3), 12.5, 12.5, 0.05);
  // The cap covers the back and the top; the face shows in front, below the fringe.
  const Vec2 cImg = pen.P(C);
  const double s = pen.s;
  auto capPaint = [hair, cImg, f, d, s](int x, int y) -> uint8_t {
    Vec2 q = (Vec2{x + 0.5, y + 0.5} - cImg) * (1.0 / s);
    double a = q.Dot(f), b = q.Dot(d);
    // In the face's region (forwards of the hairline and below the fringe) this returns index 0
    // instead of hair. For example, the head centre, with a = 0 and b = 0, gives 0, while a point
    // 5 units behind it gives hair.
    if (a > -2.6 + 0.15 * std::max(0.0, b) && b > -4.2 + 0.12 * a) return 0;
    return hair(x, y);
  };
  pen.Ellipse(H(-1.0, -1.4), 11.6, 12.0, capPaint);
  // Fringe locks over the forehead.
  const double locks[][2] = {{9.2, 0.2}, {5.8, 1.8}, {2.2, 0.8}, {-0.8, 2.5}};
  for (const auto& l : locks) {
    double a = l[0];
    // Each lock is a triangle hanging from b = -5 to a tip near the brow.
    pen.Polygon({H(a - 2.6, -5.0), H(a + 2.4, -5.0), H(a - 0.2, -1.0 + l[1])}, hair);
  }
  // A lock falling in front of the ear (under a helmet's flap there is none).
  if (st.headwear != Headwear::Helmet) {
    Vec2 top = H(-1.6, -2.5), end = H(-0.6, st.hair == HairStyle::Bob ? 8.0 : 13.5);
    pen.Capsule(top, end, 2.7, 1.2, pen.Cylinder(c.hair, top, end, 2.7));
  }
  // The bow is skipped under a straw hat and has its own tag.
  if (st.bow && st.headwear != Headwear::Straw) {
    pen.img.SetTag(kBowTag);
    Vec2 knot = H(-6.5, -9.5);
    Paint ribbon = pen.Sphere(c.ribbon, knot, 6, 4);
    double base = std::atan2(f.y, f.x);
    pen.Ellipse(knot + f * 2.6 + d * -1.2, 3.2, 2.0, ribbon, base + 0.5);
    pen.Ellipse(knot - f * 2.6 + d * -1.6, 3.2, 2.0, ribbon, base - 0.5);
    pen.Ellipse(knot, 1.5, 1.5, pen.Sphere(c.ribbon, knot, 1.5, 1.5, 0.15));
  }
}

// Where the body's origin (the hips) lies in the frame: the lowest point of
// the body rests on the ground.
Vec2 Origin(const Skeleton& k, const PuppetStyle& style, const Pose& pose, Vec2 ground, double* lowestOut = nullptr) {
  // The lowest point is taken over the knees, ankles, toes and hands, each plus its drawing
  // radius, in body units.
  double lowest = -1e9;
  for (const auto& l : k.leg) {
    lowest = std::max({lowest, l.knee.y + 3.2, l.ankle.y + 2.6, l.toe.y + 2.2});
  }
  for (const auto& a : k.arm) lowest = std::max(lowest, a.hand.y + 2.3);
  if (lowestOut) *lowestOut = lowest;
  const double scale = style.scale > 0 ? style.scale : 1.0;
  // For example, with lowest 47.6, lift 0, scale 2 and ground y 180, the hip lands at y = 180 -
  // 95.2 = 84.8.
  return {ground.x, ground.y - (lowest + pose.lift) * scale};
}

PuppetJoints Joints(const Skeleton& k, Vec2 origin, double scale) {
  // The same mapping as Pen::P, so the joints match the drawn figure.
  auto P = [&](Vec2 body) { return origin + body * scale; };
  PuppetJoints j;
  j.hip = P(k.hip);
  j.shoulder = P(k.shoulder);
  j.neck = P(k.neck);
  j.head = P(k.head);
  for (int i = 0; i < 2; ++i) {
    j.elbow[i] = P(k.arm[i].elbow);
    j.hand[i] = P(k.arm[i].hand);
    j.knee[i] = P(k.leg[i].knee);
    j.ankle[i] = P(k.leg[i].ankle);
    j.toe[i] = P(k.leg[i].toe);
  }
  j.scale = scale;
  return j;
}


}  // namespace

void AddSkinAndFace(Palette& p, PuppetColours& c) {
  // Takes 12 consecutive entries from the free range: the 8-level skin ramp, then four single
  // entries whose first index is used directly.
  c.skin = p.AddRamp(8, {{86, 38, 34}, {176, 102, 84}, {236, 170, 140}, {255, 222, 196}, {255, 244, 232}});
  c.eyeDark = p.AddRamp(1, {{34, 16, 24}}).first;
  c.eyeWhite = p.AddRamp(1, {{255, 255, 255}}).first;
  c.mouth = p.AddRamp(1, {{206, 64, 80}}).first;
  c.blush = p.AddRamp(1, {{255, 156, 160}}).first;
}

void WalkStep(Pose& p, int step) {
  struct Stride {
    double nearThigh, nearKnee, farThigh, farKnee, nearArm, farArm;
  };
  // Frames 2 and 3 mirror frames 0 and 1 with the legs and arms swapped.
  static constexpr Stride kStrides[4] = {
      {20, 10, -16, 22, -16, 18}, {27, 4, -22, 30, -26, 26}, {-16, 22, 20, 10, 18, -16}, {-22, 30, 27, 4, 26, -26}};
  // The double modulo keeps negative steps in range: step -1 uses frame 3.
  const Stride& s = kStrides[((step % 4) + 4) % 4];
  p.lean = 4;
  // Braced assignment replaces the whole Limb, so any member not given takes its default.
  p.legNear = {s.nearThigh, s.nearKnee};
  p.legFar = {s.farThigh, s.farKnee};
  p.armNear = {s.nearArm, 14};
  p.armFar = {s.farArm, 14};
  // Alternates between 0.3 and 0.4; a negative odd step gives 0.2.
  p.hairSwing = 0.3 + (step % 2) * 0.1;
}

PuppetJoints PoseJoints(const PuppetStyle& style, const Pose& pose, Vec2 ground) {
  // Gives the same placement as DrawPuppet without drawing, so props can be positioned before the
  // figure is drawn.
  const Skeleton k = Build(pose);
  return Joints(k, Origin(k, style, pose, ground), style.scale > 0 ? style.scale : 1.0);
}

void DrawPuppet(Image& frame, const Palette& palette, const PuppetStyle& style, const Pose& pose, Vec2 ground, const Props& props) {
  const Skeleton k = Build(pose);
  double lowest = 0;
  const Vec2 origin = Origin(k, style, pose, ground, &lowest);
  const PuppetJoints joints = Joints(k, origin, style.scale > 0 ? style.scale : 1.0);
  const bool sports = style.outfit == Outfit::Sports;
  const bool shorts = style.outfit != Outfit::Dress;

  // Drawn apart from the frame so tags and outlines cover only the puppet; the result is copied on
  // at (0, 0).
  Image img(frame.width(), frame.height());
  img.EnableTags();
  Pen pen(img, palette, style, origin);
  auto prop = [&](uint16_t tag, const std::function<void(Image&, const PuppetJoints&)>& draw) {
    // Empty prop callbacks are skipped without setting their tag.
    if (!draw) return;
    img.SetTag(tag);
    draw(img, joints);
  };
  prop(kBehindProp, props.behind);
  img.SetTag(kBackHair);
  DrawBackHair(pen, k, pose, style);
  img.SetTag(kFarArm);
  // The far limbs take a bias of -0.22.
  DrawArm(pen, k.arm[1], -0.22, false);
  img.SetTag(kFarLeg);
  DrawLeg(pen, k.leg[1], -0.22);
  img.SetTag(kNearLeg);
  DrawLeg(pen, k.leg[0], 0);
  img.SetTag(kSkirt);
  if (shorts) {
    DrawShorts(pen, k);
  } else {
    // The skirt is clipped at the body's lowest point, in body units.
    DrawSkirt(pen, k, style, lowest);
  }
  img.SetTag(kNeckTag);
  // The neck runs from below the shoulders up into the head, so the head and torso drawn later
  // cover both ends.
  pen.Capsule(k.shoulder - k.up * 1, k.neck + k.headUp * 5, 2.4, 2.2, pen.Cylinder(style.colours.skin, k.neck, k.neck + k.up, 2.4, -0.15));
  img.SetTag(kTorso);
  if (sports) {
    DrawJersey(pen, k);
  } else {
    DrawTorso(pen, k);
  }
  DrawHead(pen, k, pose);
  DrawHairFront(pen, k, style);
  img.SetTag(kBowTag);
  // Headwear is drawn under the bow's tag.
  DrawHeadwear(pen, k, style);
  prop(kHeldProp, props.held);
  img.SetTag(kNearArm);
  // The near arm comes last among the body parts so it lies over the torso; it carries the mitt
  // when the style asks.
  DrawArm(pen, k.arm[0], 0, style.mitt);
  prop(kFrontProp, props.front);
  if (style.outline) OutlineTags(img, palette, 2);
  frame.Draw(img, 0, 0);
}

}  // namespace drawkit
