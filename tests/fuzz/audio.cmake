# Fuzzing the sound decoder. The corpus in corpus/audio/ is replayed as a test on
# every build; the libFuzzer program itself needs clang and -DSPROUT_FUZZ=ON.
set(AUDIO_FUZZ_CORPUS ${CMAKE_CURRENT_LIST_DIR}/corpus/audio)

add_executable(audio_decode_fuzz_replay
  ${CMAKE_CURRENT_LIST_DIR}/audio_decode_fuzz.cpp
  ${CMAKE_CURRENT_LIST_DIR}/audio_fuzz_replay.cpp)
target_link_libraries(audio_decode_fuzz_replay PRIVATE sprout)
add_test(NAME audio_decode_fuzz_replay COMMAND audio_decode_fuzz_replay ${AUDIO_FUZZ_CORPUS})
set_tests_properties(audio_decode_fuzz_replay PROPERTIES LABELS "fuzz;audio")

if(SPROUT_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  # The decoder is compiled into the fuzzer itself so its branches are
  # instrumented for coverage (the engine library is not).
  add_executable(audio_decode_fuzz
    ${CMAKE_CURRENT_LIST_DIR}/audio_decode_fuzz.cpp
    ${CMAKE_SOURCE_DIR}/engine/audio/audio_decoder.cpp)
  target_include_directories(audio_decode_fuzz PRIVATE ${CMAKE_SOURCE_DIR}/engine)
  target_compile_options(audio_decode_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(audio_decode_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(audio_decode_fuzz PRIVATE PkgConfig::FFMPEG)
elseif(SPROUT_FUZZ)
  message(STATUS "audio_decode_fuzz: needs clang, not built")
endif()
