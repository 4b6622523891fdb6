# Memory over long runs on the home screen: the game program headless, and the
# JNI library driven as a host drives it (only when the library is built).
sprout_bench(memory_headless_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/memory_headless_bench.cpp
  LIBS dentist_game sprout_platform)
if(TARGET dentist_jni)
  add_executable(memory_jni_bench ${CMAKE_CURRENT_LIST_DIR}/memory_jni_bench.cpp)
  target_link_libraries(memory_jni_bench PRIVATE benchmark::benchmark ${CMAKE_DL_LIBS})
  target_compile_definitions(memory_jni_bench PRIVATE SPROUT_JNI_LIBRARY="$<TARGET_FILE:dentist_jni>")
  add_dependencies(memory_jni_bench dentist_jni)
endif()
