# The window, the sign-in screen and the window frame. tst_window builds the program's own
# TeravoApp, as the executable does.
teravo_add_views_test(tst_signin SOURCES tst_signin.cpp)

teravo_add_views_test(tst_window SOURCES tst_window.cpp ${CMAKE_SOURCE_DIR}/src/App/TeravoApp.h
                      ${CMAKE_SOURCE_DIR}/src/App/TeravoApp.cpp LIBS TeravoPages TeravoPagesplugin)

# Release notes of half a million letters in the update dialog and after an update.
teravo_add_views_test(tst_updatenotes SOURCES tst_updatenotes.cpp ${CMAKE_SOURCE_DIR}/src/App/TeravoApp.h
                      ${CMAKE_SOURCE_DIR}/src/App/TeravoApp.cpp LIBS TeravoPages TeravoPagesplugin)
