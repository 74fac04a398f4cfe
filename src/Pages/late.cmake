# The late-instalments page's screen: the list and figures, the reason mode, the case panel and
# the chip looks, with the page's fixed reason and responsibility tables.
set(TERAVO_PAGES_LATE_QML
  Late/LateView.qml
  Late/LateChipButton.qml
  Late/LateChipCard.qml
  Late/LateAwaitingCard.qml
  Late/LateReasonCard.qml
  Late/LateReasonChip.qml
  Late/LatePanel.qml
  Late/LateFigure.qml
)
set(TERAVO_PAGES_LATE_SOURCES
  Late/LateLook.h Late/LateLook.cpp
)
include_directories(${CMAKE_CURRENT_LIST_DIR}/Late)
