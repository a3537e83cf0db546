#pragma once
// The input word of the main window: keys and mouse buttons set bits on press
// and clear them on release; scripts see only the nine input tests.
//
//   0x0008 up, numpad 8      0x0200 right, numpad 6   0x4000 Esc, right button
//   0x0020 down, numpad 2    0x1000 Ctrl
//   0x0080 left, numpad 4    0x2000 Enter, Space, left button
#include <cstdint>

namespace launcher {

inline constexpr uint16_t kInputUp = 0x0008;
inline constexpr uint16_t kInputDown = 0x0020;
inline constexpr uint16_t kInputLeft = 0x0080;
inline constexpr uint16_t kInputRight = 0x0200;
inline constexpr uint16_t kInputCtrl = 0x1000;
inline constexpr uint16_t kInputConfirm = 0x2000;
inline constexpr uint16_t kInputCancel = 0x4000;

class InputWord {
 public:
  // The bit a virtual key sets (0 for keys the scripts do not see).
  static uint16_t BitForKey(uint32_t virtualKey);

  void KeyDown(uint32_t virtualKey) { word_ |= BitForKey(virtualKey); }
  void KeyUp(uint32_t virtualKey) { word_ &= static_cast<uint16_t>(~BitForKey(virtualKey)); }
  // A button press counts only while no button holds the mouse captured;
  // the press captures it. A release clears its bit and its capture flag; the
  // capture ends when neither button holds it. Returns whether the capture
  // changed: true from a press that took it, from a release that ended it.
  bool ButtonDown(bool right);
  bool ButtonUp(bool right);
  // Focus loss, system commands.
  void Clear() { word_ = 0; }

  uint16_t word() const { return word_; }
  bool captured() const { return leftCapture_ || rightCapture_; }

  // Tests 0-8: confirm, cancel, up, down, left, right, Shift (asked of the
  // key state at the moment of the test), Ctrl, confirm. Other numbers: false.
  bool Test(uint32_t test, bool shiftDown) const;

 private:
  uint16_t word_ = 0;
  bool leftCapture_ = false;
  bool rightCapture_ = false;
};

}  // namespace launcher
