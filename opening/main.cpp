// ovt: the opening-movie player, itself a screen saver.
#include "opening/ovt_app.h"
#include "platform/program.h"

int main(int argc, char** argv) {
  static const char kUsage[] =
      "ovt: the opening-movie player (a screen saver)\n"
      "  ovt /s                   play the opening full screen until a key, a click or a mouse move\n"
      "  ovt /p HANDLE            show the preview inside the given window\n"
      "  ovt /a                   password message\n"
      "  ovt [/c]                 about box\n"
      "  --cd FOLDER              the current directory, a Windows path of the machine (default Q:\\,\n"
      "                           the CD's root); ovt.arc is looked for there, then in the system\n"
      "                           directory, then in the Windows directory\n"
      "  --trace FILE             write the presentation's events to FILE, one a line:\n"
      "                           MS FRAME EVENT (state A B, load/loaded NAME, fade in|out, faded,\n"
      "                           play NAME, petals ..., box CAPTION: TEXT, input)\n";
  return platform::RunProgram(argc, argv, kUsage, opening::OvtMain);
}
