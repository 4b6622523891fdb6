# The teeth screen: one drill event (hundreds of stamps into the full-screen
# drawing surface), through the screen's handler and against a bare batch; a
# frame at rest with and without the hint, and what it allocates.
sprout_bench(teeth_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/teeth_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/count_new.cpp LIBS dentist_game sprout_platform PkgConfig::GLES2)
