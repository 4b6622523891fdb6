# Fuzzing the two text formats the other targets leave out: the settings file
# the store reads at start-up, and the scripted runner's scripts with the
# game's commands. Each corpus is replayed as a test on every build; the
# libFuzzer programs need clang and -DSPROUT_FUZZ=ON.
set(RELIABILITY_REPLAY_MAIN ${CMAKE_CURRENT_LIST_DIR}/audio_fuzz_replay.cpp)

add_executable(settings_fuzz_replay ${CMAKE_CURRENT_LIST_DIR}/settings_fuzz.cpp ${RELIABILITY_REPLAY_MAIN})
target_link_libraries(settings_fuzz_replay PRIVATE sprout PkgConfig::JANSSON)
add_test(NAME settings_fuzz_replay COMMAND settings_fuzz_replay ${CMAKE_CURRENT_LIST_DIR}/corpus/settings)
set_tests_properties(settings_fuzz_replay PROPERTIES LABELS "fuzz;fault")

add_executable(script_fuzz_replay ${CMAKE_CURRENT_LIST_DIR}/script_fuzz.cpp ${RELIABILITY_REPLAY_MAIN})
target_link_libraries(script_fuzz_replay PRIVATE dentist_game sprout_platform)
add_test(NAME script_fuzz_replay COMMAND script_fuzz_replay ${CMAKE_CURRENT_LIST_DIR}/corpus/script)
set_tests_properties(script_fuzz_replay PROPERTIES LABELS "fuzz;fault")

if(SPROUT_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  add_executable(settings_fuzz ${CMAKE_CURRENT_LIST_DIR}/settings_fuzz.cpp)
  target_link_libraries(settings_fuzz PRIVATE sprout PkgConfig::JANSSON)
  add_executable(script_fuzz ${CMAKE_CURRENT_LIST_DIR}/script_fuzz.cpp)
  target_link_libraries(script_fuzz PRIVATE dentist_game sprout_platform)
  foreach(t settings_fuzz script_fuzz)
    target_compile_options(${t} PRIVATE -fsanitize=fuzzer)
    target_link_options(${t} PRIVATE -fsanitize=fuzzer)
  endforeach()
elseif(SPROUT_FUZZ)
  message(STATUS "settings_fuzz, script_fuzz: need clang, not built")
endif()
