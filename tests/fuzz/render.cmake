# Fuzz targets of the render room: PNG reading and particle property lists.
# The corpus replay runs in every build; the libFuzzer programs need clang and
# -DSPROUT_FUZZ=ON (run e.g. build/tests/render_fuzz_png tests/fuzz/corpus/png).
sprout_gtest(render_fuzz_replay
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/render_fuzz_replay_test.cpp ${CMAKE_CURRENT_LIST_DIR}/render_fuzz_targets.cpp
  LABELS render fuzz)
target_compile_definitions(render_fuzz_replay PRIVATE SPROUT_FUZZ_CORPUS="${CMAKE_CURRENT_LIST_DIR}/corpus")

if(SPROUT_FUZZ)
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    foreach(target png plist)
      add_executable(render_fuzz_${target} ${CMAKE_CURRENT_LIST_DIR}/render_${target}_fuzz.cpp
                                           ${CMAKE_CURRENT_LIST_DIR}/render_fuzz_targets.cpp)
      target_compile_options(render_fuzz_${target} PRIVATE -fsanitize=fuzzer)
      target_link_options(render_fuzz_${target} PRIVATE -fsanitize=fuzzer)
      target_link_libraries(render_fuzz_${target} PRIVATE sprout)
    endforeach()
  else()
    message(STATUS "render fuzz targets need clang; only the corpus replay is built")
  endif()
endif()
