# The shell screen, its leave prompt and placeholder page, and the quick-search panel.
set(TERAVO_VIEWS_SHELL_QML
  Shell/ShellView.qml
  Shell/NavButton.qml
  Shell/Pill.qml
  Shell/QuickSearchPanel.qml
  Shell/LeavePromptView.qml
  Shell/PlaceholderView.qml
)
set(TERAVO_VIEWS_SHELL_SOURCES
  Shell/ShellScreen.h
  Shell/ShellScreen.cpp
)
# The generated type registrations include each header by its bare name.
include_directories(${CMAKE_CURRENT_LIST_DIR}/Shell)
