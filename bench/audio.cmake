# The audio engine: decoding speed, mixing cost, per-frame update, effect start
# latency (modelled, and heard back through a PulseAudio sink's monitor when
# libpulse's development files are there: scripts/effect-latency runs it).
sprout_bench(audio_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/audio_bench.cpp)
pkg_check_modules(BENCH_PULSE QUIET IMPORTED_TARGET libpulse)
if(BENCH_PULSE_FOUND)
  target_link_libraries(audio_bench PRIVATE PkgConfig::BENCH_PULSE)
  target_compile_definitions(audio_bench PRIVATE SPROUT_BENCH_PULSE=1)
else()
  message(STATUS "audio_bench: no libpulse, the heard effect latency is left out")
endif()
