#pragma once
// The nothrow saver's 37 animation scripts, in the order of nothrow::ScriptId.
#include <vector>

#include "tools/scriptkit/script_builder.h"

namespace nothrow {

std::vector<scriptkit::Script> MakeScripts();

}  // namespace nothrow
