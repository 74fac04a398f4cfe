# The stock counts pages. Each part of the family keeps its own block below.

# The counts page: the task texts, the page model with its order and schedule forms, and their
# screens and sheets.
target_sources(TeravoApp PRIVATE
  Counts/CountState.h Counts/CountState.cpp
  Counts/CountOrderForm.h Counts/CountOrderForm.cpp
  Counts/CountScheduleForm.h Counts/CountScheduleForm.cpp
  Counts/CountsModel.h Counts/CountsModel.cpp
)
target_include_directories(TeravoApp PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/Counts)
list(APPEND TERAVO_PAGES_COUNTS_QML
  Counts/CountsView.qml
  Counts/CountTaskRow.qml
  Counts/CountScheduleCard.qml
  Counts/CountSheet.qml
  Counts/Chip.qml
  Counts/Option.qml
  Counts/SectionLabel.qml
  Counts/FlowChips.qml
  Counts/CountOrderSheet.qml
  Counts/CountScheduleSheet.qml
)

# The count review and the desk count: their models, the line texts and the typed-number reader,
# and their screens.
target_sources(TeravoApp PRIVATE
  Counts/CountLines.h Counts/CountLines.cpp
  Counts/CountReviewModel.h Counts/CountReviewModel.cpp
  Counts/DeskCountModel.h Counts/DeskCountModel.cpp
  Counts/SnapshotCounts.cpp
)
list(APPEND TERAVO_PAGES_COUNTS_QML
  Counts/CountReviewView.qml
  Counts/ReviewStat.qml
  Counts/ReviewLine.qml
  Counts/ReviewCount.qml
  Counts/ReviewApproved.qml
  Counts/ReviewNote.qml
  Counts/ReviewSerials.qml
  Counts/SerialChip.qml
  Counts/ReviewBarcode.qml
  Counts/ReviewFooter.qml
  Counts/CountConfirm.qml
  Counts/DeskCountView.qml
)
