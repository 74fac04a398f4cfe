# The leave and staff requests page: its model (the requests by status, the figures, the
# balances and the decisions) and its screen.
target_sources(TeravoApp PRIVATE
  Leave/LeaveModel.h Leave/LeaveModel.cpp
)
target_include_directories(TeravoApp PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/Leave)
set(TERAVO_PAGES_LEAVE_QML
  Leave/LeaveView.qml
  Leave/LeaveRequestCard.qml
)
