// The message-board saver's text as the settings file may hold it: any
// bytes, walked character by character as the figures take them (at most
// 13, never past the end) and drawn on the signs, which get only ink and
// face and nothing outside their squares.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <vector>

#include "content/msgboard/msgboard_content.h"
#include "scenes/msgboard/message.h"

namespace {

struct Sheet {
  std::vector<uint8_t> bits = std::vector<uint8_t>(static_cast<size_t>(msgboard::kCanvasWidth) * msgboard::kCanvasHeight, 7);
  formats::Canvas canvas{bits.data(), static_cast<uint16_t>(msgboard::kCanvasWidth), static_cast<uint16_t>(msgboard::kCanvasHeight)};
};

platform::Font* SignFont() {
  static std::unique_ptr<platform::Font> font = [] {
    auto f = platform::FontService().Open(msgboard::DefaultFontName());
    if (f && !f->SetCellSize(msgboard::kSignSize)) f.reset();
    return f;
  }();
  return font.get();
}

// The signs hold ink and face only; the rest of the sheet is untouched.
// The harness's own check of its own sheet, left out of the coverage the
// fuzzer steers by and of the sanitizers (a comparison a pixel would cost
// more than the code under test).
__attribute__((no_sanitize("coverage", "address", "undefined"))) bool SignsAreInkAndFace(const formats::Canvas& canvas, int count) {
  bool bad = false;
  for (int k = 0; k < count; ++k)
    for (const auto& [column, top] : {std::pair{msgboard::kSignColumnA, msgboard::kSignYA}, std::pair{msgboard::kSignColumnB, msgboard::kSignYB}})
      for (int y = 0; y < msgboard::kSignSize; ++y) {
        const uint8_t* row = formats::PixelAddress(canvas, column * msgboard::kFrameWidth + msgboard::kSignX, k * msgboard::kFrameHeight + top + y);
        for (int x = 0; x < msgboard::kSignSize; ++x) bad |= (row[x] != msgboard::kSignInk) & (row[x] != msgboard::kSignFace);
      }
  return !bad && *formats::PixelAddress(canvas, 0, 0) == 7 && *formats::PixelAddress(canvas, 1031, 72) == 7;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // What is read of MESSAGE: at most 255 bytes.
  std::string_view text(reinterpret_cast<const char*>(data), std::min(size, msgboard::kMessageBytes));
  static Sheet sheet;
  const int count = std::min(msgboard::CharacterCount(text), msgboard::kMaxCharacters);
  size_t cursor = 0;
  for (int k = 0; k < count; ++k) {
    const size_t len = msgboard::CharacterLength(text, cursor);
    if (len == 0 || len > 2 || cursor + len > text.size()) std::abort();
    msgboard::WriteSign(SignFont(), text.substr(cursor, len), sheet.canvas, k);
    cursor += len;
  }
  if (count < msgboard::kMaxCharacters && cursor != text.size()) std::abort();
  if (!SignsAreInkAndFace(sheet.canvas, count)) std::abort();
  // What the dialog would store of it, read as UTF-8.
  if (auto stored = msgboard::TextToStore(std::string(text))) {
    if (stored->empty() || msgboard::CharacterCount(*stored) > msgboard::kMaxCharacters) std::abort();
  }
  return 0;
}
