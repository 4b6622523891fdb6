# The tongue screen: the frame after a long spray drag (thousands of puffs).
sprout_bench(tongue_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/tongue_bench.cpp LIBS dentist_game sprout_platform)
