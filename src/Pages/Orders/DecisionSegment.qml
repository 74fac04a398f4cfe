import Teravo.UI
import QtQuick
import Teravo.UI

// Accept or refuse a proposed discount: two segments, neither lit before a choice. A click (or
// Space/Return on the focused segment) reports the segment's value in `edited`.
Box {
    id: root

    property string selection
    signal edited(string value)

    width: implicitWidth
    height: implicitHeight
    implicitWidth: row.implicitWidth + 6
    implicitHeight: row.implicitHeight + 6
    fill: "white"
    radius: 10
    stroke: C.line
    strokeWidth: 1

    component Segment: Box {
        id: seg
        property string value
        property string title
        property string icon
        property color on
        readonly property bool selected: root.selection === value
        objectName: "decision_" + value
        implicitWidth: content.implicitWidth + 24
        implicitHeight: content.implicitHeight + 12
        radius: 8
        fill: selected ? on : "transparent"
        stroke: activeFocus ? C.primary : "transparent"
        strokeWidth: 1.5
        activeFocusOnTab: true
        Keys.onReturnPressed: root.edited(value)
        Keys.onEnterPressed: root.edited(value)
        Keys.onSpacePressed: root.edited(value)

        Row {
            id: content
            anchors.centerIn: parent
            spacing: 6
            Icon {
                anchors.verticalCenter: parent.verticalCenter
                kind: seg.icon; size: 13; stroke: 1.8
                color: seg.selected ? "white" : C.ink2
            }
            Text {
                textFormat: Text.PlainText
                anchors.verticalCenter: parent.verticalCenter
                text: seg.title
                color: seg.selected ? "white" : C.ink2
                font: Font.plex(12.5, Font.SemiBold)
            }
        }
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: root.edited(seg.value)
        }
    }

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 4
        Segment { value: "accept"; title: "قبول التخفيض"; icon: "check"; on: C.ok }
        Segment { value: "reject"; title: "رفض التخفيض"; icon: "x"; on: C.late }
    }
}
