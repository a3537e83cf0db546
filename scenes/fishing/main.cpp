/*
 * Starts the fishing saver by passing the command line and the scene's saver description to the
 * shared saver runner.
 */
#include "scenes/fishing/fishing_scene.h"

int main(int argc, char** argv) { return saverhost::RunSaverProgram(argc, argv, fishing::FishingSaverInfo()); }
