# Renderer, render textures, particle systems, the platform's GL view and the scripted runner.
sprout_gtest(render_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/render_gl_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/render_texture_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/render_particles_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/render_runner_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/render_atlas_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/render_prepare_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/render_rows_test.cpp
  LIBS sprout_platform PkgConfig::PLIST PkgConfig::ZLIB PkgConfig::SPNG
  LABELS render)
