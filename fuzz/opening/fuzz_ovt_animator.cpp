// Any bytes as a figure's ".a" file, run by the player's animator for a few
// hundred frames over a sheet and a canvas of sizes taken from the input,
// with tracks started and asked to stop along the way: nothing is written
// outside the canvas's pixels, and every running track stays within its script.
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>

#include "opening/animator.h"

namespace {

constexpr uint8_t kGuard = 0xA5;

bool Make(formats::OpeningCanvas& canvas, int32_t width, int32_t height, uint8_t fill) {
  if (!canvas.Allocate(width, height)) return false;
  const std::span<uint8_t> buffer = canvas.Buffer();
  std::memset(buffer.data(), fill, canvas.PixelCount());
  std::memset(buffer.data() + canvas.PixelCount(), kGuard, buffer.size() - canvas.PixelCount());
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 6) return 0;
  formats::OpeningCanvas sheet, canvas;
  if (!Make(sheet, 1 + data[0] % 96, 1 + data[1] % 96, 7) || !Make(canvas, 1 + data[2] % 96, 1 + data[3] % 96, 0))
    std::abort();
  const uint8_t starts = data[4], stops = data[5];
  opening::OvtAnimator animator;
  std::string error;
  if (!animator.Load(std::span(data + 6, size - 6), &error)) {
    if (error.empty()) std::abort();
    return 0;
  }
  animator.Point(&canvas, &sheet);
  animator.baseX = static_cast<int8_t>(data[0]);
  animator.baseY = static_cast<int8_t>(data[1]);
  for (int k = 0; k < 10; ++k)
    if (starts & (1u << (k % 8))) animator.StartTrack(k);
  for (int frame = 0; frame < 300; ++frame) {
    if (frame == 100)
      for (int k = 0; k < 10; ++k)
        if (stops & (1u << (k % 8))) animator.RequestTrackStop(k);
    animator.Step();
    for (int k = 0; k < 10; ++k) {
      const opening::TrackState& t = animator.track(k);
      if (t.state != opening::TrackState::kStopped && t.position > animator.script(k).size()) std::abort();
    }
  }
  // The sheet is only read; the canvas is written within its pixels.
  const std::span<uint8_t> sheetBytes = sheet.Buffer(), canvasBytes = canvas.Buffer();
  for (size_t i = 0; i < sheet.PixelCount(); ++i)
    if (sheetBytes[i] != 7) std::abort();
  for (size_t i = sheet.PixelCount(); i < sheetBytes.size(); ++i)
    if (sheetBytes[i] != kGuard) std::abort();
  for (size_t i = canvas.PixelCount(); i < canvasBytes.size(); ++i)
    if (canvasBytes[i] != kGuard) std::abort();
  for (size_t i = 0; i < canvas.PixelCount(); ++i)
    if (canvasBytes[i] != 0 && canvasBytes[i] != 7) std::abort();
  return 0;
}
