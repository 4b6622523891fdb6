# The monkey: a library that plays the real game headless with checks after
# every frame, a short run of it as a test on every build, and the program
# scripts/monkey runs for hours.
add_library(sprout_monkey STATIC
  ${CMAKE_CURRENT_LIST_DIR}/monkey.cpp
  ${CMAKE_CURRENT_LIST_DIR}/monkey_story.cpp
  ${CMAKE_CURRENT_LIST_DIR}/monkey_checks.cpp)
target_include_directories(sprout_monkey PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(sprout_monkey PUBLIC dentist_game sprout)
if(TARGET assets)
  add_dependencies(sprout_monkey assets)
endif()

add_executable(dentist_monkey ${CMAKE_CURRENT_LIST_DIR}/monkey_main.cpp)
target_link_libraries(dentist_monkey PRIVATE sprout_monkey)

sprout_gtest(monkey_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/monkey_test.cpp
  LIBS sprout_monkey
  LABELS monkey)
