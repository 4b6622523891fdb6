# Renderer, render textures, particle systems, the platform's GL view and the scripted runner.
sprout_gtest(render_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/render_gl_test.cpp
  LIBS sprout_platform
  LABELS render)
