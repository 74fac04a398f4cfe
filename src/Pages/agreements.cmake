# The agreements page (agreements, sale settings) and the cheque page it opens. Their models join
# TeravoApp (see CMakeLists.txt).
set(TERAVO_PAGES_AGREEMENTS_QML
  Agreements/AgreementsView.qml
  Agreements/AgrRow.qml
  Agreements/AgrShopChip.qml
  Agreements/AgrTick.qml
  Agreements/AgrShopTile.qml
  Agreements/AgrSettingRow.qml
  Agreements/AgrSettings.qml
  Agreements/AgrPanel.qml
  Agreements/ChequeView.qml
  Agreements/ChequeForm.qml
  Agreements/ChequeMonthPick.qml
  Agreements/ChequeImageBox.qml
  Agreements/ChequeKpis.qml
  Agreements/ChequeKpi.qml
  Agreements/ChequeChip.qml
  Agreements/ChequeLine.qml
  Agreements/ChequeCell.qml
  Agreements/ChequeDistribution.qml
  Agreements/ChequeSaved.qml
)
set(TERAVO_PAGES_AGREEMENTS_SOURCES
  Agreements/ChequePicture.h Agreements/ChequePicture.cpp
)
# The generated type registrations include each header by its bare name.
include_directories(${CMAKE_CURRENT_LIST_DIR}/Agreements)
