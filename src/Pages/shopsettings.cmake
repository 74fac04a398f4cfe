# The shop sale rules page: the shops with their rule on sending a sale order without the
# account statement, a switch per shop saved at once.
target_sources(TeravoApp PRIVATE
  ShopSettings/ShopSettingsModel.h ShopSettings/ShopSettingsModel.cpp
)
target_include_directories(TeravoApp PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/ShopSettings)
set(TERAVO_PAGES_SHOPSETTINGS_QML
  ShopSettings/ShopSettingsView.qml
  ShopSettings/ShopRuleRow.qml
)
