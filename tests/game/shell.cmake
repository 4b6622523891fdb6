# The application shell: launch and lifecycle, the host bridge and the view
# squeeze, the splash, home and patient-selection screens; and the JNI entry
# glue driven without a JVM.
sprout_gtest(shell_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/shell_fixture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/shell_launch_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/shell_bridge_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/shell_splash_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/home_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/home_picture_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/level_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/shell_factors_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/flow_test.cpp
  LIBS dentist_game sprout_platform
  LABELS game)

if(TARGET dentist_jni_glue)
  sprout_gtest(shell_jni_tests
    SOURCES
      ${CMAKE_CURRENT_LIST_DIR}/shell_fixture.cpp
      ${CMAKE_CURRENT_LIST_DIR}/shell_jni_test.cpp
      ${CMAKE_SOURCE_DIR}/jni/native_entry.cpp
      ${CMAKE_SOURCE_DIR}/jni/jni_surface.cpp
    LIBS dentist_jni_glue dentist_game sprout_platform
    LABELS game)
endif()

# The game on surfaces of every shape and density, drawn with GL from its own
# pictures (both sets and the side art).
sprout_gtest(screen_shapes_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/screen_shapes_test.cpp
  LIBS dentist_game sprout_platform
  LABELS game gl)
if(TARGET assets)
  add_dependencies(screen_shapes_tests assets)
endif()
