#pragma once
// The running saver's animation scripts, in the order of running::ScriptId.
#include <vector>

#include "tools/scriptkit/script_builder.h"

namespace running {

std::vector<scriptkit::Script> MakeScripts();

}  // namespace running
