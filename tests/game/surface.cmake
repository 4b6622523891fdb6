# The game includes only the engine's public headers (engine/public_headers.txt).
add_test(NAME engine_public_surface
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -P ${CMAKE_SOURCE_DIR}/tests/support/check_includes.cmake)
set_tests_properties(engine_public_surface PROPERTIES LABELS "game")
