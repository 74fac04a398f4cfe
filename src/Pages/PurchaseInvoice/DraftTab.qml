import Teravo.UI
import QtQuick
import QtQuick.Layouts
import QtQuick.Controls as QC
import Teravo.Pages
import Teravo.UI

// One open draft in the strip: its save dot, title (cut first), subtitle and close control.
Item {
    id: root
    required property var d
    property bool on: false
    property real maxWidth: 250
    signal select()
    signal close()

    objectName: "draftTab"
    implicitWidth: Math.min(maxWidth, row.implicitWidth + 26)
    implicitHeight: row.implicitHeight + 17
    width: implicitWidth
    height: implicitHeight

    TopRounded { anchors.fill: parent; radius: 10; fill: root.on ? "white" : C.surface2 }
    TopRounded { anchors.fill: parent; radius: 10; stroke: C.line; strokeWidth: 1 }
    Rectangle {
        visible: root.on
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        height: 2
        color: C.primary
    }
    MouseArea { anchors.fill: parent; cursorShape: Qt.PointingHandCursor; onClicked: root.select() }
    RowLayout {
        id: row
        anchors { fill: parent; leftMargin: 13; rightMargin: 13; topMargin: 8; bottomMargin: 9 }
        spacing: 8
        Rectangle {
            objectName: "tabDot"
            implicitWidth: 7; implicitHeight: 7; radius: 3.5
            color: root.d.tabSaved ? C.ok : C.part
        }
        Text {
            objectName: "tabTitle"
            Layout.fillWidth: true
            Layout.maximumWidth: implicitWidth
            textFormat: Text.PlainText
            text: root.d.tabTitle
            color: root.on ? C.ink : C.ink2
            font: Font.plex(12.5, root.on ? Font.Bold : Font.DemiBold)
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        Text {
            objectName: "tabSub"
            textFormat: Text.PlainText
            text: root.d.tabSub
            color: C.muted
            font: Font.plex(11.5, Font.Regular)
        }
        Item {
            objectName: "tabClose"
            implicitWidth: 18; implicitHeight: 18
            QC.ToolTip.visible: closeMouse.containsMouse
            QC.ToolTip.text: "إغلاق التبويب (تبقى المسودة محفوظة)"
            Icon { anchors.centerIn: parent; kind: "x"; size: 14; color: C.muted; stroke: 1.8 }
            MouseArea {
                id: closeMouse
                anchors.fill: parent
                hoverEnabled: true
                cursorShape: Qt.PointingHandCursor
                onClicked: root.close()
            }
        }
    }
}
