/*
 * Runs subcommand 3 and the per-tick interpreter for the ten sprite slots. Command changes slot
 * states or loads a program's start, and Tick advances each running slot one byte through Step,
 * which hands frame bytes to DrawFrame and palette bytes to SetPaletteBlock. Every read of
 * animation data goes through Bytes, which adds the offset in 32-bit system variable
 * kSysAnimationOffset and reports bytes outside script memory through Fail.
 */
#include "launcher/sprites.h"

#include <string>

namespace launcher {

SpriteAnimator::SpriteAnimator(Screen& screen, DisplayState& display, Variables& variables, ScriptMemory& memory,
                               FatalReporter& fatal, std::function<bool()> wait)
    : screen_(screen), display_(display), vars_(variables), memory_(memory), fatal_(fatal), wait_(std::move(wait)) {}

bool SpriteAnimator::Fail(const std::string& text) {
  // Every slot is stopped before the report, so no slot keeps stepping after an error.
  for (Slot& s : slots_) s.state = kStopped;
  fatal_.ReportFatal(kCaptionScriptError, text);
  return false;
}

const uint8_t* SpriteAnimator::Bytes(uint32_t at, uint32_t length, const char* what) {
  // The sum and the end test are done in 64 bits, so a large offset plus `at` or `length` cannot
  // wrap around to a small in-range value.
  const uint64_t from = uint64_t{vars_.Sys32(kSysAnimationOffset)} + at;
  const std::span<uint8_t> bytes = memory_.bytes();
  if (from + length <= bytes.size()) return bytes.data() + from;
  Fail(FormatText("アニメーションデータの%s (オフセット 0x%llX から %u バイト) がスクリプトメモリの外です。", what,
              static_cast<unsigned long long>(from), length));
  return nullptr;
}

bool SpriteAnimator::Command(const ScriptArguments& args) {
  const uint32_t mode = args.Number(0), n = args.Number(1);
  // Modes 5 and 6 act on every slot and ignore n; modes above 6 do nothing.
  const bool needsSlot = mode <= 4;
  if (needsSlot && n >= kSlots) return Fail(FormatText("スプライトのスロット番号 %u は 0-%u の範囲外です。", n, kSlots - 1));
  switch (mode) {
    case 0: {
      // The table entry of program n is at 1 + 2n; for example, n = 3 reads bytes 7 and 8. The
      // slot restarts stopped, at the program's first byte, with no delay or loop counts.
      const uint8_t* entry = Bytes(1 + 2 * n, 2, "プログラム表");
      if (!entry) return false;
      slots_[n] = Slot{kStopped, 0, LoadLe(entry, 2), 0, 0, 0, 0, 0};
      return true;
    }
    case 1: slots_[n].state = kLooping; return true;
    case 2: slots_[n].state = kToStop; return true;
    case 3: slots_[n].state = kStopped; return true;
    case 4:
      slots_[n].state = kToEnd;
      // The script blocks here until the program reaches byte 4 or 255, because byte 1 stops only
      // slots in state kToStop. Tick steps nothing while control flag kControlAnimate is clear, so
      // the wait lasts until that flag is set or the run ends.
      while (slots_[n].state != kStopped) {
        if (!wait_ || !wait_()) return false;
      }
      return true;
    case 5:
      for (Slot& s : slots_) {
        if (s.state != kStopped) s.state = kToStop;
      }
      return true;
    case 6:
      for (Slot& s : slots_) s.state = kStopped;
      return true;
    default:
      return true;
  }
}

void SpriteAnimator::Tick() {
  // With the flag clear, delays are not counted down either.
  if (!(vars_.ControlFlags() & kControlAnimate)) return;
  for (Slot& s : slots_) {
    if (s.state == kStopped) continue;
    // With delay n, the slot skips n ticks and runs its next byte on the tick after them.
    if (s.delay != 0) {
      --s.delay;
      continue;
    }
    // A failed step has already stopped every slot through Fail, so the rest are left alone.
    if (!Step(s)) return;
  }
}

bool SpriteAnimator::Step(Slot& s) {
  // Reads a little-endian value at the slot's position and moves past it; positions are counted
  // from the program's start in the animation data.
  auto fetch = [&](uint32_t length, uint32_t* value) {
    const uint8_t* p = Bytes(s.program + s.offset, length, "プログラム");
    if (!p) return false;
    *value = LoadLe(p, length);
    s.offset += length;
    return true;
  };
  uint32_t op = 0, operand = 0;
  if (!fetch(1, &op)) return false;
  switch (op) {
    case 0:
      return true;
    case 1:
      // Slots in kLooping or kToEnd pass over a stop point.
      if (s.state == kToStop) s.state = kStopped;
      return true;
    case 2:
      if (!fetch(1, &operand)) return false;
      s.delay = static_cast<uint8_t>(operand);
      return true;
    case 3:
      s.offset = 0;
      return true;
    case 4:
    case 255:
      s.state = kStopped;
      return true;
    case 5:
    case 7:
      if (!fetch(1, &operand)) return false;
      (op == 5 ? s.countA : s.countB) = static_cast<uint8_t>(operand);
      (op == 5 ? s.startA : s.startB) = s.offset;
      return true;
    case 6:
    case 8: {
      uint8_t& count = op == 6 ? s.countA : s.countB;
      // The count is decremented after the test. A count of 3 jumps back at the ends where it was
      // 3 and 2, then falls through, giving three passes. A count of 0 wraps to 255 and gives 256
      // passes.
      const uint8_t was = count--;
      if (was != 1) s.offset = op == 6 ? s.startA : s.startB;
      return true;
    }
    case kPaletteBlock:
      if (!fetch(2, &operand)) return false;
      return SetPaletteBlock(operand);
    default:
      // This leaves bytes 9 to 19, which are fatal; 150 was handled above.
      if (op < kFirstFrame) {
        return Fail(FormatText("スプライトのフレーム %u はフレームの範囲 (%u-149, 151-254) の外です。", op, kFirstFrame));
      }
      return DrawFrame(static_cast<uint8_t>(op));
  }
}

bool SpriteAnimator::DrawFrame(uint8_t d) {
  // Record d starts at 17d - 319, so d = 20 gives 21, the byte just past the ten 2-byte table
  // entries. Only the type byte and six 16-bit values are read.
  const uint8_t* r = Bytes(kFrameBytes * d - 319, 13, "フレーム");
  if (!r) return false;
  // Fields are signed 16-bit values, so 0xFFFF reads as -1.
  auto value = [&](int k) { return static_cast<int32_t>(static_cast<int16_t>(LoadLe(r + 1 + 2 * k, 2))); };
  const platform::Rect from = platform::Rect::FromXYWH(value(0), value(1), value(2), value(3));
  const platform::Point at{value(4), value(5)};
  const platform::Point offset = display_.drawOffset();
  const platform::Point to{at.x + offset.x, at.y + offset.y};
  const uint8_t key = static_cast<uint8_t>(vars_.Sys16(kSysTransparent));
  Pages& pages = screen_.pages();
  platform::Rect written;
  // Types 0x10 and 0x30 copy opaque, 0x20 skips the transparent key colour, and 0x40 composites
  // with page 2 at the destination without the draw offset. Any other type draws nothing, but Show
  // is still called with the default rectangle.
  switch (r[0] & 0xF0) {
    case 0x10:
    case 0x30:
      written = pages.Copy(1, from, 0, to);
      break;
    case 0x20:
      written = pages.CopyTransparent(1, from, 0, to, key);
      break;
    case 0x40:
      written = pages.Composite(1, from, 2, at, 0, to, key);
      break;
    default:
      break;
  }
  screen_.Show(0, written);
  return true;
}

bool SpriteAnimator::SetPaletteBlock(uint32_t at) {
  const uint8_t* p = Bytes(at, DisplayPalette::kChangeable * 3, "パレット");
  if (!p) return false;
  DisplayPalette& palette = screen_.palette();
  for (uint32_t i = 0; i < DisplayPalette::kChangeable; ++i) {
    // Blocks store blue, red, green, so bytes 1, 2 and 0 are passed in the order red, green, blue.
    palette.SetTargetEntry(i, {p[3 * i + 1], p[3 * i + 2], p[3 * i]});
  }
  // The changed entries take effect at once instead of through a fade.
  screen_.SetAtOnce(0, DisplayPalette::kChangeable);
  return true;
}

}  // namespace launcher
