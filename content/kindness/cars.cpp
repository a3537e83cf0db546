// The fifteen cars, by kind.
#include <array>

#include "content/kindness/art.h"
#include "content/kindness/kindness_content.h"

namespace kindness::art {
namespace {

using drawkit::CarBody;
using drawkit::Rgb;

// One car kind: its body, a dark, middle and light paint, its length and height, and an optional
// extra (taxi sign, police light bar or stripe). The two trim colours are only used when the extra
// is not None.
struct Kind {
  CarBody body;
  std::array<Rgb, 3> paint;  // dark, middle, light
  double length, height;
  enum Extra { None, Taxi, Police, Stripe } extra = None;
  std::array<Rgb, 2> trim{};
};

// By kind: the fast ones (speed 8) are the low, sporty cars and the police
// car; the slow ones (5) the bus and the lorry.
const std::array<Kind, kCarKinds> kKinds = {{
    {CarBody::Coupe, {{{90, 0, 10}, {220, 30, 40}, {255, 150, 140}}}, 205, 58},
    {CarBody::Sedan, {{{10, 24, 80}, {40, 80, 180}, {160, 190, 250}}}, 212, 69},
    {CarBody::Hatchback, {{{110, 110, 118}, {220, 222, 228}, {255, 255, 255}}}, 190, 69},
    {CarBody::Wagon, {{{10, 50, 24}, {40, 130, 70}, {160, 220, 170}}}, 216, 69},
    {CarBody::Sedan, {{{150, 100, 0}, {240, 190, 30}, {255, 240, 160}}}, 212, 69, Kind::Taxi, {{{20, 20, 24}, {70, 70, 80}}}},
    {CarBody::Convertible, {{{140, 90, 0}, {250, 200, 40}, {255, 250, 190}}}, 205, 56},
    {CarBody::Minivan, {{{90, 94, 104}, {170, 176, 188}, {240, 244, 250}}}, 212, 84},
    {CarBody::Kei, {{{30, 90, 120}, {90, 180, 220}, {200, 240, 255}}}, 162, 76},
    {CarBody::Sedan, {{{140, 140, 148}, {236, 236, 240}, {255, 255, 255}}}, 212, 69, Kind::Police, {{{12, 12, 16}, {50, 50, 60}}}},
    {CarBody::Coupe, {{{10, 10, 14}, {50, 50, 60}, {150, 150, 170}}}, 205, 58},
    {CarBody::Bus, {{{20, 80, 40}, {60, 160, 80}, {190, 240, 190}}}, 226, 108, Kind::Stripe, {{{200, 190, 150}, {250, 244, 220}}}},
    {CarBody::Van, {{{120, 124, 130}, {228, 230, 234}, {255, 255, 255}}}, 216, 91, Kind::Stripe, {{{20, 80, 170}, {90, 150, 240}}}},
    {CarBody::Pickup, {{{130, 50, 0}, {230, 110, 20}, {255, 200, 140}}}, 216, 71},
    {CarBody::Coupe, {{{90, 94, 104}, {176, 182, 196}, {245, 248, 252}}}, 205, 58},
    {CarBody::Truck, {{{10, 40, 100}, {40, 90, 190}, {160, 200, 250}}}, 226, 104},
}};

}  // namespace

void AddCarColours(Colours& c) {
  for (int k = 0; k < kCarKinds; ++k) {
    const Kind& d = kKinds[k];
    // Each kind spreads its three paint colours over 5 palette entries. MakeColours calls this
    // after the shared car colours and before the zebra, so the order of kinds here fixes where
    // each ramp lands in the palette.
    c.carPaint[k] = c.palette.AddRamp(5, {d.paint[0], d.paint[1], d.paint[2]});
    // Only kinds with an extra take a 3-entry trim ramp. The others keep a default-built Ramp in
    // carTrim, which Car still copies into the style.
    if (d.extra != Kind::None) c.carTrim[k] = c.palette.AddRamp(3, {d.trim[0], d.trim[1]});
  }
}

drawkit::Image Car(int kind, int frame) {
  const Colours& c = TheColours();
  // `kind` indexes the table unchecked, so it must lie in 0 .. kCarKinds-1.
  const Kind& d = kKinds[kind];
  drawkit::CarStyle s = c.car;
  s.body = d.body;
  s.paint = c.carPaint[kind];
  s.trim = c.carTrim[kind];
  s.length = d.length;
  s.height = d.height;
  s.roofSign = d.extra == Kind::Taxi;
  s.lightBar = d.extra == Kind::Police;
  s.stripe = d.extra == Kind::Stripe;
  drawkit::Image img(kCarWidth, kCarHeight);
  // The car is centred across the frame: a 205-long coupe starts at (232 - 205) / 2 = 13.5.
  // `frame` 0 or 1 becomes a wheel phase of 0 or 0.5.
  drawkit::DrawCar(img, s, {(kCarWidth - d.length) / 2.0, 136}, frame * 0.5);
  return img;
}

}  // namespace kindness::art
