# Tests of the kit's controls: the rules in C++, and the gallery scene rendered on a real display.
teravo_add_ui_test(tst_controls tst_controls.cpp)
target_include_directories(tst_controls PRIVATE ${CMAKE_SOURCE_DIR}/src/UI/controls)

teravo_add_ui_test(tst_controls_scene tst_controls_scene.cpp)
target_include_directories(tst_controls_scene PRIVATE ${CMAKE_SOURCE_DIR}/src/UI/controls)
target_compile_definitions(tst_controls_scene PRIVATE
  TERAVO_GALLERY="${CMAKE_CURRENT_SOURCE_DIR}/gallery/Gallery.qml")

# The kit's file chooser: its folder model and picker seam, and the sheet in a window.
teravo_add_ui_test(tst_filechooser tst_filechooser.cpp)
target_include_directories(tst_filechooser PRIVATE ${CMAKE_SOURCE_DIR}/src/UI/controls)

# Mixed Arabic, Latin and digit texts composed by the shared layer, as Qt lays them out.
teravo_add_ui_test(tst_bidi tst_bidi.cpp)
target_include_directories(tst_bidi PRIVATE ${CMAKE_SOURCE_DIR}/src/UI/controls)
