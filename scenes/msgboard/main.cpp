/*
 * Starts the message-board saver by passing the command line and its info to the shared runner,
 * whose result is the exit code.
 */
#include "scenes/msgboard/msgboard_scene.h"

int main(int argc, char** argv) { return saverhost::RunSaverProgram(argc, argv, msgboard::MsgboardSaverInfo()); }
