# The whole treatment played for both patients, from the splash screen to the
# reward and back home: a programmatic player (player.cpp) on the headless
# engine with the game's own assets, checked stage by stage; the runner
# scripts it writes (scripts.cpp, make_scripts.cpp); and those scripts played
# by the game binary.
add_library(playthrough_player STATIC ${CMAKE_CURRENT_LIST_DIR}/player.cpp ${CMAKE_CURRENT_LIST_DIR}/scripts.cpp)
target_include_directories(playthrough_player PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(playthrough_player PUBLIC dentist_game)
if(TARGET assets)
  add_dependencies(playthrough_player assets)
endif()

sprout_gtest(playthrough_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/playthrough_test.cpp
  LIBS playthrough_player PkgConfig::JANSSON
  LABELS game playthrough)
target_compile_definitions(playthrough_tests PRIVATE SPROUT_SOURCE_DIR="${CMAKE_SOURCE_DIR}")

# Writes tests/scripts/playthrough_girl.txt, ..._boy.txt and scripts/tour.script.
add_executable(playthrough_scripts ${CMAKE_CURRENT_LIST_DIR}/make_scripts.cpp)
target_link_libraries(playthrough_scripts PRIVATE playthrough_player)

if(TARGET dentist)
  sprout_gtest(playthrough_script_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/script_test.cpp
    LIBS playthrough_player PkgConfig::JANSSON
    LABELS game playthrough gl)
  target_compile_definitions(playthrough_script_tests PRIVATE
    SPROUT_SOURCE_DIR="${CMAKE_SOURCE_DIR}" SPROUT_GAME_BINARY="$<TARGET_FILE:dentist>")
  add_dependencies(playthrough_script_tests dentist)
endif()
