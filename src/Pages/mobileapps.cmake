# The phone application's page: the two download links (settings of the build), their QR codes
# made by libqrencode, and the screen that draws them.
set(TERAVO_ANDROID_APP_URL "https://app.teravo.dz/apk" CACHE STRING "The phone application's Android download link")
set(TERAVO_IOS_APP_URL "https://app.teravo.dz/ios" CACHE STRING "The phone application's iPhone link")
find_package(PkgConfig REQUIRED)
pkg_check_modules(QRENCODE REQUIRED IMPORTED_TARGET GLOBAL libqrencode)
target_sources(TeravoApp PRIVATE
  MobileApps/MobileAppsModel.h MobileApps/MobileAppsModel.cpp
)
set_source_files_properties(MobileApps/MobileAppsModel.cpp TARGET_DIRECTORY TeravoApp PROPERTIES COMPILE_DEFINITIONS
  "TERAVO_ANDROID_APP_URL=\"${TERAVO_ANDROID_APP_URL}\";TERAVO_IOS_APP_URL=\"${TERAVO_IOS_APP_URL}\"")
target_include_directories(TeravoApp PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/MobileApps)
target_link_libraries(TeravoApp PRIVATE PkgConfig::QRENCODE)
set(TERAVO_PAGES_MOBILEAPPS_QML
  MobileApps/MobileAppsView.qml
)
set(TERAVO_PAGES_MOBILEAPPS_SOURCES
  MobileApps/QRShape.h MobileApps/QRShape.cpp
)
