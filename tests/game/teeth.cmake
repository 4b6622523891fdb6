# The teeth screen (Dent_View, Dent_View_Boy): layout and random choices, the task
# sequence, tool handling and every tool, both patients through the same tests.
sprout_gtest(teeth_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/teeth_fixture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/teeth_layout_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/teeth_navigation_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/teeth_tools_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/teeth_drill_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/teeth_cleaning_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/teeth_panel_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/teeth_finish_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/teeth_factors_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/teeth_guide_test.cpp
  LIBS dentist_game sprout_platform
  LABELS game teeth)
