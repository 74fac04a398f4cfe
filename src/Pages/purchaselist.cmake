# The purchases kit shared by every purchase page (fields, choosers, labels, totals, banners,
# tabs, the modal) and the supplier form; the purchases page joins it here.
set(TERAVO_PAGES_PURCHASELIST_QML
  PurchaseList/PurchasesView.qml
  PurchaseList/PurchasesStat.qml
  PurchaseList/PurchasesPager.qml
  PurchaseList/PurchasesTwoLines.qml
  PurchaseList/PurchasesRowsCard.qml
  PurchaseList/PurchasesReturnsCard.qml
  PurchaseList/PurchasesSuppliersCard.qml
  PurchaseList/PurchaseDetailView.qml
  PurchaseList/PKey.qml
  PurchaseList/PLabel.qml
  PurchaseList/PSumRow.qml
  PurchaseList/PNote.qml
  PurchaseList/PTotalTop.qml
  PurchaseList/PBack.qml
  PurchaseList/PBanners.qml
  PurchaseList/PTabs.qml
  PurchaseList/PModal.qml
  PurchaseList/PStepper.qml
  PurchaseList/PMoneyField.qml
  PurchaseList/PDateField.qml
  PurchaseList/PChoice.qml
  PurchaseList/PChoiceRow.qml
  PurchaseList/SupplierFormView.qml
  PurchaseList/SupplierPageView.qml
)
set(TERAVO_PAGES_PURCHASELIST_SOURCES
  PurchaseList/PKit.h PurchaseList/PKit.cpp
)
include_directories(${CMAKE_CURRENT_LIST_DIR}/PurchaseList)
