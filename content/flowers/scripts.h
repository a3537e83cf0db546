#pragma once
// The flowers saver's 22 animation scripts, in the order of flowers::ScriptId.
#include <vector>

#include "tools/scriptkit/script_builder.h"

namespace flowers {

std::vector<scriptkit::Script> MakeScripts();

}  // namespace flowers
