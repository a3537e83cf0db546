#pragma once
// What the content generators share: reporting why a generator stops, and
// writing a drawn picture as a GP8 file with the palette.
#include <iostream>
#include <string>

#include "tools/contentkit/content_writer.h"

namespace content {

// Prints "program: why" and gives the exit status of a failed generation.
inline int Fail(const std::string& program, const std::string& why) {
  std::cerr << program << ": " << why << "\n";
  return 1;
}

using contentkit::WritePicture;

}  // namespace content
