# The home page: its model (the figures, the pending approvals and their decisions) and its
# screen with the figure tiles, the charts and the bottom cards.
target_sources(TeravoApp PRIVATE
  Dashboard/DashboardModel.h Dashboard/DashboardModel.cpp
)
target_include_directories(TeravoApp PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/Dashboard)
set(TERAVO_PAGES_DASHBOARD_QML
  Dashboard/DashboardView.qml
  Dashboard/DashSalesTile.qml
  Dashboard/DashKpi.qml
  Dashboard/DashCharts.qml
  Dashboard/DashShops.qml
  Dashboard/DashApprovals.qml
  Dashboard/DashRec.qml
)
