/*
 * Starts the flowers saver by passing the command line and the scene's saver description to the
 * shared saver runner.
 */
#include "scenes/flowers/flowers_scene.h"

int main(int argc, char** argv) { return saverhost::RunSaverProgram(argc, argv, flowers::FlowersSaverInfo()); }
