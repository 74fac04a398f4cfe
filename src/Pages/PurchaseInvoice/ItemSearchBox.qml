import Teravo.UI
import QtQuick
import QtQuick.Layouts
import QtQuick.Controls as QC
import Teravo.Pages
import Teravo.UI

// The item search: type a name, code or barcode (or scan it); Return adds the highlighted hit.
// Its focus is reported to the model, whose key handler drives the results while it has it.
FocusScope {
    id: root
    required property var m
    // Its whole box comes into view with the keyboard, border and halo included.
    readonly property bool focusShowsWhole: true
    implicitHeight: 48
    implicitWidth: 400

    function focusField() { input.forceActiveFocus() }

    Box {
        visible: input.activeFocus
        anchors { fill: parent; margins: -3 }
        radius: 15
        stroke: Qt.rgba(C.blue500.r, C.blue500.g, C.blue500.b, 0.12)
        strokeWidth: 3
    }
    Box {
        anchors.fill: parent
        radius: 12
        fill: "white"
        stroke: input.activeFocus ? C.blue500 : C.line
        strokeWidth: input.activeFocus ? 1.5 : 1
    }
    MouseArea { anchors.fill: parent; cursorShape: Qt.IBeamCursor; onPressed: input.forceActiveFocus() }
    RowLayout {
        anchors { fill: parent; leftMargin: 14; rightMargin: 14 }
        spacing: 10
        Icon { kind: "search"; size: 18; color: C.primary; stroke: 1.8 }
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Text {
                anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter }
                visible: input.text.length === 0
                textFormat: Text.PlainText
                text: "ابحث عن صنف بالاسم أو الرمز أو الباركود… ثم Enter"
                color: C.muted
                elide: Text.ElideRight
                maximumLineCount: 1
                font: Font.plex(15, Font.Regular)
            }
            TextInput {
                id: input
                objectName: "itemSearch"
                anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter }
                focus: true
                activeFocusOnTab: true
                selectByMouse: true
                clip: true
                color: C.ink
                font: Font.plex(15, Font.Regular)
                text: root.m.itemQuery
                onTextEdited: root.m.itemQuery = text
                // With the results open the key handler takes Return first.
                onAccepted: root.m.addSelected()
                onActiveFocusChanged: root.m.itemFocused = activeFocus
            }
        }
        PKey { text: "F2" }
    }
}
