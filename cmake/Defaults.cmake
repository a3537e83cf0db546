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

# Linking with lld where it is installed: several times faster than the
# default linker on the sanitizer build's large test binaries.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld OXA_HAVE_LLD)
if(OXA_HAVE_LLD)
  add_link_options(-fuse-ld=lld)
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

# oxa_optimise_always(TARGET...): optimised in the sanitizer build too (the
# sanitizers stay on). For code whose inner loops every test or content step
# runs through (blits, codecs, the drawing kit): unoptimised and instrumented,
# those loops would be most of the sanitizer run.
function(oxa_optimise_always)
  foreach(target IN LISTS ARGN)
    target_compile_options(${target} PRIVATE $<$<CONFIG:Debug>:-O2>)
  endforeach()
endfunction()

# What every test binary shares. One precompiled header: it must be built with
# the same options as the tests that reuse it (see oxa_add_gtest).
function(oxa_test_support_libraries)
  if(TARGET oxa_test_headers)
    return()
  endif()
  add_library(oxa_test_headers STATIC ${PROJECT_SOURCE_DIR}/tests/support/test_headers.cpp)
  set_target_properties(oxa_test_headers PROPERTIES UNITY_BUILD OFF)
  target_compile_options(oxa_test_headers PRIVATE $<$<CONFIG:Release>:-O1>)
  target_link_libraries(oxa_test_headers PRIVATE GTest::gtest GTest::gmock)
  target_precompile_headers(oxa_test_headers PRIVATE
    <gtest/gtest.h> <gmock/gmock.h>
    <algorithm> <array> <chrono> <cstdint> <cstdio> <cstdlib> <cstring> <filesystem> <fstream>
    <functional> <map> <memory> <optional> <set> <sstream> <string> <string_view> <thread>
    <utility> <vector>)
  # Whole-picture comparisons, optimised even in the sanitizer build: tests
  # that check every pixel on every tick would otherwise spend most of their
  # time in unoptimised loops of their own.
  add_library(oxa_test_pixels STATIC ${PROJECT_SOURCE_DIR}/tests/support/pixels.cpp)
  oxa_optimise_always(oxa_test_pixels)
endfunction()

# oxa_add_gtest(name SOURCES ... LIBS ...): a test binary registered with ctest.
function(oxa_add_gtest name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  # Tests need correct code more than fast code: a light optimisation level
  # keeps their compile time down in optimised builds (unoptimised, what they
  # save in compiling they lose again in running).
  target_compile_options(${name} PRIVATE $<$<CONFIG:Release>:-O1>)
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  # The test framework and the standard headers every test uses are parsed
  # once for the whole build and shared by every test binary.
  oxa_test_support_libraries()
  target_precompile_headers(${name} REUSE_FROM oxa_test_headers)
  target_link_libraries(${name} PRIVATE oxa_test_pixels)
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
