/*
 * Starts the batting saver program with the batting scene's saver information.
 */
#include "scenes/batting/batting_scene.h"

// The command line is handed on unchanged, and the program's exit code is whatever RunSaverProgram
// returns.
int main(int argc, char** argv) { return saverhost::RunSaverProgram(argc, argv, batting::BattingSaverInfo()); }
