# The team ranking and one employee's page: the period ranges, the two page models, the
# thresholds and texts of their screens, and the screens with the activity timeline and the
# phone-application settings.
target_sources(TeravoApp PRIVATE
  Performance/PerfPeriod.h Performance/PerfPeriod.cpp
  Performance/PerfScreen.h Performance/PerfScreen.cpp
  Performance/TeamPerformanceModel.h Performance/TeamPerformanceModel.cpp
  Performance/EmployeePerformanceModel.h Performance/EmployeePerformanceModel.cpp
  Performance/SnapshotPerformance.cpp
)
target_include_directories(TeravoApp PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/Performance)
set(TERAVO_PAGES_PERFORMANCE_QML
  Performance/TeamPerformanceView.qml
  Performance/PerfRankRow.qml
  Performance/PerfAttention.qml
  Performance/EmployeePerformanceView.qml
  Performance/PerfTimeline.qml
  Performance/PerfPermissions.qml
  Performance/PerfPermRow.qml
  Performance/PerfChart.qml
)
