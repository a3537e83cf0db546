# The ready machine root of a build: build/<preset>/machine/, laid out as the
# machine of the collection (see platform/machine/layout.h) with every built
# program's data file where the programs look for it, so that a program runs
# with `--root build/<preset>/machine` and no hand step (scripts/run-saver).
#
# oxa_machine_file(FOLDER FILE TARGET)
#   lays FILE, made by TARGET, into FOLDER of the root: "C/WINDOWS/SYSTEM"
#   (the system directory) or "Q" (the CD drive).
# oxa_lay_machine_root()
#   called once after every room: the target machine_root that copies them.
function(oxa_machine_file folder file target)
  set_property(GLOBAL APPEND PROPERTY OXA_MACHINE_FILES "${folder}|${file}|${target}")
endfunction()

function(oxa_lay_machine_root)
  get_property(entries GLOBAL PROPERTY OXA_MACHINE_FILES)
  set(root ${CMAKE_BINARY_DIR}/machine)
  set(commands)
  set(targets)
  foreach(entry IN LISTS entries)
    string(REPLACE "|" ";" parts "${entry}")
    list(GET parts 0 folder)
    list(GET parts 1 file)
    list(GET parts 2 target)
    list(APPEND commands COMMAND ${CMAKE_COMMAND} -E make_directory ${root}/${folder}
                         COMMAND ${CMAKE_COMMAND} -E copy_if_different ${file} ${root}/${folder}/)
    list(APPEND targets ${target})
  endforeach()
  add_custom_target(machine_root ALL ${commands} COMMENT "Laying the ready machine root" VERBATIM)
  if(targets)
    list(REMOVE_DUPLICATES targets)
    add_dependencies(machine_root ${targets})
  endif()
endfunction()

# cmake --install: the programs and tools into PREFIX/bin, the ready root's
# data files into PREFIX/share/oxa-collection/machine (where `oxaroot
# xscreensaver` finds them). Every deliverable and tool is installed once its
# target exists.
function(oxa_install_rules)
  set(programs
    bowling fishing graffiti running msgboard kindness nothrow skill batting worktime flowers tilepuzzle
    ovt launcher
    oxaroot arctool gp8tool mesasm mesdis)
  foreach(p IN LISTS programs)
    if(TARGET ${p})
      install(TARGETS ${p} RUNTIME DESTINATION bin)
    endif()
  endforeach()
  install(DIRECTORY ${CMAKE_BINARY_DIR}/machine/ DESTINATION share/oxa-collection/machine)
endfunction()
