# The audio engine: decoding speed, mixing cost, per-frame update, effect start latency.
sprout_bench(audio_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/audio_bench.cpp)
