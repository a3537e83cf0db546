#pragma once
// Stops on positions. An actor moves by whole steps (8 pixels a walk frame,
// 16 a fall) that need not divide the distance to where it should stop; a
// test for equality would then never hold and the actor would walk on for
// good. Every rule "go until x is S" is therefore "until x has reached or
// passed S", and the actor is then put on S exactly.
#include <cstdint>

namespace saverhost {

// `direction` > 0 while the value grows towards `stop`, < 0 while it
// shrinks, 0 when it does not move (then only equality counts). True once
// the value has reached or passed the stop; the value is then set to it.
constexpr bool Arrive(int32_t& value, int32_t stop, int direction) {
  const bool arrived = direction > 0 ? value >= stop : direction < 0 ? value <= stop : value == stop;
  if (arrived) value = stop;
  return arrived;
}

// The direction from `from` towards `to`: +1, -1 or 0.
constexpr int Towards(int32_t from, int32_t to) { return from < to ? 1 : from > to ? -1 : 0; }

}  // namespace saverhost
