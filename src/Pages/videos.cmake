# The videos tab of the customer file: the clips model, the clip player with its loopback relay,
# and the panel with the clip detail, the player box and the timeline.
target_sources(TeravoApp PRIVATE
  Videos/CustomerVideosModel.h Videos/CustomerVideosModel.cpp
  Videos/ClipPlayer.h Videos/ClipPlayer.cpp
  Videos/ClipRelay.h Videos/ClipRelay.cpp
  Videos/SnapshotVideos.cpp
)
target_include_directories(TeravoApp PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/Videos)
target_link_libraries(TeravoApp PUBLIC Qt6::Multimedia)
set(TERAVO_PAGES_VIDEOS_QML
  Videos/CustomerVideosPanel.qml
  Videos/ClipCard.qml
  Videos/ClipStorageCard.qml
  Videos/ClipDetail.qml
  Videos/ClipPlayerBox.qml
  Videos/ClipControls.qml
  Videos/ClipTimeline.qml
)
