import Teravo.UI
import QtQuick
import Teravo.UI

// A reason chip of the reason bar: its title and count on a pill, red while it is on.
Item {
    id: root

    property string title
    property string count
    property bool on: false
    signal clicked()

    implicitWidth: row.implicitWidth + 22
    implicitHeight: row.implicitHeight + 10
    activeFocusOnTab: true
    Keys.onPressed: (event) => {
        if (event.isAutoRepeat)
            return
        if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
            event.accepted = true
            root.clicked()
        }
    }

    Box {
        anchors.fill: parent
        radius: height / 2
        fill: root.on ? C.lateBg : C.surface
        stroke: root.on ? DedColors.rejectBorder : C.line
        strokeWidth: 1
    }
    FocusRing { cornerRadius: root.height / 2 }
    Row {
        id: row
        anchors.centerIn: parent
        spacing: 6
        Text {
            anchors.verticalCenter: parent.verticalCenter
            textFormat: Text.PlainText
            text: root.title
            color: root.on ? C.late : C.ink2
            font: Font.plex(12.5, Font.DemiBold)
        }
        Item {
            anchors.verticalCenter: parent.verticalCenter
            implicitWidth: countText.implicitWidth + 12
            implicitHeight: countText.implicitHeight
            Box { anchors.fill: parent; radius: height / 2; fill: root.on ? "white" : C.line2 }
            Text {
                id: countText
                anchors.centerIn: parent
                textFormat: Text.PlainText
                text: root.count
                color: root.on ? C.late : C.ink2
                font: Font.plex(11, Font.Regular)
            }
        }
    }
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: root.clicked()
    }
}
