/*
 * Starts the saver program with the test scene's saver information.
 */
#include "scenes/testscene/test_scene.h"

int main(int argc, char** argv) { return saverhost::RunSaverProgram(argc, argv, testscene::TestSaverInfo()); }
