# The purchase invoice editor's screen.
set(TERAVO_PAGES_PURCHASEINVOICE_QML
  PurchaseInvoice/PurchaseInvoiceView.qml
  PurchaseInvoice/InvoiceHeader.qml
  PurchaseInvoice/DraftTab.qml
  PurchaseInvoice/DraftBody.qml
  PurchaseInvoice/SupplierField.qml
  PurchaseInvoice/SupplierDrop.qml
  PurchaseInvoice/CostField.qml
  PurchaseInvoice/LinesCard.qml
  PurchaseInvoice/LineRow.qml
  PurchaseInvoice/ItemSearchBox.qml
  PurchaseInvoice/ItemResults.qml
  PurchaseInvoice/SummaryCard.qml
  PurchaseInvoice/QuickItemView.qml
)
set(TERAVO_PAGES_PURCHASEINVOICE_SOURCES "")
