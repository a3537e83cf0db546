// tilepuzzle: the tile-puzzle screen saver.
#include "platform/program.h"
#include "puzzle/puzzle_app.h"

// Hands the arguments, the usage text, PuzzleMain and the kPuzzle setting to platform::RunProgram
// and returns its result as the exit code; PuzzleMain itself turns a failed start into 1.
int main(int argc, char** argv) {
  static const char kUsage[] =
      "tilepuzzle: the tile-puzzle screen saver\n"
      "  tilepuzzle /s            run full screen\n"
      "  tilepuzzle /p HANDLE     run inside the given window (also /p:HANDLE)\n"
      "  tilepuzzle /a            password message\n"
      "  tilepuzzle [/c]          about box\n"
      "puzzle.arc is looked for in the Windows directory, then in the system directory.\n"
      "Full screen ignores keys and clicks in its first 500 ms.\n";
  return platform::RunProgram(argc, argv, kUsage, puzzle::PuzzleMain, platform::kPuzzle);
}
