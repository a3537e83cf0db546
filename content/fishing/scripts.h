#pragma once
// The fishing saver's animation scripts (engine A), in the order of
// fishing::ScriptId, and the one-frame loops of the frames shown on their own.
#include <vector>

#include "tools/scriptkit/script_builder.h"

namespace fishing {

std::vector<scriptkit::Script> MakeScripts();
// One script for each pattern: a loop showing it, or no items for a frame
// that is never shown on its own.
std::vector<scriptkit::Script> MakeStills();

}  // namespace fishing
