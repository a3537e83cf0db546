/*
 * Starts the saver program with the worktime scene's saver information.
 */
#include "scenes/worktime/worktime_scene.h"

int main(int argc, char** argv) { return saverhost::RunSaverProgram(argc, argv, worktime::WorktimeSaverInfo()); }
