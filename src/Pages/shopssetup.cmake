# The shops set-up page: its model (the list of shops and warehouses, the chosen row, the camera
# form with its save and recorder check, the clip storage) and its screen with the cameras tab.
target_sources(TeravoApp PRIVATE
  ShopsSetup/ShopsSetupModel.h ShopsSetup/ShopsSetupModel.cpp
  ShopsSetup/ShopsSetupCameras.cpp ShopsSetup/ShopsSetupShapes.cpp
)
target_include_directories(TeravoApp PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/ShopsSetup)
set(TERAVO_PAGES_SHOPSSETUP_QML
  ShopsSetup/ShopsSetupView.qml
  ShopsSetup/ShopsListRow.qml
  ShopsSetup/ShopsLabeled.qml
  ShopsSetup/ShopsNote.qml
  ShopsSetup/ShopsCamerasTab.qml
  ShopsSetup/ShopsRecorderCard.qml
  ShopsSetup/ShopsCameraGrid.qml
  ShopsSetup/ShopsCameraTile.qml
  ShopsSetup/ShopsClipSettings.qml
  ShopsSetup/ShopsStepper.qml
  ShopsSetup/ShopsCheckCard.qml
  ShopsSetup/ShopsCheckPart.qml
  ShopsSetup/ShopsStorageCard.qml
  ShopsSetup/ShopsQueueCard.qml
)
