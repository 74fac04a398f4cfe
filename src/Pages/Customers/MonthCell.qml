import Teravo.UI
import QtQuick
import QtQuick.Controls as QC
import Teravo.UI

// One month of the customer's year: its name, the result mark, the amount and the caption
// lines; the current month carries a blue bar along its bottom.
Item {
    id: root

    property var cell: ({})
    property bool isNow: false

    objectName: "monthCell_" + (cell.month || "")
    implicitHeight: Math.max(112, column.implicitHeight + 15)

    Box {
        anchors.fill: parent
        radius: 11
        fill: root.cell.bg || C.surface
        stroke: root.cell.border || C.line
        strokeWidth: 1
        dash: root.cell.dashed ? [4, 3] : []
    }
    Column {
        id: column
        anchors { left: parent.left; right: parent.right; top: parent.top; leftMargin: 3; rightMargin: 3; topMargin: 8 }
        spacing: 0
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            textFormat: Text.PlainText
            text: root.cell.label || ""
            color: C.muted
            font: Font.plex(11, Font.DemiBold)
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 9
            minimumPointSize: 7
            // At its smallest size a server's longer name still ends inside the cell.
            elide: Text.ElideRight
        }
        Item { width: 1; height: 6 }
        Item {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 28; height: 28
            Box {
                anchors.fill: parent
                radius: 14
                fill: root.cell.disc || C.line2
                stroke: root.cell.dashedRing ? C.idle : (root.cell.ring ? root.cell.ring : "transparent")
                strokeWidth: root.cell.dashedRing ? 1.3 : 1.5
                dash: root.cell.dashedRing ? [2.5, 2] : []
            }
            Icon { anchors.centerIn: parent; kind: root.cell.icon || "minus"; size: 15; stroke: 2.4; color: root.cell.iconColor || C.idle }
        }
        Item { width: 1; height: 5 }
        Text {
            objectName: "monthAmount"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            textFormat: Text.PlainText
            text: root.cell.amount || ""
            color: root.cell.amountColor || C.ink
            font: Font.plex(11.5, Font.Bold)
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 8
            minimumPointSize: 6
        }
        Repeater {
            // Two or three short lines.
            model: root.cell.captions || []
            delegate: Text {
                required property string modelData
                width: column.width
                horizontalAlignment: Text.AlignHCenter
                textFormat: Text.PlainText
                text: modelData
                color: C.muted
                font: Font.plex(10, Font.Regular)
                fontSizeMode: Text.HorizontalFit
                elide: Text.ElideRight
                minimumPixelSize: 8
            minimumPointSize: 6
            }
        }
    }
    Rectangle {
        objectName: "nowBar"
        visible: root.isNow
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom; leftMargin: 10; rightMargin: 10; bottomMargin: -1.5 }
        height: 3
        radius: 1.5
        color: C.blue500
    }
    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.NoButton
    }
    Tip {
        shown: mouse.containsMouse && (root.cell.tip || "").length > 0
        text: root.cell.tip || ""
        wait: 600
    }
}
