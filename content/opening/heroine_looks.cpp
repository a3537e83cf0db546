// The heroines' looks: thirteen girls, each with her own hair (colour, style,
// length), dress, height and ribbon, all in the colours 104–255 of the
// shared palette; the skin, faces, shoes and eyes are the same for all.
#include "content/opening/heroines.h"

namespace opening_art {
namespace {

using drawkit::HairStyle;
using drawkit::Headwear;
using drawkit::Rgb;

// One heroine's settings: three colour stops each for hair and dress, which Make spreads into
// ramps, and sizes copied unchanged into her puppet style.
struct Look {
  const char* name;
  Rgb hair[3], dress[3];
  HairStyle style;
  double hairLength, skirt, flare, scale;
  // Must stay 0, 1 or 2, because Make uses it to index its array of three ribbon ramps.
  int ribbon;  // 0 red, 1 yellow, 2 blue
  bool bow;
  Headwear hat;
};

// Entry k becomes looks[k] in Make, so the rows follow the order of the heroine numbers; scales
// run from 2.3 to 3.1, and only one row wears a hat (Straw).
const Look kLooks[kHeroines] = {
    {"doliva", {{60, 30, 14}, {136, 78, 36}, {214, 150, 90}}, {{150, 40, 70}, {226, 96, 130}, {255, 196, 214}}, HairStyle::Long, 1.1, 1.0, 1.1, 2.95, 1, true, Headwear::None},
    {"neza", {{16, 16, 30}, {48, 46, 80}, {110, 106, 160}}, {{20, 60, 130}, {70, 130, 220}, {180, 214, 255}}, HairStyle::Ponytail, 1.0, 0.9, 1.0, 2.8, 0, true, Headwear::None},
    {"pulka", {{150, 100, 10}, {236, 190, 60}, {255, 244, 170}}, {{30, 100, 50}, {80, 176, 96}, {186, 240, 190}}, HairStyle::Bob, 1.0, 1.0, 1.2, 2.7, 0, true, Headwear::None},
    {"yubo", {{100, 22, 12}, {190, 66, 34}, {252, 150, 100}}, {{50, 50, 64}, {110, 110, 134}, {200, 200, 220}}, HairStyle::Ponytail, 1.2, 0.8, 0.9, 3.05, 2, false, Headwear::None},
    {"casuri", {{150, 70, 110}, {236, 140, 186}, {255, 216, 234}}, {{60, 40, 120}, {120, 96, 200}, {210, 196, 255}}, HairStyle::Long, 1.3, 1.0, 1.0, 2.85, 1, true, Headwear::None},
    {"sevra", {{26, 22, 22}, {72, 56, 50}, {150, 120, 110}}, {{130, 60, 0}, {234, 132, 40}, {255, 214, 150}}, HairStyle::Bob, 1.0, 0.85, 1.1, 2.75, 2, false, Headwear::Straw},
    {"quenda", {{168, 170, 190}, {216, 218, 232}, {255, 255, 255}}, {{110, 14, 60}, {206, 56, 134}, {255, 176, 214}}, HairStyle::Long, 1.0, 1.1, 1.0, 3.0, 2, true, Headwear::None},
    {"sorvik", {{80, 50, 126}, {150, 112, 206}, {224, 206, 255}}, {{10, 84, 96}, {40, 166, 176}, {164, 242, 242}}, HairStyle::Ponytail, 0.9, 0.9, 1.0, 2.8, 1, true, Headwear::None},
    {"besoli", {{104, 54, 20}, {194, 116, 54}, {250, 194, 126}}, {{24, 24, 40}, {70, 74, 110}, {170, 176, 214}}, HairStyle::Bob, 1.0, 1.1, 0.9, 2.95, 0, false, Headwear::None},
    {"wenu", {{12, 64, 62}, {40, 136, 124}, {144, 226, 206}}, {{130, 20, 20}, {206, 62, 50}, {255, 176, 146}}, HairStyle::Long, 0.9, 0.9, 1.2, 3.1, 1, false, Headwear::None},
    {"eo", {{204, 94, 20}, {252, 164, 62}, {255, 232, 172}}, {{24, 70, 24}, {84, 148, 54}, {204, 242, 154}}, HairStyle::Ponytail, 1.1, 1.0, 1.0, 2.85, 2, true, Headwear::None},
    {"tazeli", {{40, 22, 12}, {102, 62, 32}, {174, 124, 84}}, {{96, 64, 116}, {174, 134, 206}, {242, 224, 255}}, HairStyle::Long, 0.8, 1.1, 1.1, 2.9, 0, true, Headwear::None},
    {"kuvo", {{18, 24, 66}, {44, 66, 146}, {116, 146, 226}}, {{150, 110, 60}, {224, 192, 132}, {255, 250, 224}}, HairStyle::Bob, 1.0, 0.95, 1.2, 2.3, 1, true, Headwear::None},
};

// Builds the figures' palette and looks in one pass: colours common to all go into one
// PuppetColours first, then the ribbon and dog ramps, then each heroine's own hair and dress
// ramps.
HeroineColours Make() {
  HeroineColours c;
  drawkit::Palette& p = c.palette;
  drawkit::PuppetColours shared;
  // Fills the skin and face colours of shared; the dog below reuses two of them, eyeDark and
  // mouth.
  drawkit::AddSkinAndFace(p, shared);
  shared.trim = p.AddRamp(3, {{170, 172, 186}, {232, 234, 242}, {255, 255, 255}});
  shared.shoes = p.AddRamp(3, {{44, 20, 14}, {120, 64, 36}, {196, 130, 90}});
  shared.iris = p.AddRamp(3, {{30, 24, 60}, {90, 70, 150}, {170, 150, 230}});
  shared.hat = p.AddRamp(3, {{170, 130, 60}, {230, 200, 120}, {255, 240, 190}});
  // Three ribbon ramps, shared by whichever heroines' ribbon index names them, rather than one
  // ramp per heroine.
  const drawkit::Ramp ribbons[3] = {p.AddRamp(3, {{130, 14, 36}, {226, 50, 76}, {255, 170, 186}}),
                                    p.AddRamp(3, {{150, 96, 0}, {250, 204, 44}, {255, 248, 176}}),
                                    p.AddRamp(3, {{24, 44, 120}, {66, 126, 234}, {176, 212, 255}})};
  c.dog.fur = p.AddRamp(3, {{150, 110, 70}, {214, 176, 128}, {250, 236, 210}});
  c.dog.patch = p.AddRamp(2, {{70, 44, 30}, {130, 90, 60}});
  c.dog.dark = shared.eyeDark;
  c.dog.tongue = shared.mouth;
  // The collar takes the middle shade of the red ribbon ramp.
  c.dog.collar = ribbons[0].At(1);
  // The top entry of the trim ramp, whose last stop is pure white; the heroine pictures use it for
  // their panel frames.
  c.white = shared.trim.At(2);
  for (int k = 0; k < kHeroines; ++k) {
    const Look& l = kLooks[k];
    HeroineLook& h = c.looks[static_cast<size_t>(k)];
    h.name = l.name;
    // Copy every shared colour first, then overwrite hair, dress and ribbon, so skin, face, trim,
    // shoes, iris and hat stay alike for all.
    h.style.colours = shared;
    // Three stops spread over four entries, so hair and dress add eight palette entries per
    // heroine.
    h.style.colours.hair = p.AddRamp(4, {l.hair[0], l.hair[1], l.hair[2]});
    h.style.colours.dress = p.AddRamp(4, {l.dress[0], l.dress[1], l.dress[2]});
    h.style.colours.ribbon = ribbons[l.ribbon];
    h.style.hair = l.style;
    h.style.hairLength = l.hairLength;
    h.style.skirtLength = l.skirt;
    h.style.skirtFlare = l.flare;
    h.style.scale = l.scale;
    h.style.bow = l.bow;
    h.style.headwear = l.hat;
  }
  return c;
}

}  // namespace

// Function-local static: Make runs once, on the first call, and every caller then reads the same
// object, so the background, sheets and pictures agree on the figures' colours.
const HeroineColours& TheHeroineColours() {
  static const HeroineColours c = Make();
  return c;
}

}  // namespace opening_art
