# The library inside a real JVM behind the desktop host (host/desktop): the
# calls it makes of the host, the callbacks from other threads, the shared
# settings store (JvmHostCheck); the library's own frames: sound effects over
# a long run, the queues while paused, sessions (JvmFrameCheck).
# Built only when a JDK is present.
#
# Under SPROUT_SANITIZE the library carries ASan, which must be the first
# library in a process: the JVM gets libasan through LD_PRELOAD, with ASan
# keeping off the JVM's own SEGV handling and leak reports (leaks are the C++
# suites' job; the JVM's own allocations would drown them).
if(TARGET dentist_host AND TARGET dentist_jni)
  find_package(Java 11 COMPONENTS Runtime Development QUIET)
  include(UseJava)
  set(CMAKE_JAVA_COMPILE_FLAGS -Xlint:all -Werror --release 11)
  set(_jvm_env
    ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy LIBGL_ALWAYS_SOFTWARE=1
    SPROUT_FIXED_CLOCK=1 SPROUT_ANALYTICS_ID=TEST-TRACKER-0001)
  if(SPROUT_SANITIZE)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libasan.so
                    OUTPUT_VARIABLE _libasan OUTPUT_STRIP_TRAILING_WHITESPACE)
    list(APPEND _jvm_env LD_PRELOAD=${_libasan}
         ASAN_OPTIONS=handle_segv=0:allow_user_segv_handler=1:detect_leaks=0:abort_on_error=1)
  endif()

  get_target_property(_host_jar dentist_host JAR_FILE)
  # One program of checks a test, each run in its own JVM against the real
  # library under -Xcheck:jni. JNI misuse that -Xcheck:jni only warns about is
  # a failure too, and so is an effect voice taken from a playing sound.
  function(sprout_jvm_check name jar class timeout)
    add_jar(${jar}
      SOURCES ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/${class}.java
      INCLUDE_JARS dentist_host
      OUTPUT_DIR ${CMAKE_BINARY_DIR}/lib)
    get_target_property(_check_jar ${jar} JAR_FILE)
    add_test(NAME ${name}
      COMMAND ${Java_JAVA_EXECUTABLE} -Xcheck:jni -cp "${_host_jar}:${_check_jar}"
              com.tessurik.plovendraskium.${class} $<TARGET_FILE:dentist_jni>
      WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
    set_tests_properties(${name} PROPERTIES
      ENVIRONMENT "${_jvm_env}"
      LABELS "host"
      FAIL_REGULAR_EXPRESSION "WARNING in native method|FATAL ERROR in native method|FAIL:|ERROR: AddressSanitizer|runtime error:|voices busy"
      TIMEOUT ${timeout})
  endfunction()
  sprout_jvm_check(jvm_host_contract jvm_host_check JvmHostCheck 120)
  sprout_jvm_check(jvm_host_frames jvm_frame_check JvmFrameCheck 120)

  # The README's host command leaves no temporary folder behind.
  add_test(NAME jvm_host_temp_folder
    COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/temp_folder_check.sh ${Java_JAVA_EXECUTABLE} ${_host_jar}
            $<TARGET_FILE:dentist_jni> ${CMAKE_CURRENT_BINARY_DIR}/jvm_host_temp)
  set_tests_properties(jvm_host_temp_folder PROPERTIES
    ENVIRONMENT "${_jvm_env}"
    LABELS "host"
    FAIL_REGULAR_EXPRESSION "FAIL:|ERROR: AddressSanitizer|runtime error:"
    TIMEOUT 120)
endif()
