# The shell screen: its rules in C++, and the screen itself against the sample server.
teravo_add_views_test(tst_shellscreen SOURCES tst_shellscreen.cpp)
# The customer list and file it opens are pages' screens.
teravo_add_views_test(tst_shellview SOURCES tst_shellview.cpp LIBS TeravoPages TeravoPagesplugin)
target_compile_definitions(tst_shellview PRIVATE TERAVO_UI_SHOTS="${TERAVO_VIEWS_SHOTS}")
# Every page visited round after round in the program's own window: nothing of a page outlives it.
teravo_add_views_test(tst_pagesgo SOURCES tst_pagesgo.cpp ${CMAKE_SOURCE_DIR}/src/App/TeravoApp.h
                      ${CMAKE_SOURCE_DIR}/src/App/TeravoApp.cpp LIBS TeravoPages TeravoPagesplugin)
