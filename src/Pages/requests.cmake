# The employee requests desk: the request types' table and texts, and the desk's model (the
# requests by tab, type and shop, the selection, decisions, custody returns, attachments and
# assignments); the open advances and custody items.
target_sources(TeravoApp PRIVATE
  Requests/ReqType.h Requests/ReqType.cpp
  Requests/RequestDetail.h Requests/RequestDetail.cpp
  Requests/RequestsDeskModel.h Requests/RequestsDeskModel.cpp
  Requests/AdvancesModel.h Requests/AdvancesModel.cpp
  Requests/SnapshotRequests.cpp
)
target_include_directories(TeravoApp PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/Requests)
set(TERAVO_PAGES_REQUESTS_QML
  Requests/ReqTypeChip.qml
  Requests/RequestsDeskView.qml
  Requests/RequestsStatusTabs.qml
  Requests/RequestsTypeChip.qml
  Requests/RequestDetail.qml
  Requests/RequestNote.qml
  Requests/AssignSheet.qml
  Requests/AdvancesView.qml
)
set(TERAVO_PAGES_REQUESTS_SOURCES
  Requests/ReqTypeLook.h Requests/ReqTypeLook.cpp
)
