import Teravo.UI
import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Teravo.UI

// The kit's drop-down: shows the label of `selection` among `options` ([value, label]
// pairs) and opens a list below it; picking a row reports the value in `edited` and closes
// the list. The caller owns the selection: bind it and write it back in `onEdited`.
Item {
    id: root

    property var selection
    property var options: []
    property real minWidth: 0
    property bool bold: false
    property var dot: undefined
    property bool stretch: false
    readonly property bool open: popup.visible

    signal edited(var value)
    signal clicked()

    readonly property bool hasDot: dot !== undefined && dot !== null
    readonly property string chosen: {
        for (let i = 0; i < options.length; ++i) {
            if (options[i][0] === selection)
                return options[i][1]
        }
        return "—"
    }

    implicitWidth: Math.max(minWidth, row.implicitWidth + 24)
    implicitHeight: Math.max(38, row.implicitHeight)
    Layout.fillWidth: stretch
    Layout.maximumHeight: implicitHeight

    onClicked: popup.visible ? popup.close() : popup.open()

    Box {
        anchors.fill: parent
        radius: 10
        fill: C.surface
        stroke: root.open ? C.primary : C.line
        strokeWidth: root.open ? 1.5 : 1
    }

    RowLayout {
        id: row
        anchors { fill: parent; leftMargin: 12; rightMargin: 12 }
        spacing: 8
        Dot {
            visible: root.hasDot
            size: 8
            color: root.hasDot ? root.dot : "transparent"
        }
        Text {
            textFormat: Text.PlainText   // option labels come from the server: never markup
            text: root.chosen
            color: C.ink
            font: Font.plex(13, root.bold ? Font.SemiBold : Font.Regular)
            maximumLineCount: 1
        }
        Item { Layout.fillWidth: true; Layout.minimumWidth: 8 }
        Icon { kind: "chevron-down"; size: 14; color: C.muted; stroke: 1.8 }
    }

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: root.clicked()
    }

    PopOver {
        id: popup
        owner: root
        width: Math.max(implicitWidth, root.minWidth, 160)
        contentItem: Stack {
            LayoutMirroring.enabled: true
            LayoutMirroring.childrenInherit: true
            spacing: 2
            Repeater {
                model: root.options
                ComboRow {
                    required property var modelData
                    label: modelData[1]
                    selected: modelData[0] === root.selection
                    dot: root.dot
                    onClicked: {
                        root.edited(modelData[0])
                        popup.close()
                    }
                }
            }
        }
    }
}
