# The journal page's screen and its small controls.
set(TERAVO_PAGES_JOURNAL_QML
  Journal/JournalView.qml
  Journal/JournalLtrField.qml
  Journal/JournalAccountPicker.qml
  Journal/JournalPickRow.qml
  Journal/JournalAccountLabel.qml
  Journal/JournalMonthCell.qml
  Journal/JournalEntry.qml
  Journal/JournalEditor.qml
  Journal/JournalLockCard.qml
  Journal/JournalTrialCard.qml
)
