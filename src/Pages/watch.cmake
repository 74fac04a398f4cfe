# The price watch: the period keys and their texts, the period-and-shop start the watch page and
# the team ranking share, the watch page and the employee case file with its clip players, the
# screens' texts, and the screens with the figure tile that the performance pages use too.
target_sources(TeravoApp PRIVATE
  Watch/WatchPeriod.h Watch/WatchPeriod.cpp
  Watch/WatchScreen.h Watch/WatchScreen.cpp
  Watch/ShopPeriodModel.h Watch/ShopPeriodModel.cpp
  Watch/PriceWatchModel.h Watch/PriceWatchModel.cpp
  Watch/WatchEmployeeModel.h Watch/WatchEmployeeModel.cpp
  Watch/WatchEmployeeScreen.cpp
  Watch/WatchPlayers.cpp
  Watch/SnapshotWatch.cpp
)
target_include_directories(TeravoApp PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/Watch)
set(TERAVO_PAGES_WATCH_QML
  Watch/WatchKpi.qml
  Watch/PriceWatchView.qml
  Watch/WatchAlert.qml
  Watch/WatchRow.qml
  Watch/WatchHours.qml
  Watch/WatchRules.qml
  Watch/WatchEmployeeView.qml
  Watch/WatchHead.qml
  Watch/WatchMeta.qml
  Watch/WatchClose.qml
  Watch/WatchProgress.qml
  Watch/WatchViewer.qml
  Watch/WatchCameras.qml
  Watch/WatchTimeline.qml
  Watch/WatchClock.qml
  Watch/WatchMarks.qml
  Watch/WatchMarkButton.qml
  Watch/WatchLookups.qml
  Watch/WatchLookupRow.qml
  Watch/WatchPlayerView.qml
  Watch/WatchMap.qml
)
