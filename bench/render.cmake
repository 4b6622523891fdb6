# Render room benchmarks. render_bench: the engine's renderer alone.
# render_compare: the peers' sprite workload on our renderer, SDL2's own
# renderer and, when their development packages are installed, SFML 2.5 and
# Allegro 5, each in a window of its own and a process per run, with the ratio
# to the best peer printed at the end (run it under xvfb-run).
sprout_bench(render_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/render_bench.cpp LIBS sprout_platform)

pkg_check_modules(BENCH_SFML QUIET IMPORTED_TARGET sfml-graphics)
pkg_check_modules(BENCH_ALLEGRO QUIET IMPORTED_TARGET allegro-5)
sprout_bench(render_compare SOURCES ${CMAKE_CURRENT_LIST_DIR}/render_compare.cpp LIBS sprout_platform)
if(BENCH_SFML_FOUND)
  target_link_libraries(render_compare PRIVATE PkgConfig::BENCH_SFML)
  target_compile_definitions(render_compare PRIVATE SPROUT_BENCH_SFML=1)
else()
  message(STATUS "render_compare: no sfml-graphics, SFML left out")
endif()
if(BENCH_ALLEGRO_FOUND)
  target_link_libraries(render_compare PRIVATE PkgConfig::BENCH_ALLEGRO)
  target_compile_definitions(render_compare PRIVATE SPROUT_BENCH_ALLEGRO=1)
else()
  message(STATUS "render_compare: no allegro-5, Allegro left out")
endif()
