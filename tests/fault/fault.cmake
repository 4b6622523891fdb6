# Fault injection: assets removed or damaged, a corrupt settings file, a
# writable directory that cannot be written, a lost GL context on every
# screen, no sound device, host callbacks from other threads, and memory over
# a hundred scene changes. Each plays the real game headless.
add_library(sprout_fault_support STATIC ${CMAKE_CURRENT_LIST_DIR}/fault_support.cpp)
target_include_directories(sprout_fault_support PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(sprout_fault_support PUBLIC sprout_monkey sprout_test_support)

sprout_gtest(fault_assets_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/fault_assets_test.cpp
  LIBS sprout_fault_support sprout_platform
  LABELS fault)

sprout_gtest(fault_settings_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/fault_settings_test.cpp
  LIBS sprout_fault_support sprout_platform PkgConfig::JANSSON
  LABELS fault)

sprout_gtest(fault_gl_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/fault_gl_test.cpp
  LIBS sprout_fault_support sprout_platform
  LABELS fault)
