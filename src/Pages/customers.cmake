# The customer list and the customer file screens, the colours they take from the kit, and the
# file's postal deduction views: the tab, the reason banner, the yearly figures and the rail's
# additions.
set(TERAVO_PAGES_CUSTOMERS_QML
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
  Customers/CustomerDeductionsPanel.qml
  Customers/DeductionOrderCard.qml
  Customers/MonthCell.qml
  Customers/AttemptsTable.qml
  Customers/DeductionReasonBanner.qml
  Customers/CustomerDeductionStats.qml
  Customers/DeductionTipsCard.qml
  Customers/DeductionRailExtras.qml
)
set(TERAVO_PAGES_CUSTOMERS_SOURCES
  Customers/CustomerScreen.h
  Customers/CustomerScreen.cpp
)
