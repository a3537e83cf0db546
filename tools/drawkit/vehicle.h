#pragma once
// Road vehicles seen from the side, facing right (mirror the picture for the
// other way): a body shape by kind, shaded paint with its beltline and doors,
// windows that catch the sky, lights, bumpers, and wheels whose spokes turn
// so that two frames make them roll.
#include <cstdint>

#include "tools/drawkit/image.h"
#include "tools/drawkit/palette.h"
#include "tools/drawkit/shapes.h"

namespace drawkit {

enum class CarBody { Sedan, Hatchback, Wagon, Coupe, Convertible, Kei, Minivan, Van, Pickup, Truck, Bus };

struct CarStyle {
  CarBody body = CarBody::Sedan;
  Ramp paint;          // the body
  Ramp trim;           // a second colour: the lower body, a roof sign, a stripe (invalid: none)
  Ramp glass, chrome, tyre;
  uint8_t headlight = 0, taillight = 0;
  uint8_t shadow = 0;  // on the ground under the car (0: none)
  double length = 200;  // bumper to bumper, pixels
  double height = 70;   // ground to roof
  bool roofSign = false;   // a taxi's sign, in the trim colour
  bool lightBar = false;   // a police car's lights, in the trim colour and the taillight's
  bool stripe = false;     // a stripe along the side, in the trim colour
};

// The car with its rear bumper at rear.x and its wheels on the ground at
// rear.y. `turn` (0 .. 1) turns the wheels through the angle between two spokes.
void DrawCar(Image& img, const CarStyle& style, Vec2 rear, double turn);

// Where the car's wheels touch the ground, from the rear (x of the centres).
int WheelCount(CarBody body);
double WheelAt(CarBody body, int wheel);   // 0 .. 1 along the length
double WheelRadius(const CarStyle& style);

}  // namespace drawkit
