# The audio engine: decoding, loopback rendering of effects and music, the trace.
sprout_gtest(engine_audio_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/audio_decoder_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/audio_engine_test.cpp
  LABELS audio)

# Counts the process's allocations, so it replaces operator new: a program of its own.
sprout_gtest(engine_audio_alloc_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/audio_alloc_test.cpp
  LABELS audio)
