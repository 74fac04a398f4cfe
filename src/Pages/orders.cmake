# The order approvals page's screen.
set(TERAVO_PAGES_ORDERS_QML
  Orders/OrdersView.qml
  Orders/OrderCard.qml
  Orders/OrderChip.qml
  Orders/DecisionSegment.qml
)
set(TERAVO_PAGES_ORDERS_SOURCES)
