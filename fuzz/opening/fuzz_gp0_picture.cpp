// Any bytes as a ".gp0" picture of a size taken from the input, loaded in
// steps: either it fails and leaves the palette alone, or the palette is the
// stream's bytes after the pixels; nothing is written past the palette's room.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "formats/gp0.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const int32_t width = 1 + data[0] % 64, height = 1 + data[1] % 64;
  const size_t step = 1 + data[2] * 16u;
  const std::span<const uint8_t> stream(data + 3, size - 3);
  formats::OpeningCanvas canvas;
  if (!canvas.Allocate(width, height)) std::abort();
  canvas.palette.fill(0x5A);
  const std::span<uint8_t> buffer = canvas.Buffer();
  std::memset(buffer.data() + canvas.PixelCount() + formats::kGp0PaletteBytes, 0xC3, formats::kOpeningCanvasSlack - formats::kGp0PaletteBytes);
  formats::Gp0Loader loader;
  if (!loader.Start(stream, &canvas, nullptr)) return 0;
  formats::Gp0Loader::Status status;
  size_t steps = 0;
  while ((status = loader.Step(step)) == formats::Gp0Loader::Status::kMore) {
    if (++steps > stream.size() + 1) std::abort();  // every step must make progress
  }
  const size_t needed = canvas.PixelCount() + formats::kGp0PaletteBytes;
  if (status == formats::Gp0Loader::Status::kDone) {
    if (loader.produced() != needed) std::abort();
    if (std::memcmp(canvas.palette.data(), buffer.data() + canvas.PixelCount(), formats::kGp0PaletteBytes) != 0) std::abort();
  } else {
    if (loader.produced() >= needed || loader.error().empty()) std::abort();
    for (uint8_t b : canvas.palette) {
      if (b != 0x5A) std::abort();
    }
  }
  for (size_t i = needed; i < buffer.size(); ++i) {
    if (buffer[i] != 0xC3) std::abort();
  }
  return 0;
}
