# The purchase return page: the invoice picker, the source, the lines, the summary and the
# finished return.
set(TERAVO_PAGES_PURCHASERETURN_QML
  PurchaseReturn/PurchaseReturnView.qml
  PurchaseReturn/ReturnPicker.qml
  PurchaseReturn/ReturnSource.qml
  PurchaseReturn/ReturnLines.qml
  PurchaseReturn/ReturnLineRow.qml
  PurchaseReturn/PieceChip.qml
  PurchaseReturn/ReturnDone.qml
  PurchaseReturn/ReturnSummary.qml
)
set(TERAVO_PAGES_PURCHASERETURN_SOURCES "")
