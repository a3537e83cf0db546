/*
 * Runs the bowling saver through the shared saver host program.
 */
#include "scenes/bowling/bowling_scene.h"

int main(int argc, char** argv) { return saverhost::RunSaverProgram(argc, argv, bowling::BowlingSaverInfo()); }
