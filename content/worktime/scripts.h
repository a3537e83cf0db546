#pragma once
// The worktime saver's 40 animation scripts, in the order of worktime::ScriptId.
#include <vector>

#include "tools/scriptkit/script_builder.h"

namespace worktime {

std::vector<scriptkit::Script> MakeScripts();

}  // namespace worktime
