# The new-customer form and the review queue, and the pages' picker for the open and save panels. The documents panel of the customer file is drawn
# inside the customer screens (src/Views/custdocs.cmake).
set(TERAVO_PAGES_DOCS_QML
  Docs/NewCustomerView.qml
  Docs/FormStep.qml
  Docs/ReviewQueueView.qml
  Docs/QueueRow.qml
)
set(TERAVO_PAGES_DOCS_SOURCES
  Docs/PagePicker.h Docs/PagePicker.cpp
)
