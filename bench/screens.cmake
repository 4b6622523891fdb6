# Every screen on a 1x (1024 x 768) and a dense (2048 x 1536, sharp pictures)
# surface: the peak texture memory while it is built and drawn, and the time
# that takes from cold.
sprout_bench(screens_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/screens_bench.cpp LIBS dentist_game sprout_platform)

# The peak texture memory of every screen over a whole play of both patients
# (the play-through player), at 1x and with the sharp set: a report, not a
# timing. Needs the test tree (the player lives there).
if(TARGET playthrough_player)
  add_executable(texture_memory_report ${CMAKE_CURRENT_LIST_DIR}/texture_memory_report.cpp)
  target_link_libraries(texture_memory_report PRIVATE playthrough_player sprout_platform)
  target_include_directories(texture_memory_report PRIVATE ${CMAKE_SOURCE_DIR}/tests)
endif()

# Preloaded by scripts/cold-start: the time from the program's start to its
# first presented frame.
add_library(first_present MODULE ${CMAKE_CURRENT_LIST_DIR}/first_present.cpp)
target_link_libraries(first_present PRIVATE ${CMAKE_DL_LIBS})
