# Asset checks: every picture, sound and particle file the game loads is made into
# Resources/ (by the `assets` target, which runs first), listed in its manifest and sound.
sprout_gtest(assets_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/assets_test.cpp ${CMAKE_CURRENT_LIST_DIR}/assets_check.cpp
  LIBS PkgConfig::SPNG PkgConfig::PLIST PkgConfig::FFMPEG
  LABELS assets)
# The Resources/ folder checked is the game's own: SPROUT_RESOURCES from the
# environment, else the build folder's, found as the game finds it.
target_compile_definitions(assets_test PRIVATE
  SPROUT_ASSET_NAMES="${CMAKE_CURRENT_LIST_DIR}/asset_names.txt")
if(TARGET assets)
  add_dependencies(assets_test assets)
endif()
