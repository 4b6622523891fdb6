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

# Pictures too large, past the decoded budget, and a bomb under an
# address-space limit (a child process of the same program).
sprout_gtest(fault_pictures_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/fault_pictures_test.cpp ${CMAKE_CURRENT_LIST_DIR}/throwing_new.cpp
  LIBS sprout_fault_support sprout_platform PkgConfig::ZLIB
  LABELS fault)

sprout_gtest(fault_gl_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/fault_gl_test.cpp
  LIBS sprout_fault_support sprout_platform
  LABELS fault)

# One process per case: OpenAL reads its driver list once.
add_executable(fault_audio_tests ${CMAKE_CURRENT_LIST_DIR}/fault_audio_test.cpp)
target_link_libraries(fault_audio_tests PRIVATE sprout_fault_support GTest::gtest_main)
foreach(c no_device environment null_device)
  add_test(NAME fault_audio_${c} COMMAND fault_audio_tests WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
  set_tests_properties(fault_audio_${c} PROPERTIES LABELS "fault;audio" ENVIRONMENT "FAULT_AUDIO_CASE=${c}")
endforeach()

# Host calls from other threads while frames run; scripts/tsan runs the "tsan"
# label under ThreadSanitizer. Needs the JNI glue (a JDK's headers).
if(TARGET dentist_jni_glue)
  sprout_gtest(fault_threads_tests
    SOURCES
      ${CMAKE_CURRENT_LIST_DIR}/fault_threads_test.cpp
      ${CMAKE_SOURCE_DIR}/jni/native_entry.cpp
      ${CMAKE_SOURCE_DIR}/jni/jni_surface.cpp
    LIBS sprout_fault_support dentist_jni_glue dentist_game sprout_platform
    LABELS tsan)
endif()

sprout_gtest(fault_memory_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/fault_memory_test.cpp
  LIBS sprout_fault_support
  LABELS fault)
