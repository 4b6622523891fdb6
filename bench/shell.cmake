# The screens before the treatment: a steady frame of the home screen and of
# patient selection (null renderer and GL), and the share picture.
sprout_bench(shell_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/shell_bench.cpp LIBS dentist_game sprout_platform PkgConfig::GLES2)
