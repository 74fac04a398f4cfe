# The new-customer form and the review queue, the pages' picker for the open and save panels,
# and the documents tab of the customer file: the requirement slots, the smart reading and the
# management's decision, with the tab's file picker.
set(TERAVO_PAGES_DOCS_QML
  Docs/NewCustomerView.qml
  Docs/FormStep.qml
  Docs/ReviewQueueView.qml
  Docs/QueueRow.qml
  Docs/CountPill.qml
  Docs/CustomerDocsPanel.qml
  Docs/SlotCard.qml
  Docs/DocFileRow.qml
  Docs/ReadingCard.qml
  Docs/DecisionBox.qml
)
set(TERAVO_PAGES_DOCS_SOURCES
  Docs/PagePicker.h Docs/PagePicker.cpp
  Docs/DocumentPicker.h Docs/DocumentPicker.cpp
)
