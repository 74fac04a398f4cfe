import Teravo.UI
import QtQuick
import Teravo.UI

// One line of plain text with the run [markFrom, markFrom + markLength) on a highlight. The
// line is shaped as one run, so Arabic letters stay joined across the mark's edges, which a
// change of format in the middle of a word would break. It takes no clicks, keys or focus:
// whatever lies under it (a row's mouse area) gets them.
TextInput {
    id: root

    property int markFrom: -1
    property int markLength: 0
    property color markColor: C.gold100

    function remark() {
        if (markFrom >= 0 && markLength > 0)
            select(markFrom, Math.min(text.length, markFrom + markLength))
        else
            deselect()
    }

    readOnly: true
    // Shown, never edited: a text wider than the field shows its start, not the end where
    // the cursor would scroll to.
    autoScroll: false
    enabled: false
    activeFocusOnTab: false
    activeFocusOnPress: false
    persistentSelection: true
    clip: true
    selectionColor: markColor
    selectedTextColor: color
    horizontalAlignment: TextInput.AlignLeft
    onTextChanged: remark()
    onMarkFromChanged: remark()
    onMarkLengthChanged: remark()
    Component.onCompleted: remark()
}
