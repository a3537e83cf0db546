#pragma once
// The sprite animator (subcommand 3): ten slots, each running a small
// program from the animation data (in script memory at the offset of 32-bit
// system variable 2) one byte per tick while control flag 0x04 is set.
//
// Animation data: at byte 1 + 2n the 16-bit offset of program n (0-9);
// frame record d (17 bytes: type in the high nibble of byte 0, then 16-bit
// source x, y, width, height, destination x, y, and 4 spare bytes) at
// 17 d - 319, for d 20-149 and 151-254; palette blocks of 236 x 3 bytes
// (d0, d1, d2 = blue, red, green) at offsets the programs name. Frames come
// from page 1 and go to page 0 at their destination plus the draw offset.
//
// Program bytes: 0 nothing; 1 stop point (a slot in state 1 stops); 2 n
// delay n ticks; 3 back to the start; 4, 255 stop; 5 n / 7 n loop A / B n
// times from the next byte; 6 / 8 the loops' ends; 150 o the palette block
// at o set at once; any other byte d draws frame d.
//
// A slot above 9, a frame below 20 (its record would lie on the program
// table) and program, frame or palette bytes outside script memory are a
// fatal script error naming the value; the animator then stops every slot.
#include <array>
#include <cstdint>
#include <functional>

#include "launcher/arguments.h"
#include "launcher/display_state.h"
#include "launcher/memory.h"
#include "launcher/screen.h"
#include "launcher/services.h"
#include "launcher/variables.h"

namespace launcher {

class SpriteAnimator {
 public:
  static constexpr uint32_t kSlots = 10;
  static constexpr uint32_t kFrameBytes = 17;
  static constexpr uint32_t kFirstFrame = 20;
  static constexpr uint8_t kPaletteBlock = 150;

  enum State : uint8_t { kStopped = 0, kToStop = 1, kToEnd = 2, kLooping = 255 };

  struct Slot {
    uint8_t state = kStopped;
    uint8_t delay = 0;
    uint32_t program = 0;  // offset of the program in the animation data
    uint32_t offset = 0;   // of the next byte in the program
    uint8_t countA = 0, countB = 0;
    uint32_t startA = 0, startB = 0;
  };

  // `wait` is one pass of the message pump that waits for time; false once the run has ended.
  SpriteAnimator(Screen& screen, DisplayState& display, Variables& variables, ScriptMemory& memory,
                 FatalReporter& fatal, std::function<bool()> wait);

  // Subcommand 3; false after a fatal report or once the run has ended.
  bool Command(const ScriptArguments& args);
  // The tick's work: one step of every running slot while control flag 0x04 is set.
  void Tick();

  const Slot& slot(uint32_t n) const { return slots_[n]; }

 private:
  bool Step(Slot& s);
  bool DrawFrame(uint8_t d);
  bool SetPaletteBlock(uint32_t at);
  // `length` bytes of the animation data from `at`, or a fatal report naming `what`.
  const uint8_t* Bytes(uint32_t at, uint32_t length, const char* what);
  bool Fail(const std::string& text);

  Screen& screen_;
  DisplayState& display_;
  Variables& vars_;
  ScriptMemory& memory_;
  FatalReporter& fatal_;
  std::function<bool()> wait_;
  std::array<Slot, kSlots> slots_{};
};

}  // namespace launcher
