/*
 * Manages opening canvases and their LZSS-compressed ".gp0" pictures. OpeningCanvas is allocated
 * once with kOpeningCanvasSlack spare bytes after its pixels. Gp0Loader decodes pixels and palette
 * into that one buffer, so the palette lands in the slack and is copied into the canvas palette
 * once the last byte arrives. A load is begun by Start and driven by repeated Step calls, each one
 * resuming the decoder at the saved source position; LoadGp0 does a whole load in a single step.
 * EncodeGp0 builds the same plain layout and compresses it.
 */
#include "formats/gp0.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "formats/bytes.h"
#include "formats/lzss_encoder.h"
#include "formats/ovt_archive.h"

namespace formats {
namespace {

// Below this a step could stop inside one item again and again.
constexpr size_t kMinStepBytes = 64;

}  // namespace

bool OpeningCanvas::Allocate(int32_t width, int32_t height) {
  if (width <= 0 || height <= 0) return false;
  const uint64_t count = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
  // Capping the count at 32 bits keeps capacity_ within that range.
  if (count > std::numeric_limits<uint32_t>::max()) return false;
  capacity_ = static_cast<size_t>(count);
  pixels_.assign(capacity_ + kOpeningCanvasSlack, 0);
  width_ = width;
  height_ = height;
  palette.fill(0);
  return true;
}

bool OpeningCanvas::Resize(int32_t width, int32_t height) {
  if (width <= 0 || height <= 0) return false;
  // The test is against the allocated room: for example, after Allocate(640, 480), a Resize to 320
  // × 240 fits and a Resize to 800 × 600 is refused.
  if (static_cast<uint64_t>(width) * static_cast<uint64_t>(height) > capacity_) return false;
  width_ = width;
  height_ = height;
  // Only the new width × height pixels are cleared; the slack keeps its bytes.
  std::memset(pixels_.data(), 0, PixelCount());
  return true;
}

bool Gp0Loader::Start(std::span<const uint8_t> compressed, OpeningCanvas* canvas, std::string* error) {
  // The canvas is cleared first, so after a refused Start, Step returns kFailed.
  canvas_ = nullptr;
  error_.clear();
  if (compressed.size() > kOvtStagingBytes) {
    error_ = "picture of " + std::to_string(compressed.size()) + " compressed bytes, " +
             std::to_string(compressed.size() - kOvtStagingBytes) + " more than the staging buffer of " +
             std::to_string(kOvtStagingBytes);
    SetError(error, error_);
    return false;
  }
  if (canvas->PixelCount() == 0) {
    error_ = "the canvas has no size";
    SetError(error, error_);
    return false;
  }
  decoder_.Reset();
  source_ = compressed;
  position_ = 0;
  produced_ = 0;
  // The decoder must produce this many bytes: the pixels, then the palette into the slack, which
  // is 1032 bytes and so holds all 1024.
  total_ = canvas->PixelCount() + kGp0PaletteBytes;
  canvas_ = canvas;
  return true;
}

Gp0Loader::Status Gp0Loader::Step(size_t source_bytes) {
  if (!canvas_) return Status::kFailed;
  // The step reaches at least kMinStepBytes past the current position but never past the stream's
  // end. For example, position 1000 with a step of 20000 gives a limit of 21000.
  const size_t limit = std::min(source_.size(), position_ + std::max(source_bytes, kMinStepBytes));
  // The output span covers only what is still missing, so the decoder cannot write past the
  // palette's end.
  const std::span<uint8_t> out = canvas_->Buffer().subspan(produced_, total_ - produced_);
  produced_ += decoder_.Decode(source_.first(limit), &position_, out);
  if (produced_ == total_) {
    // The palette was decoded into the slack after the pixels.
    std::memcpy(canvas_->palette.data(), canvas_->pixels() + canvas_->PixelCount(), kGp0PaletteBytes);
    canvas_ = nullptr;
    return Status::kDone;
  }
  // A stream is short only when it has been offered in full and the decoder has nothing left to
  // give.
  if (limit == source_.size() && !decoder_.HasMoreOutput(source_, position_)) {
    error_ = "the picture stream ends after " + std::to_string(produced_) + " of the " + std::to_string(total_) +
             " bytes a " + std::to_string(canvas_->width()) + " x " + std::to_string(canvas_->height()) +
             " picture needs";
    // Dropping the canvas makes later Step calls return kFailed.
    canvas_ = nullptr;
    return Status::kFailed;
  }
  return Status::kMore;
}

bool LoadGp0(std::span<const uint8_t> compressed, OpeningCanvas* canvas, std::string* error) {
  Gp0Loader loader;
  if (!loader.Start(compressed, canvas, error)) return false;
  // One step over the whole stream either finishes the picture or finds it short.
  const Gp0Loader::Status status = loader.Step(compressed.size());
  if (status != Gp0Loader::Status::kDone) {
    SetError(error, status == Gp0Loader::Status::kFailed ? loader.error() : "the picture stream did not end");
  }
  return status == Gp0Loader::Status::kDone;
}

size_t Gp0DecodedLength(std::span<const uint8_t> compressed, size_t limit) {
  LzssDecoder decoder;
  // The decoded bytes are thrown away; this 64 KiB chunk is reused for each call, and only the
  // count is kept.
  std::vector<uint8_t> chunk(65536);
  size_t position = 0;
  size_t total = 0;
  while (total < limit) {
    const size_t n = decoder.Decode(compressed, &position, std::span<uint8_t>(chunk).first(std::min(chunk.size(), limit - total)));
    // A call that produces nothing means the stream is used up.
    if (n == 0) break;
    total += n;
  }
  return total;
}

bool EncodeGp0(std::span<const uint8_t> pixels, int32_t width, int32_t height,
               std::span<const uint8_t, kGp0PaletteBytes> palette, std::vector<uint8_t>* out, std::string* error) {
  if (width <= 0 || height <= 0 || static_cast<uint64_t>(width) * static_cast<uint64_t>(height) != pixels.size()) {
    SetError(error, std::to_string(pixels.size()) + " pixels do not make a " + std::to_string(width) + " x " +
                        std::to_string(height) + " picture");
    return false;
  }
  // The plain layout matches what the loader expects: pixels, then the palette right after them.
  std::vector<uint8_t> plain(pixels.begin(), pixels.end());
  plain.insert(plain.end(), palette.begin(), palette.end());
  std::vector<uint8_t> packed = lzss::Encode(plain);
  // The limit is the same staging size that Gp0Loader::Start checks when it reads the picture
  // back.
  if (packed.size() > kOvtStagingBytes) {
    SetError(error, "the compressed picture has " + std::to_string(packed.size()) + " bytes, " +
                        std::to_string(packed.size() - kOvtStagingBytes) + " more than the player's buffer of " +
                        std::to_string(kOvtStagingBytes));
    return false;
  }
  *out = std::move(packed);
  return true;
}

}  // namespace formats
