/*
 * Maps the keys the scripts know to bits of the input word, sets the button bits under a shared
 * mouse capture, and answers the nine input tests from the word. Shift is the exception: the
 * caller passes its state in.
 */
#include "launcher/input.h"

#include "platform/keys.h"

namespace launcher {

uint16_t InputWord::BitForKey(uint32_t vk) {
  namespace k = platform::vk;
  switch (vk) {
    case k::kUp:
    case k::kNumpad8:
      return kInputUp;
    case k::kDown:
    case k::kNumpad2:
      return kInputDown;
    case k::kLeft:
    case k::kNumpad4:
      return kInputLeft;
    case k::kRight:
    case k::kNumpad6:
      return kInputRight;
    case k::kControl:
      return kInputCtrl;
    case k::kReturn:
    case k::kSpace:
      return kInputConfirm;
    case k::kEscape:
      return kInputCancel;
    default:
      return 0;
  }
}

bool InputWord::ButtonDown(bool right) {
  // A press while either button holds the capture changes nothing, not even its bit.
  if (captured()) return false;
  (right ? rightCapture_ : leftCapture_) = true;
  word_ |= right ? kInputCancel : kInputConfirm;
  return true;
}

bool InputWord::ButtonUp(bool right) {
  const bool wasCaptured = captured();
  // The clear runs even for a press that was ignored. With left held, a right press and release
  // leave the word unchanged and return false, because left still holds the capture.
  word_ &= static_cast<uint16_t>(~(right ? kInputCancel : kInputConfirm));
  (right ? rightCapture_ : leftCapture_) = false;
  return wasCaptured && !captured();
}

bool InputWord::Test(uint32_t test, bool shiftDown) const {
  static constexpr uint16_t kBits[9] = {kInputConfirm, kInputCancel, kInputUp, kInputDown, kInputLeft,
                                        kInputRight,   0,            kInputCtrl, kInputConfirm};
  // No bit records Shift, so test 6 uses the caller's key state, and its slot in kBits is never
  // read.
  if (test == 6) return shiftDown;
  return test < 9 && (word_ & kBits[test]) != 0;
}

}  // namespace launcher
