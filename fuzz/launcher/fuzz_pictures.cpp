// Pictures decoded onto a page: the first byte picks GP8 or a Windows
// bitmap and one of the pages (a small one, a large one, one without memory),
// the rest is the file.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "launcher/pages.h"
#include "launcher/pictures.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static launcher::Pages pages;
  static formats::LzssDecoder decoder;
  constexpr uint32_t kPages[] = {4, 0, 5, 3};
  launcher::Page& page = pages[kPages[(data[0] >> 1) & 3]];
  const std::span<const uint8_t> file(data + 1, size - 1);
  launcher::PictureInfo info;
  std::string error;
  if (data[0] & 1) {
    launcher::DrawGp8(file, page, decoder, &info, &error);
  } else {
    launcher::DrawBitmap(file, page, &info, &error);
  }
  return 0;
}
