# Compiler settings shared by every target of the project.

add_compile_options(-Wall -Wextra)
if(OXA_WERROR)
  add_compile_options(-Werror)
endif()

if(OXA_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

if(OXA_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "OXA_FUZZ needs clang (use the 'fuzz' preset)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# Batched compiling: each target's sources are compiled a few at a time as one
# unit, so the standard and test-framework headers are parsed once per batch,
# not once per file. Names in unnamed namespaces must then be unique within a
# target; a target whose files cannot share a unit sets UNITY_BUILD OFF.
if(OXA_UNITY)
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE 8)
endif()

# The project's own headers are included by room: "platform/clock.h", "formats/canvas.h", ...
include_directories(${PROJECT_SOURCE_DIR})

# oxa_add_gtest(name SOURCES ... LIBS ...): a test binary registered with ctest.
function(oxa_add_gtest name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  # Tests need correct code more than fast code: a light optimisation level
  # keeps their compile time down in optimised builds.
  target_compile_options(${name} PRIVATE $<$<CONFIG:Release>:-O1>)
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE OXA_SOURCE_DIR="${PROJECT_SOURCE_DIR}" OXA_TEST_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "OXA_TEST_BIN=${CMAKE_BINARY_DIR}/bin")
endfunction()

# oxa_add_fuzzer(name SOURCES ... LIBS ...): a libFuzzer target (fuzz builds only).
function(oxa_add_fuzzer name)
  cmake_parse_arguments(F "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${F_SOURCES})
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set_property(GLOBAL APPEND PROPERTY OXA_FUZZERS ${name})
endfunction()

# Adds every sub-folder of the current folder that has a CMakeLists.txt: the
# rooms of tests, tools, scenes, content and fuzz targets are found by folder.
function(oxa_add_subfolders)
  file(GLOB dirs LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*)
  foreach(dir IN LISTS dirs)
    if(IS_DIRECTORY ${dir} AND EXISTS ${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()
