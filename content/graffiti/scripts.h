#pragma once
// The graffiti saver's 31 animation scripts, in the order of graffiti::ScriptId.
#include <vector>

#include "tools/scriptkit/script_builder.h"

namespace graffiti {

std::vector<scriptkit::Script> MakeScripts();

}  // namespace graffiti
