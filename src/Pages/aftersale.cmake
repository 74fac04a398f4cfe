# The after-sale requests page's screen.
set(TERAVO_PAGES_AFTERSALE_QML
  AfterSale/AfterSaleView.qml
  AfterSale/RequestForm.qml
  AfterSale/RequestRow.qml
)
set(TERAVO_PAGES_AFTERSALE_SOURCES)
