# The reconciliation page's screen and its file picker.
set(TERAVO_PAGES_RECONCILE_QML
  Reconcile/ReconcileView.qml
  Reconcile/MonthChip.qml
  Reconcile/NextMonthChip.qml
  Reconcile/MonthMenu.qml
  Reconcile/RecDropZone.qml
  Reconcile/FilesCard.qml
  Reconcile/FileCard.qml
  Reconcile/RecLinesCard.qml
  Reconcile/LinesTab.qml
  Reconcile/LinkPanel.qml
  Reconcile/ImportPanel.qml
  Reconcile/ActionsCard.qml
  Reconcile/ActionSheet.qml
  Reconcile/TextLink.qml
)
set(TERAVO_PAGES_RECONCILE_SOURCES
  Reconcile/ReconcilePicker.h Reconcile/ReconcilePicker.cpp
)
# The generated type registrations include each header by its bare name.
include_directories(${CMAKE_CURRENT_LIST_DIR}/Reconcile)
