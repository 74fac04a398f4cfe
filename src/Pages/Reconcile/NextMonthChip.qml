import Teravo.UI
import QtQuick
import QtQuick.Controls as QC
import Teravo.UI

// The slot of the month whose file has not come yet: a dashed chip that opens the file panel.
Item {
    id: root

    property string caption
    property string tip
    signal clicked()

    objectName: "nextMonthChip"
    implicitWidth: row.implicitWidth + 22
    implicitHeight: row.implicitHeight + 12
    opacity: enabled ? 1 : 0.5

    Box {
        anchors.fill: parent
        radius: 9
        stroke: C.line
        strokeWidth: 1
        dash: [4, 3]
    }
    Row {
        id: row
        anchors.centerIn: parent
        spacing: 6
        Dot { anchors.verticalCenter: parent.verticalCenter; size: 7; color: C.idle }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            textFormat: Text.PlainText
            text: root.caption
            color: C.muted
            font: Font.plex(12.5, Font.DemiBold)
        }
    }
    KeyTap {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: root.enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
        onActivated: root.clicked()
    }
    Tip {
        shown: mouse.containsMouse
        text: root.tip
        wait: 600
    }
}
