# The customer list and the customer file screens, and the colours they take from the kit.
set(TERAVO_VIEWS_CUSTOMERS_QML
  Customers/CustomersView.qml
  Customers/CustomerFileView.qml
  Customers/FileHeader.qml
  Customers/FileFigure.qml
  Customers/ReviewBanner.qml
  Customers/PaymentForm.qml
  Customers/FileDetails.qml
  Customers/ScheduleTab.qml
  Customers/AwaitingCallout.qml
  Customers/PaymentsTab.qml
  Customers/HistoryTab.qml
  Customers/SettleTab.qml
  Customers/TimelineEntry.qml
  Customers/ScoreCard.qml
  Customers/InvoicesCard.qml
)
set(TERAVO_VIEWS_CUSTOMERS_SOURCES
  Customers/CustomerScreen.h
  Customers/CustomerScreen.cpp
)
# The generated type registrations include each header by its bare name.
include_directories(${CMAKE_CURRENT_LIST_DIR}/Customers)
