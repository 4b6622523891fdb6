cmake_minimum_required(VERSION 3.16)
# Fails when a file of the game includes an engine header outside the engine's
# public surface (engine/public_headers.txt). Run by CTest:
#   cmake -DSOURCE_DIR=<repo> -P check_includes.cmake
# The platform entry files may also include the headers marked "platform:".

file(STRINGS ${SOURCE_DIR}/engine/public_headers.txt lines)
set(public "")
set(platform "")
foreach(line IN LISTS lines)
  if(line MATCHES "^#" OR line STREQUAL "")
    continue()
  endif()
  if(line MATCHES "^platform: (.+)$")
    list(APPEND platform ${CMAKE_MATCH_1})
  else()
    list(APPEND public ${line})
  endif()
endforeach()

# Every engine header that exists, so that a game-side header of the same shape
# ("support/x.h") is not mistaken for one.
file(GLOB_RECURSE engine_headers RELATIVE ${SOURCE_DIR}/engine ${SOURCE_DIR}/engine/*.h)

set(entry_files Classes/main.cpp Classes/GameCommands.cpp Classes/DesktopHost.cpp)
file(GLOB game_files RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/Classes/*.h ${SOURCE_DIR}/Classes/*.cpp
     ${SOURCE_DIR}/jni/*.h ${SOURCE_DIR}/jni/*.cpp)

set(faults "")
foreach(f IN LISTS game_files)
  file(STRINGS ${SOURCE_DIR}/${f} includes REGEX "^#include \"[a-z_]+/[a-z_0-9]+\\.h\"")
  set(entry FALSE)
  if(f IN_LIST entry_files OR f MATCHES "^jni/")
    set(entry TRUE)
  endif()
  foreach(inc IN LISTS includes)
    string(REGEX REPLACE "^#include \"([^\"]+)\".*$" "\\1" h "${inc}")
    if(NOT h IN_LIST engine_headers)
      continue()
    endif()
    if(h IN_LIST public)
      continue()
    endif()
    if(entry AND h IN_LIST platform)
      continue()
    endif()
    list(APPEND faults "${f} includes the engine's own header ${h}")
  endforeach()
endforeach()

list(LENGTH public count)
if(count LESS 10)
  message(FATAL_ERROR "engine/public_headers.txt lists only ${count} public headers")
endif()
if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "outside the engine's public surface:\n  ${text}")
endif()
message(STATUS "every engine header the game includes is public (${count} public headers)")
