# The window and the sign-in page: the window's root, and the sign-in
# screen with its C++ rules.
set(TERAVO_VIEWS_SIGNIN_QML
  Main/MainWindow.qml
  SignIn/LoginView.qml
)
set(TERAVO_VIEWS_SIGNIN_SOURCES
  SignIn/LoginScreen.h SignIn/LoginScreen.cpp
)
# The generated type registrations include each header by its bare name.
include_directories(${CMAKE_CURRENT_LIST_DIR}/SignIn)
