# The kit's controls: buttons, badges, fields, drop-downs, switches, pager, banners, table,
# file drop, file chooser and key monitor. src/UI/CMakeLists.txt adds both lists to the
# Teravo.UI module.
set(TERAVO_UI_CONTROLS_QML
  controls/Avatar.qml
  controls/AwaitBadge.qml
  controls/Bar.qml
  controls/Busy.qml
  controls/Captioned.qml
  controls/BusyLine.qml
  controls/CalendarPop.qml
  controls/DateField.qml
  controls/DateTimeField.qml
  controls/Check.qml
  controls/CheckSymbol.qml
  controls/Combo.qml
  controls/ComboRow.qml
  controls/Divider1.qml
  controls/Dot.qml
  controls/DropArea.qml
  controls/EmptyNote.qml
  controls/ErrorBanner.qml
  controls/Field.qml
  controls/FieldLabel.qml
  controls/FileChooser.qml
  controls/FocusRing.qml
  controls/FormScope.qml
  controls/KeyTap.qml
  controls/Hand.qml
  controls/HandWhen.qml
  controls/IconBox.qml
  controls/IconButton.qml
  controls/MarkedText.qml
  controls/MenuEntry.qml
  controls/KeyCap.qml
  controls/ModalLayer.qml
  controls/MoneyField.qml
  controls/OptionCard.qml
  controls/Pager.qml
  controls/PopOver.qml
  controls/QButton.qml
  controls/SearchField.qml
  controls/SideScroll.qml
  controls/Segmented.qml
  controls/SoftGoldButton.qml
  controls/Spinner.qml
  controls/SquareButton.qml
  controls/Tip.qml
  controls/StatusBadge.qml
  controls/SuggestField.qml
  controls/TabStrip.qml
  controls/TD.qml
  controls/PlayerSurface.qml
  controls/TestBadge.qml
  controls/TextArea.qml
  controls/TH.qml
  controls/TN.qml
  controls/Toast.qml
  controls/Toggle.qml
  controls/TR.qml
  controls/TableHead.qml
  controls/ValueSlider.qml
)
set(TERAVO_UI_CONTROLS_SOURCES
  controls/ButtonLook.h controls/ButtonLook.cpp
  controls/Cols.h controls/Cols.cpp
  controls/DayText.h controls/DayText.cpp
  controls/FileChooserModel.h controls/FileChooserModel.cpp
  controls/FileDrop.h controls/FileDrop.cpp
  controls/Sheet.h controls/Sheet.cpp
  controls/FilePicker.h controls/FilePicker.cpp
  controls/Graphemes.h controls/Graphemes.cpp
  controls/KeyedChoice.h controls/KeyedChoice.cpp
  controls/KeyMonitor.h controls/KeyMonitor.cpp
  controls/ModalTrack.h controls/ModalTrack.cpp
  controls/Lists.h
  controls/PagerRules.h controls/PagerRules.cpp
  controls/SoftShadow.h controls/SoftShadow.cpp
  controls/StatusBadgeMap.h controls/StatusBadgeMap.cpp
)

# The generated QML type registrations include each header by its bare name.
include_directories(${CMAKE_CURRENT_LIST_DIR}/controls)
