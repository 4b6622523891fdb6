# The installed game: `cmake --install` into a temp prefix, the tree moved to
# another folder, a short script played there by the installed program (and a
# short visit of the desktop JVM host with the installed library).
if(TARGET dentist AND TARGET assets)
  set(_install_java "")
  set(_install_preload "")
  if(TARGET dentist_host)
    find_package(Java 11 COMPONENTS Runtime QUIET)
    set(_install_java ${Java_JAVA_EXECUTABLE})
    if(SPROUT_SANITIZE)
      execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libasan.so
                      OUTPUT_VARIABLE _install_preload OUTPUT_STRIP_TRAILING_WHITESPACE)
    endif()
  endif()
  add_test(NAME install_moved_tree
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/moved_tree_test.sh ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR}
            "${_install_java}" "${_install_preload}")
  set_tests_properties(install_moved_tree PROPERTIES LABELS "install" TIMEOUT 300)
endif()
