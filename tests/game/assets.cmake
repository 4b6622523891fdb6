# Asset checks: every picture, sound and particle file the game loads is made into
# Resources/ (by the `assets` target, which runs first), listed in its manifest and sound.
sprout_gtest(assets_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/assets_test.cpp ${CMAKE_CURRENT_LIST_DIR}/assets_check.cpp
  LIBS PkgConfig::SPNG PkgConfig::PLIST PkgConfig::FFMPEG
  LABELS assets)
# The Resources/ folder checked is the game's own: SPROUT_RESOURCES from the
# environment, else the build folder's, found as the game finds it.
target_compile_definitions(assets_test PRIVATE
  SPROUT_ASSET_NAMES="${CMAKE_CURRENT_LIST_DIR}/asset_names.txt")
if(TARGET assets)
  add_dependencies(assets_test assets)
endif()

# The sound mix over the built files: the music's and every effect's loudness band, the
# true-peak ceiling, the looping tools' spectrum and joins, the applause and the music
# long and varied. The second test makes drifted copies and checks that each is caught.
find_package(Python3 COMPONENTS Interpreter QUIET)
set(SPROUT_MIX_PYTHON "")
foreach(candidate ${Python3_EXECUTABLE} /usr/bin/python3)
  if(candidate AND NOT SPROUT_MIX_PYTHON)
    execute_process(COMMAND ${candidate} -c "import numpy" RESULT_VARIABLE numpy_missing
                    OUTPUT_QUIET ERROR_QUIET)
    if(numpy_missing EQUAL 0)
      set(SPROUT_MIX_PYTHON ${candidate})
    endif()
  endif()
endforeach()
find_program(SOX_BIN sox)
if(SPROUT_MIX_PYTHON AND SOX_BIN AND TARGET assets)
  foreach(mode check self_test)
    set(flag "")
    if(mode STREQUAL "self_test")
      set(flag --self-test)
    endif()
    add_test(NAME sound_mix_${mode}
      COMMAND ${SPROUT_MIX_PYTHON} ${CMAKE_CURRENT_LIST_DIR}/sound_mix_check.py ${SPROUT_RESOURCES_DIR} ${flag})
    set_tests_properties(sound_mix_${mode} PROPERTIES LABELS assets)
  endforeach()
else()
  message(STATUS "sound mix check off: it needs python3 with numpy, sox and the assets target (scripts/setup)")
endif()
