# The CD of the collection as a folder: build/<preset>/cd/, laid out by
# `cdimage make` from content/cd/manifest.txt. Entries whose target is not
# built (or not part of this build) are left out.
#
# oxa_cd_manifest_entries(VAR)
#   the manifest's entries as "MODE|CDPATH|SOURCE|MADE-BY" strings.
# oxa_cd_image()
#   called once after every room: the target cd_image, part of ALL.
set(OXA_CD_MANIFEST ${PROJECT_SOURCE_DIR}/content/cd/manifest.txt)

function(oxa_cd_manifest_entries var)
  file(STRINGS ${OXA_CD_MANIFEST} lines ENCODING UTF-8)
  set(entries)
  foreach(line IN LISTS lines)
    string(REGEX MATCHALL "[^ \t]+" fields "${line}")
    list(LENGTH fields count)
    if(count EQUAL 0)
      continue()
    endif()
    list(GET fields 0 first)
    if(first MATCHES "^#")
      continue()
    endif()
    if(NOT count EQUAL 4)
      message(FATAL_ERROR "${OXA_CD_MANIFEST}: '${line}' is not MODE CDPATH SOURCE MADE-BY")
    endif()
    string(JOIN "|" entry ${fields})
    list(APPEND entries "${entry}")
  endforeach()
  set(${var} ${entries} PARENT_SCOPE)
endfunction()

function(oxa_cd_image)
  if(NOT TARGET cdimage)
    return()
  endif()
  oxa_cd_manifest_entries(entries)
  set(targets)
  foreach(entry IN LISTS entries)
    string(REPLACE "|" ";" fields "${entry}")
    list(GET fields 3 madeBy)
    if(TARGET ${madeBy})
      list(APPEND targets ${madeBy})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES targets)
  # The opening's starter, only once there is an opening to start.
  if(TARGET ovt)
    set(dir ${CMAKE_BINARY_DIR}/generated/cd/opening)
    set(starter "${dir}/ルナテラオープニング.exe")
    set(script ${PROJECT_SOURCE_DIR}/content/cd/opening-starter.sh)
    add_custom_command(OUTPUT ${starter}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
      COMMAND ${CMAKE_COMMAND} -E copy ${script} ${starter}
      DEPENDS ovt ${script}
      COMMENT "Writing the opening's starter"
      VERBATIM)
    add_custom_target(cd_opening_starter DEPENDS ${starter})
    list(APPEND targets cd_opening_starter)
  endif()
  add_custom_target(cd_image ALL
    COMMAND cdimage make ${OXA_CD_MANIFEST} ${CMAKE_BINARY_DIR}/cd --from ${CMAKE_BINARY_DIR}
    COMMENT "Laying out the CD in ${CMAKE_BINARY_DIR}/cd"
    VERBATIM)
  add_dependencies(cd_image cdimage ${targets})
endfunction()
