#pragma once
// The presentation's trace (--trace FILE): one UTF-8 line per event,
//   MS FRAME EVENT...
// MS the clock, FRAME the frame steps that have acted so far. Events:
//   state A B                 the director left state A for B (MS and FRAME of the step in which A acted)
//   load NAME / loaded NAME   a picture load began / ended complete
//   fade in|out / faded       a palette fade began / ended complete
//   play NAME                 the music or a voice was asked for (also without sound)
//   petals LAYER I X Y XSPEED YSPEED ANCHOR WIDTH ANIM FLAGS
//                             every petal after the screen was filled with them (flags in hex)
//   box CAPTION: TEXT         a message box
//   input                     the user's input ends the presentation
#include <cstdint>
#include <cstdio>
#include <string>

namespace opening {

class Trace {
 public:
  Trace() = default;
  ~Trace() { Close(); }
  Trace(const Trace&) = delete;
  Trace& operator=(const Trace&) = delete;

  // False (with a reason) when the file cannot be written.
  bool Open(const std::string& path, std::string* error);
  void Close();
  bool enabled() const { return file_ != nullptr; }
  // Line breaks inside an event become spaces.
  void Line(uint32_t ms, uint64_t frame, const std::string& event);

 private:
  std::FILE* file_ = nullptr;
};

}  // namespace opening
