# The tongue screen and the finished screen, both patients.
sprout_gtest(tongue_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tongue_test.cpp ${CMAKE_CURRENT_LIST_DIR}/tongue_layout_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/finished_test.cpp ${CMAKE_CURRENT_LIST_DIR}/finished_layout_test.cpp
  LIBS dentist_game
  LABELS game)
