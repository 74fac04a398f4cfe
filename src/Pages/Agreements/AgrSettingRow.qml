import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.UI

// One sale setting: its label and hint, then the typed value (left to right) with its unit.
Item {
    id: root
    property string label
    property string hint
    property string value
    property string unit
    property real boxWidth: 120
    property bool last: false
    property bool editable: true
    signal edited(string text)

    implicitHeight: row.implicitHeight + 24

    RowLayout {
        id: row
        anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter }
        spacing: 12
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Text {
                Layout.fillWidth: true
                textFormat: Text.PlainText
                text: root.label
                color: C.ink
                font: Font.plex(14, Font.Bold)
                horizontalAlignment: Text.AlignLeft
            }
            Text {
                Layout.fillWidth: true
                textFormat: Text.PlainText
                text: root.hint
                color: C.muted
                font: Font.plex(12, Font.Regular)
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
            }
        }
        // The value reads left to right whatever the window's direction.
        RowLayout {
            Layout.alignment: Qt.AlignVCenter
            LayoutMirroring.enabled: false
            LayoutMirroring.childrenInherit: true
            spacing: 6
            Field {
                objectName: "setting"
                Layout.preferredWidth: root.boxWidth
                minHeight: 40
                size: 16
                ltr: true
                enabled: root.editable
                text: root.value
                onEdited: (t) => root.edited(t)
            }
            Text {
                visible: root.unit.length > 0
                textFormat: Text.PlainText
                text: root.unit
                color: C.muted
                font: Font.plex(12, Font.Regular)
            }
        }
    }
    Rectangle {
        visible: !root.last
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        height: 1
        color: C.line2
    }
}
