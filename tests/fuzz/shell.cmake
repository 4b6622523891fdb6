# Fuzzing the host's texts: the message bridge's JSON and the ScaleMyView
# number. Each corpus is replayed as a test on every build; the libFuzzer
# programs need clang and -DSPROUT_FUZZ=ON.
set(SHELL_FUZZ_REPLAY_MAIN ${CMAKE_CURRENT_LIST_DIR}/audio_fuzz_replay.cpp)

add_executable(message_fuzz_replay ${CMAKE_CURRENT_LIST_DIR}/message_fuzz.cpp ${SHELL_FUZZ_REPLAY_MAIN})
target_link_libraries(message_fuzz_replay PRIVATE sprout PkgConfig::JANSSON)
add_test(NAME message_fuzz_replay COMMAND message_fuzz_replay ${CMAKE_CURRENT_LIST_DIR}/corpus/message)
set_tests_properties(message_fuzz_replay PROPERTIES LABELS "fuzz;game")

add_executable(scale_fuzz_replay ${CMAKE_CURRENT_LIST_DIR}/scale_fuzz.cpp ${SHELL_FUZZ_REPLAY_MAIN})
target_link_libraries(scale_fuzz_replay PRIVATE dentist_game)
add_test(NAME scale_fuzz_replay COMMAND scale_fuzz_replay ${CMAKE_CURRENT_LIST_DIR}/corpus/scale)
set_tests_properties(scale_fuzz_replay PROPERTIES LABELS "fuzz;game")

if(SPROUT_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  # The libraries are instrumented for coverage by the fuzz build itself.
  set(_fuzz_flags -fsanitize=fuzzer,address,undefined)
  add_executable(message_fuzz ${CMAKE_CURRENT_LIST_DIR}/message_fuzz.cpp)
  target_compile_options(message_fuzz PRIVATE ${_fuzz_flags})
  target_link_options(message_fuzz PRIVATE ${_fuzz_flags})
  target_link_libraries(message_fuzz PRIVATE sprout PkgConfig::JANSSON)

  add_executable(scale_fuzz ${CMAKE_CURRENT_LIST_DIR}/scale_fuzz.cpp)
  target_compile_options(scale_fuzz PRIVATE ${_fuzz_flags})
  target_link_options(scale_fuzz PRIVATE ${_fuzz_flags})
  target_link_libraries(scale_fuzz PRIVATE dentist_game)
elseif(SPROUT_FUZZ)
  message(STATUS "message_fuzz, scale_fuzz: need clang, not built")
endif()
