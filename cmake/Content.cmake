# Generated content: pictures, tables and scripts drawn by a generator
# program at build time. Nothing generated is committed; the generators are
# deterministic, so every build makes the same bytes.
#
# oxa_generate_content(NAME
#   GENERATOR target            run as: target OUTDIR [ARGS...]
#   [ARGS ...]
#   SOURCES file.cpp ...        C++ sources it writes into OUTDIR
#   FILES file ...              other files it writes into OUTDIR
#   RESOURCES KIND:ID:file ...  files of OUTDIR compiled in as resources
#                               (KIND Picture, Icon, Dialog or Data; see platform/resources.h)
#   LIBS lib ...)               what the generated sources need
#
# OUTDIR is ${CMAKE_BINARY_DIR}/generated/NAME. The result is the object
# library content_NAME. Link it straight into every program or test that uses
# the content: resources register themselves when the program starts, which
# only happens for object files that are part of the program.
#
# A generator that writes only FILES (no SOURCES, no RESOURCES) makes the
# target content_NAME that builds them; its files are for other build steps
# (an archive) and tests. Each generator is its own build step, so several of
# them run side by side.
function(oxa_generate_content name)
  cmake_parse_arguments(G "" "GENERATOR" "ARGS;SOURCES;FILES;RESOURCES;LIBS" ${ARGN})
  if(NOT G_GENERATOR)
    message(FATAL_ERROR "oxa_generate_content(${name}): GENERATOR is required")
  endif()
  set(dir ${CMAKE_BINARY_DIR}/generated/${name})
  file(MAKE_DIRECTORY ${dir})

  set(outputs)
  set(sources)
  foreach(f IN LISTS G_SOURCES)
    list(APPEND outputs ${dir}/${f})
    list(APPEND sources ${dir}/${f})
  endforeach()
  foreach(f IN LISTS G_FILES)
    list(APPEND outputs ${dir}/${f})
  endforeach()
  add_custom_command(OUTPUT ${outputs}
    COMMAND ${G_GENERATOR} ${dir} ${G_ARGS}
    DEPENDS ${G_GENERATOR}
    COMMENT "Drawing the ${name} content"
    VERBATIM)

  if(NOT G_SOURCES AND NOT G_RESOURCES)
    add_custom_target(content_${name} ALL DEPENDS ${outputs})
    return()
  endif()

  if(G_RESOURCES)
    set(specs)
    set(inputs)
    foreach(r IN LISTS G_RESOURCES)
      if(NOT r MATCHES "^([A-Za-z]+):([0-9]+):(.+)$")
        message(FATAL_ERROR "oxa_generate_content(${name}): resource '${r}' is not KIND:ID:file")
      endif()
      list(APPEND specs ${CMAKE_MATCH_1}:${CMAKE_MATCH_2}:${dir}/${CMAKE_MATCH_3})
      list(APPEND inputs ${dir}/${CMAKE_MATCH_3})
    endforeach()
    add_custom_command(OUTPUT ${dir}/${name}_resources.cpp
      COMMAND embed_resources ${dir}/${name}_resources.cpp ${specs}
      DEPENDS embed_resources ${inputs}
      COMMENT "Compiling in the ${name} pictures"
      VERBATIM)
    list(APPEND sources ${dir}/${name}_resources.cpp)
  endif()

  add_library(content_${name} OBJECT ${sources})
  target_link_libraries(content_${name} PUBLIC oxa_platform_core ${G_LIBS})
endfunction()

# A saver's archive: files of a content's OUTDIR packed with arctool into
# bin/ARCHIVE, where the tests find it, and laid into the system directory of
# the build's machine root, where the saver opens it.
#
# oxa_saver_archive(ARCHIVE
#   CONTENT name                the oxa_generate_content NAME that writes the files
#   FILES file ...)             packed in this order, under their upper-cased names
#
# The target that makes it is archive_<ARCHIVE> with the dot as an underscore
# (archive_PULKA_ARC).
function(oxa_saver_archive archive)
  cmake_parse_arguments(A "" "CONTENT" "FILES" ${ARGN})
  if(NOT A_CONTENT OR NOT A_FILES)
    message(FATAL_ERROR "oxa_saver_archive(${archive}): CONTENT and FILES are required")
  endif()
  set(dir ${CMAKE_BINARY_DIR}/generated/${A_CONTENT})
  set(inputs)
  foreach(f IN LISTS A_FILES)
    list(APPEND inputs ${dir}/${f})
  endforeach()
  set(out ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${archive})
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E rm -f ${out}
    COMMAND arctool create ${out} ${inputs}
    DEPENDS arctool ${inputs}
    COMMENT "Packing ${archive}"
    VERBATIM)
  string(MAKE_C_IDENTIFIER "archive_${archive}" target)
  add_custom_target(${target} ALL DEPENDS ${out})
  oxa_machine_file(C/WINDOWS/SYSTEM ${out} ${target})
endfunction()
