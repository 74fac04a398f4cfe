# The stock page's screen.
set(TERAVO_PAGES_STOCK_QML
  Stock/StockView.qml
  Stock/StockKpi.qml
)
