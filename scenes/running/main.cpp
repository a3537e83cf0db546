/*
 * Entry point for the running saver: passes the command line and its saver info to the host.
 */
#include "scenes/running/running_scene.h"

int main(int argc, char** argv) { return saverhost::RunSaverProgram(argc, argv, running::RunningSaverInfo()); }
