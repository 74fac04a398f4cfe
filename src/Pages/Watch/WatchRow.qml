import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.UI

// One employee of the price watch's table: who, the look-ups with their bar and the colleagues'
// mark, sales, look-ups per sale, outside and off-hours attempts and the status. A hot row is
// tinted with a red bar at its trailing edge. A click, Space or Return opens the case file.
TR {
    id: root

    property var row: ({})
    property string spec

    height: 62

    Rectangle {
        anchors.fill: parent
        visible: root.row.hot === true
        color: C.lateBg
        opacity: 0.6
    }
    Rectangle {
        objectName: "watchHotBar"
        visible: root.row.hot === true
        anchors { top: parent.top; bottom: parent.bottom; right: parent.right }
        width: 3
        color: C.late
    }

    Cols {
        anchors.fill: parent
        spec: root.spec
        alignment: Qt.AlignVCenter

        Item {
            implicitHeight: 62
            Row {
                anchors { left: parent.left; right: parent.right; leftMargin: 12; rightMargin: 8; verticalCenter: parent.verticalCenter }
                spacing: 10
                Avatar {
                    objectName: "watchAvatar"
                    size: 32
                    radius: 8
                    font: 12
                    fg: root.row.hot ? C.late : C.primary
                    bg: root.row.hot ? C.lateBg : C.blue100
                    text: root.row.initials || ""
                }
                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - 42
                    Text {
                        objectName: "watchName"
                        width: parent.width
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignLeft
                        elide: Text.ElideRight
                        text: root.row.name || ""
                        color: C.ink
                        font: Font.plex(13.5, Font.Bold)
                    }
                    Small { width: parent.width; elide: Text.ElideRight; text: root.row.sub || "" }
                }
            }
        }
        Item {
            implicitHeight: 62
            Row {
                anchors { left: parent.left; right: parent.right; leftMargin: 10; rightMargin: 10; verticalCenter: parent.verticalCenter }
                spacing: 6
                Text {
                    objectName: "watchViews"
                    width: 40
                    anchors.verticalCenter: parent.verticalCenter
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignLeft
                    text: root.row.views || ""
                    color: C.ink
                    font: Font.plex(13.5, Font.Bold)
                }
                // The track, the fill and the colleagues' mark, from the leading edge.
                Item {
                    id: strip
                    objectName: "watchBar"
                    width: parent.width - 46
                    height: 14
                    anchors.verticalCenter: parent.verticalCenter
                    Rectangle {
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width; height: 6; radius: 3
                        color: C.line2
                    }
                    Rectangle {
                        anchors { verticalCenter: parent.verticalCenter; left: parent.left }
                        width: parent.width * (root.row.fill || 0); height: 6; radius: 3
                        visible: width > 0
                        color: root.row.hot ? C.late : C.blue500
                    }
                    Rectangle {
                        objectName: "watchPeerMark"
                        width: 2; height: parent.height
                        anchors { left: parent.left; leftMargin: parent.width * (root.row.mark || 0) - 1 }
                        color: C.ink
                    }
                }
            }
        }
        TD { objectName: "watchSales"; text: root.row.sales || ""; weight: Font.DemiBold; figure: true }
        TD { objectName: "watchPerSale"; text: root.row.perSale || ""; weight: Font.Bold; color: root.row.hot ? C.late : C.ink; figure: true }
        TD { objectName: "watchOutside"; text: root.row.outside || ""; weight: Font.DemiBold; color: root.row.outsideColor || C.muted; figure: true }
        TD { objectName: "watchOffHours"; text: root.row.offHours || ""; weight: Font.DemiBold; color: root.row.offHoursColor || C.muted; figure: true }
        Item {
            implicitHeight: 62
            StatusBadge {
                objectName: "watchStatus"
                anchors { left: parent.left; leftMargin: 8; verticalCenter: parent.verticalCenter }
                dot: true
                status: root.row.badge || "present"
                text: root.row.badgeText || ""
            }
        }
    }
}
