# The customer file's postal deduction views: the tab, the reason banner, the yearly figures and
# the rail's additions.
set(TERAVO_VIEWS_DEDUCTIONS_QML
  CustomerDeductions/CustomerDeductionsPanel.qml
  CustomerDeductions/OrderCard.qml
  CustomerDeductions/MonthCell.qml
  CustomerDeductions/AttemptsTable.qml
  CustomerDeductions/DeductionReasonBanner.qml
  CustomerDeductions/CustomerDeductionStats.qml
  CustomerDeductions/DeductionTipsCard.qml
  CustomerDeductions/DeductionRailExtras.qml
)
