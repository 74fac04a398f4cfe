# The new-customer form and the review queue. The documents panel of the customer file is drawn
# inside the customer screens (src/Views/custdocs.cmake).
set(TERAVO_PAGES_DOCS_QML
  Docs/NewCustomerView.qml
  Docs/FormStep.qml
  Docs/ReviewQueueView.qml
  Docs/QueueRow.qml
)
set(TERAVO_PAGES_DOCS_SOURCES "")
