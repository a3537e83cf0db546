/*
 * Entry point for the skill saver: passes the command line and its saver info to the host.
 */
#include "scenes/skill/skill_scene.h"

int main(int argc, char** argv) { return saverhost::RunSaverProgram(argc, argv, skill::SkillSaverInfo()); }
