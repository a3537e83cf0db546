// ovt: the opening-movie player, itself a screen saver.
#include "opening/ovt_app.h"
#include "platform/program.h"

// Hands the arguments, the usage text and OvtMain to RunProgram; its result is the process's exit
// code.
int main(int argc, char** argv) {
  static const char kUsage[] =
      "ovt: the opening-movie player (a screen saver)\n"
      "  ovt /s                   play the opening full screen until a key, a click or a mouse move\n"
      "  ovt /p HANDLE            show the preview inside the given window\n"
      "  ovt /a                   password message\n"
      "  ovt [/c]                 about box\n"
      "ovt.arc is looked for in the current folder (--cd), then in the system directory, then in\n"
      "the Windows directory.\n";
  // kOpening is the program kind handed to RunProgram.
  return platform::RunProgram(argc, argv, kUsage, opening::OvtMain, platform::kOpening);
}
