#pragma once
// The skill saver's animation scripts, in the order of skill::ScriptId.
#include <vector>

#include "tools/scriptkit/script_builder.h"

namespace skill {

std::vector<scriptkit::Script> MakeScripts();

}  // namespace skill
