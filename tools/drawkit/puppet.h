#pragma once
// A parametric figure of a young woman, seen from the side and a little from
// the front, facing left: long or tied-up hair with a bow, a face with big
// eyes, a dress with a collar and a flared skirt (or sportswear: a jersey and
// shorts, a headband, cap or helmet, a fielder's mitt), bare arms and legs,
// socks and shoes. The pose is a set of joint angles; the style gives the
// colours (ramps of the palette), the hair style and the clothes. Things she
// holds are drawn between her body and her near arm. Mirror the frame for a
// figure that faces right.
#include <cstdint>
#include <functional>

#include "tools/drawkit/image.h"
#include "tools/drawkit/palette.h"
#include "tools/drawkit/shapes.h"

namespace drawkit {

struct PuppetColours {
  Ramp skin, hair, dress, trim, ribbon, shoes, iris;
  Ramp shorts, hat, glove;  // sportswear and hats; shorts and hat fall back to dress and ribbon
  uint8_t eyeDark = 0;   // lashes, pupils
  uint8_t eyeWhite = 0;
  uint8_t mouth = 0;
  uint8_t blush = 0;
};

// The skin every figure of the collection shares, and the inks of a face
// (lashes and pupils, eye whites, mouth, blush), added to a palette.
void AddSkinAndFace(Palette& palette, PuppetColours& colours);

enum class HairStyle { Long, Ponytail, Bob };
// Sports: a jersey (trim at the neck and a band across the chest) and shorts.
// Running: a T-shirt with a band across the chest, the same shorts, short
// socks and trainers with white soles.
enum class Outfit { Dress, Sports, Running };
// Straw: a wide-brimmed straw hat with a ribbon band, drawn instead of the bow
// (only with a hat colour).
enum class Headwear { None, Headband, Cap, Helmet, Straw };
enum class Eyes { Open, Closed, Happy, Wide };
enum class Mouth { Smile, Open, Small };

// Angles in degrees. An upper limb's angle is measured from straight down,
// positive towards the front (where the face looks); the lower limb's angle
// is relative to the upper one (elbows bend forward, knees backward, both
// positive). Arms turn with the torso; legs do not.
struct Limb {
  double upper = 0;
  double lower = 0;
  double foot = 90;  // legs: the foot's angle to the shin (90 flat on the floor, 0 pointed along it)
};

struct Pose {
  double lean = 0;      // torso, forwards
  double headTilt = 0;  // nod forwards (negative: look up)
  Limb armNear{6, 10}, armFar{4, 10};
  Limb legNear{2, 0}, legFar{-2, 0};
  Eyes eyes = Eyes::Open;
  Mouth mouth = Mouth::Smile;
  double hairSwing = 0;  // long hair blown backwards (positive) or forwards
  double lift = 0;       // pixels above the ground (a jump)
};

struct PuppetStyle {
  PuppetColours colours;
  HairStyle hair = HairStyle::Long;
  double scale = 1.0;        // 1: about 112 pixels from soles to the top of the hair
  double hairLength = 1.0;   // long hair: 1 reaches the waist
  double skirtLength = 1.0;  // 1: to the knees
  double skirtFlare = 1.0;
  bool bow = true;
  bool outline = true;       // darken each part's edge over what lies behind it
  Outfit outfit = Outfit::Dress;
  bool sleeves = true;       // sportswear: short sleeves, else a sleeveless jersey
  double socks = 0.62;       // where the socks begin, from the knee (0) to the ankle (1)
  Headwear headwear = Headwear::None;
  bool mitt = false;         // a fielder's mitt on the near hand
};

// The same figure seen from the front (walking towards the viewer, or
// standing facing it), one that can turn and tilt its head and swing its
// hair (DrawFrontFigure draws it from behind as well, without those). "Left"
// and "right" are the picture's. An arm's upper
// angle is measured from straight down, positive away from the body
// (sideways and up); the lower angle bends the elbow towards the middle.
struct FacingPose {
  Limb armLeft{8, 0}, armRight{8, 0};
  double step = 0;   // walking: > 0 the right leg lifted forwards, < 0 the left; 0 both down
  double look = 0;   // -1 the face turned to the left .. 1 to the right
  double tilt = 0;   // head tilted, degrees, positive towards the right
  Eyes eyes = Eyes::Open;
  Mouth mouth = Mouth::Smile;
  double hairSwing = 0;  // long hair blown to the right (positive) or left
  double lift = 0;       // pixels above the ground
};

// Draws the front view so that its lowest point rests on ground.y (less the
// lift), centred on ground.x.
void DrawPuppetFront(Image& frame, const Palette& palette, const PuppetStyle& style, const FacingPose& pose, Vec2 ground);

// The legs, arms and hair of step 0 .. 3 of a walk (the rest of the pose is kept).
void WalkStep(Pose& pose, int step);

// Where the parts of a posed figure land in the frame (before any mirroring):
// for things held in a hand or worn.
struct PuppetJoints {
  Vec2 hip, shoulder, neck, head;
  Vec2 elbow[2], hand[2];  // 0 near, 1 far
  Vec2 knee[2], ankle[2], toe[2];
  double scale = 1;
};

// What the figure holds or carries, drawn into her layer (so it is outlined
// with her): `behind` before anything else, `held` after the body and the far
// arm but before the near arm (so the near hand closes over it), `front`
// after everything.
struct Props {
  std::function<void(Image& layer, const PuppetJoints&)> behind, held, front;
};

// The joints of the figure DrawPuppet would draw with these arguments.
PuppetJoints PoseJoints(const PuppetStyle& style, const Pose& pose, Vec2 ground);
// The same for the front view: near (0) is the picture's right side, far (1)
// its left; the toes are at the ankles.
PuppetJoints FrontJoints(const PuppetStyle& style, const FacingPose& pose, Vec2 ground);

// Draws the figure so that its lowest point rests on ground.y (less the
// pose's lift) and its hips stand above ground.x.
void DrawPuppet(Image& frame, const Palette& palette, const PuppetStyle& style, const Pose& pose, Vec2 ground,
                const Props& props = {});

}  // namespace drawkit
