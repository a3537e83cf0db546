#pragma once
// UTF-8 text and the code points it holds, for the pictures the back ends
// draw with the font service.
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// The code points of a line of text: stray or cut-off bytes and control
// characters (a pasted line break, a tab) are left out.
std::vector<uint32_t> DecodeUtf8(const std::string& s);
std::string EncodeUtf8(const std::vector<uint32_t>& cps);

}  // namespace platform
