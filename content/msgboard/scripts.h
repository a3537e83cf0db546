#pragma once
// The message-board saver's 184 animation scripts (16-bit word items): the
// fourteen of each carrier, then the timer and the preview's loop.
#include <vector>

#include "tools/scriptkit/script_builder.h"

namespace msgboard {

std::vector<scriptkit::Script> MakeScripts();
// The preview's patterns in the order the preview script draws them.
std::vector<int> PreviewDrawings();

}  // namespace msgboard
