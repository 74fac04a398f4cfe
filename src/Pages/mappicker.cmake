# The map picker: its model (the centre and its texts, the radius, the address search) and its
# panel over the kit's area map. The shops set-up page and the tours open it.
# The address search's service: "search" is added to it. TERAVO_GEOCODER_URL in the environment
# replaces it at run time (scripts/run, the tests and the tour point it at the sample server).
set(TERAVO_GEOCODER_URL "https://nominatim.openstreetmap.org/" CACHE STRING "Address search service")
# Where the map starts for a place without a usable position.
set(TERAVO_MAP_DEFAULT_LAT "36.7538" CACHE STRING "Default map centre, latitude")
set(TERAVO_MAP_DEFAULT_LNG "3.0588" CACHE STRING "Default map centre, longitude")
target_sources(TeravoApp PRIVATE
  MapPicker/MapPickerModel.h MapPicker/MapPickerModel.cpp
  MapPicker/SnapshotSearchMap.cpp
)
set_source_files_properties(MapPicker/MapPickerModel.cpp TARGET_DIRECTORY TeravoApp PROPERTIES COMPILE_DEFINITIONS
  "TERAVO_GEOCODER_URL_DEFAULT=\"${TERAVO_GEOCODER_URL}\";TERAVO_MAP_DEFAULT_LAT=${TERAVO_MAP_DEFAULT_LAT};TERAVO_MAP_DEFAULT_LNG=${TERAVO_MAP_DEFAULT_LNG}")
target_include_directories(TeravoApp PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/MapPicker)
set(TERAVO_PAGES_MAPPICKER_QML
  MapPicker/MapPickerView.qml
  MapPicker/MapPickerSheet.qml
  MapPicker/MapPickerHost.qml
)
