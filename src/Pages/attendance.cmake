# The attendance board: its model (the day's record, the chips and the filtered rows) and its
# screen with the day switch, the count tiles, the shop chips and the staff table.
target_sources(TeravoApp PRIVATE
  Attendance/AttendanceModel.h Attendance/AttendanceModel.cpp
)
target_include_directories(TeravoApp PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/Attendance)
set(TERAVO_PAGES_ATTENDANCE_QML
  Attendance/AttendanceView.qml
  Attendance/AttendanceChipButton.qml
  Attendance/AttendanceTile.qml
)
