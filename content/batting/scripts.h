#pragma once
// The batting saver's animation scripts, in the order of batting::ScriptId.
#include <vector>

#include "tools/scriptkit/script_builder.h"

namespace batting {

std::vector<scriptkit::Script> MakeScripts();

}  // namespace batting
