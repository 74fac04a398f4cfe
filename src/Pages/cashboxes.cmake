# The cash boxes page's screen: the figures, the box cards in their wrapping layout, and the
# picked box's movements.
set(TERAVO_PAGES_CASHBOXES_QML
  CashBoxes/CashBoxesView.qml
  CashBoxes/CashBoxesCard.qml
  CashBoxes/CashBoxesMovement.qml
)
set(TERAVO_PAGES_CASHBOXES_SOURCES
  CashBoxes/CashBoxesFlow.h CashBoxes/CashBoxesFlow.cpp
)
# The generated type registrations include each header by its bare name.
include_directories(${CMAKE_CURRENT_LIST_DIR}/CashBoxes)
