import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.UI

// One ranking row: place, employee, shop, the figures and the score with its bar; tinted when
// the score is below 70. A click, Space or Return opens the employee.
TR {
    id: root

    property var row: ({})
    property string spec
    // The card's last row, as wide as the card: its foot follows the card's rounded corners.
    property bool last: false

    height: 58
    color: "transparent"

    // The hover colour and the tint, drawn by the row itself so that a last row rounds them.
    Item {
        anchors.fill: parent
        clip: root.last
        Box {
            y: root.last ? -14 : 0
            width: parent.width
            height: parent.height + (root.last ? 14 : 0)
            radius: root.last ? 14 : 0
            fill: (root.hover || root.activeFocus) && root.clickable ? C.surface2 : "transparent"
        }
        Box {
            objectName: "perfTint"
            visible: root.row.tinted === true
            y: root.last ? -14 : 0
            width: parent.width
            height: parent.height + (root.last ? 14 : 0)
            radius: root.last ? 14 : 0
            fill: Qt.rgba(C.lateBg.r, C.lateBg.g, C.lateBg.b, 0.5)
        }
    }

    Cols {
        anchors.fill: parent
        spec: root.spec
        alignment: Qt.AlignVCenter

        TD { objectName: "perfPlace"; text: root.row.place; color: C.muted; figure: true }
        Item {
            implicitHeight: 58
            Row {
                anchors { left: parent.left; right: parent.right; leftMargin: 8; rightMargin: 8; verticalCenter: parent.verticalCenter }
                spacing: 10
                Avatar {
                    objectName: "perfAvatar"
                    size: 32
                    radius: 0
                    font: 12
                    fg: C.primary
                    bg: C.blue100
                    text: root.row.initials
                }
                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - 42
                    Text {
                        objectName: "perfName"
                        width: parent.width
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignLeft
                        elide: Text.ElideRight
                        text: root.row.name
                        color: C.ink
                        font: Font.plex(13.5, Font.Bold)
                    }
                    Small { width: parent.width; elide: Text.ElideRight; text: root.row.job }
                }
            }
        }
        TD { objectName: "perfShopName"; text: root.row.shop; color: C.ink2 }
        TD { objectName: "perfAttendance"; text: root.row.attendance; weight: Font.DemiBold; color: C[root.row.attendanceTone]; figure: true }
        TD { objectName: "perfLate"; text: root.row.late; weight: Font.DemiBold; color: C[root.row.lateTone]; figure: true }
        TD { objectName: "perfTasks"; text: root.row.tasks; weight: Font.DemiBold; figure: true }
        TD { objectName: "perfItems"; text: root.row.items; weight: Font.DemiBold; figure: true }
        TD { objectName: "perfAccuracy"; text: root.row.accuracy; weight: Font.DemiBold; figure: true }
        TD { objectName: "perfRequests"; text: root.row.requests; weight: Font.DemiBold; figure: true }
        TD { objectName: "perfPerSale"; text: root.row.perSale; weight: Font.Bold; color: C[root.row.perSaleTone]; figure: true }
        Item {
            implicitHeight: 58
            Row {
                anchors { left: parent.left; right: parent.right; leftMargin: 12; rightMargin: 12; verticalCenter: parent.verticalCenter }
                spacing: 8
                Text {
                    objectName: "perfScore"
                    width: 30
                    anchors.verticalCenter: parent.verticalCenter
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignLeft
                    text: root.row.score
                    color: C[root.row.scoreTone]
                    font: Font.plex(15, Font.Bold)
                }
                Bar {
                    objectName: "perfScoreBar"
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - 38
                    height: 7
                    value: root.row.bar
                    fg: C[root.row.scoreTone]
                    bg: C.line2
                }
            }
        }
    }
}
