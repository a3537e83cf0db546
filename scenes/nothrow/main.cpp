/*
 * Runs the nothrow saver program with the scene NothrowSaverInfo describes.
 */
#include "scenes/nothrow/nothrow_scene.h"

int main(int argc, char** argv) { return saverhost::RunSaverProgram(argc, argv, nothrow::NothrowSaverInfo()); }
