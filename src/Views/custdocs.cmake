# The documents tab of the customer file: the requirement slots, the smart reading and the
# management's decision, and the pages' shared file picker.
set(TERAVO_VIEWS_CUSTDOCS_QML
  CustomerDocs/CustomerDocsPanel.qml
  CustomerDocs/SlotCard.qml
  CustomerDocs/DocFileRow.qml
  CustomerDocs/ReadingCard.qml
  CustomerDocs/DecisionBox.qml
)
set(TERAVO_VIEWS_CUSTDOCS_SOURCES
  CustomerDocs/DocumentPicker.h
  CustomerDocs/DocumentPicker.cpp
)
# The generated type registrations include each header by its bare name.
include_directories(${CMAKE_CURRENT_LIST_DIR}/CustomerDocs)
