# The price watch's shared pieces: the period keys and their texts, and the figure tile that
# the performance pages use too.
target_sources(TeravoApp PRIVATE
  Watch/WatchPeriod.h Watch/WatchPeriod.cpp
)
target_include_directories(TeravoApp PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/Watch)
set(TERAVO_PAGES_WATCH_QML
  Watch/WatchKpi.qml
)
