# Render room benchmarks. render_bench: the engine's renderer alone.
# render_compare: the same sprite workload on our renderer and, when their
# development packages are installed, SFML 2.5, Allegro 5 and SDL2's own
# renderer, with the ratios printed at the end (run it under xvfb-run for
# SFML and Allegro, which need an X display).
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
