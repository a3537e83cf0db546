#pragma once
#include <vector>

#include "tools/scriptkit/script_builder.h"

namespace bowling {

// Every script of the saver, in ScriptId order.
std::vector<scriptkit::Script> MakeScripts();

}  // namespace bowling
