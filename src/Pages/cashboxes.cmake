# The cash boxes page's screen: the figures, the box cards in their wrapping layout, and the
# picked box's movements.
set(TERAVO_PAGES_CASHBOXES_QML
  CashBoxes/CashBoxesView.qml
  CashBoxes/CashBoxesCard.qml
  CashBoxes/CashBoxesMovement.qml
  CashBoxes/CashBoxesFlow.qml
)
