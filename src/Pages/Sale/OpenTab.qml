import Teravo.UI
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Teravo.UI

// One tab of the open-sales strip: initials, name, meta line and, for a saved draft, the
// close mark. The current tab is tinted.
Item {
    id: root

    property string initials
    property string name
    property string meta
    property bool on: false
    property bool closable: false

    signal open()
    signal close()

    implicitWidth: row.implicitWidth + 24
    implicitHeight: row.implicitHeight + 12

    Rectangle {
        anchors.fill: parent
        radius: 10
        color: root.on ? C.blue50 : "transparent"
        border.color: C.blue200
        border.width: root.on ? 1 : 0
    }

    KeyTap {
        anchors.fill: parent
        cursorShape: root.on ? Qt.ArrowCursor : Qt.PointingHandCursor
        onActivated: root.open()
    }

    RowLayout {
        id: row
        x: 12
        y: 6
        spacing: 9

        Rectangle {
            implicitWidth: 28
            implicitHeight: 28
            radius: 14
            color: root.on ? C.primary : C.blue100
            Text {
                textFormat: Text.PlainText
                anchors.centerIn: parent
                text: root.initials
                color: root.on ? "white" : C.primary
                font: Font.plex(11.5, Font.Bold)
            }
        }
        Column {
            Text {
                textFormat: Text.PlainText
                objectName: "tabName"
                width: Math.min(implicitWidth, 180)
                text: root.name
                color: C.ink
                font: Font.plex(13, Font.Bold)
                maximumLineCount: 1
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignLeft
            }
            Text {
                textFormat: Text.PlainText
                objectName: "tabMeta"
                width: Math.min(implicitWidth, 180)
                text: root.meta
                color: C.muted
                font: Font.plex(11, Font.Regular)
                maximumLineCount: 1
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignLeft
            }
        }
        Item {
            objectName: "tabClose"
            visible: root.closable
            Layout.leftMargin: -3
            implicitWidth: 19
            implicitHeight: 19
            Icon { anchors.centerIn: parent; kind: "x"; size: 13; color: C.muted; stroke: 1.8 }
            KeyTap {
                id: closeMouse
                anchors.fill: parent
                hoverEnabled: true
                onActivated: root.close()
            }
            Tip {
                shown: closeMouse.containsMouse
                text: "حذف المسودة"
            }
        }
    }
}
