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
    implicitWidth: row.implicitWidth + 26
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
    KeyTap { anchors.fill: parent; onActivated: root.select() }
    // The title gives way first: the dot, the subtitle and the close control keep their size.
    readonly property real fixedPart: 7 + 8 + sub.implicitWidth + 8 + 18 + 8
    Row {
        id: row
        x: 13
        y: 8
        spacing: 8
        Rectangle {
            objectName: "tabDot"
            anchors.verticalCenter: parent.verticalCenter
            width: 7; height: 7; radius: 3.5
            color: root.d.tabSaved ? C.ok : C.part
        }
        Text {
            id: title
            objectName: "tabTitle"
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, root.maxWidth - 26 - root.fixedPart)
            textFormat: Text.PlainText
            text: root.d.tabTitle
            color: root.on ? C.ink : C.ink2
            font: Font.plex(12.5, root.on ? Font.Bold : Font.DemiBold)
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        Text {
            id: sub
            objectName: "tabSub"
            anchors.verticalCenter: parent.verticalCenter
            textFormat: Text.PlainText
            text: root.d.tabSub
            color: C.muted
            font: Font.plex(11.5, Font.Regular)
        }
        Item {
            objectName: "tabClose"
            anchors.verticalCenter: parent.verticalCenter
            width: 18; height: 18
            Tip {
                shown: closeMouse.containsMouse
                text: "إغلاق التبويب (تبقى المسودة محفوظة)"
            }
            Icon { anchors.centerIn: parent; kind: "x"; size: 14; color: C.muted; stroke: 1.8 }
            KeyTap {
                id: closeMouse
                anchors.fill: parent
                hoverEnabled: true
                onActivated: root.close()
            }
        }
    }
}
