# The sale order page's screen and its C++ helpers.
set(TERAVO_PAGES_SALE_QML
  Sale/SaleView.qml
  Sale/SaleEditor.qml
  Sale/SaleSection.qml
  Sale/TextButton.qml
  Sale/SecHeader.qml
  Sale/OpenSalesStrip.qml
  Sale/OpenTab.qml
  Sale/SaleDone.qml
  Sale/TypeCard.qml
  Sale/DurationChip.qml
  Sale/AgreementPicker.qml
  Sale/CustomerCard.qml
  Sale/LastSaleWarning.qml
  Sale/ItemsCard.qml
  Sale/CartRow.qml
  Sale/StepButton.qml
  Sale/ItemSearch.qml
  Sale/ResultRow.qml
  Sale/ReferralCard.qml
  Sale/StatementCard.qml
  Sale/DropZone.qml
  Sale/SummaryPanel.qml
  Sale/SumRow.qml
  Sale/DeleteDraftAlert.qml
)
set(TERAVO_PAGES_SALE_SOURCES
  Sale/SaleScreen.h Sale/SaleScreen.cpp
  Sale/StatementPicker.h Sale/StatementPicker.cpp
)
# The generated type registrations include each header by its bare name.
include_directories(${CMAKE_CURRENT_LIST_DIR}/Sale)
