# The transfers page's screen: the list with the open transfer, and the creation panel.
set(TERAVO_PAGES_TRANSFERS_QML
  Transfers/TransfersView.qml
  Transfers/TransferDetail.qml
  Transfers/TransferCreate.qml
)
