#pragma once
// The kindness saver's animation scripts (engine A), in the order of
// kindness::ScriptId, and the cars' scripts, two a kind (right, left).
#include <vector>

#include "tools/scriptkit/script_builder.h"

namespace kindness {

std::vector<scriptkit::Script> MakeScripts();
std::vector<scriptkit::Script> MakeCarScripts();

}  // namespace kindness
