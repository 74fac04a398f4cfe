# The shops set-up page: its model (the list of shops and warehouses, the chosen row, the place
# form with its saves, the sale rule, the count schedule, the camera form with its save and
# recorder check, the clip storage) and its screen with the location, warehouse, cameras and
# counts tabs. The sale rule's request is shared with the shop sale rules page.
set(TERAVO_PREFERRED_SHOP_CODE "BZ-01" CACHE STRING "The code of the shop the set-up page opens on for a user without a shop")
target_sources(TeravoApp PRIVATE
  ShopsSetup/ShopsSetupModel.h ShopsSetup/ShopsSetupModel.cpp
  ShopsSetup/ShopsSetupCameras.cpp ShopsSetup/ShopsSetupShapes.cpp
  ShopsSetup/ShopsSetupPlace.cpp
  ShopsSetup/SaleRule.h ShopsSetup/SaleRule.cpp
  ShopsSetup/SnapshotShops.cpp
)
set_source_files_properties(ShopsSetup/ShopsSetupPlace.cpp TARGET_DIRECTORY TeravoApp PROPERTIES COMPILE_DEFINITIONS
  "TERAVO_PREFERRED_SHOP_CODE=\"${TERAVO_PREFERRED_SHOP_CODE}\"")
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
  ShopsSetup/ShopsSetting.qml
  ShopsSetup/ShopsSaveButton.qml
  ShopsSetup/ShopsMapBlock.qml
  ShopsSetup/ShopsLocationTab.qml
  ShopsSetup/ShopsWarehouseTab.qml
  ShopsSetup/ShopsCountsTab.qml
)
set(TERAVO_PAGES_SHOPSSETUP_SOURCES
  ShopsSetup/CheckStill.h ShopsSetup/CheckStill.cpp
)
