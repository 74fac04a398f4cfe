# The vouchers page's screen: the header, the new-voucher card, the list, and the page's small
# controls (error line, left-to-right field, picker, wrapping row of fields).
set(TERAVO_PAGES_VOUCHERS_QML
  Vouchers/VouchersView.qml
  Vouchers/VouchersFormCard.qml
  Vouchers/VouchersCustomerField.qml
  Vouchers/VouchersRow.qml
  Vouchers/VouchersErrorText.qml
  Vouchers/VouchersLtrField.qml
  Vouchers/VouchersPicker.qml
  Vouchers/VouchersPickRow.qml
  Vouchers/VouchersFlow.qml
)
