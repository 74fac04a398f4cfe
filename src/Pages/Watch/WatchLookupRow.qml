import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.UI

// One look-up of the list: time and weekday, the item (or the search) over the second line,
// the distance pill and the state icon; the selected row is tinted with a bar at its trailing
// edge.
TR {
    id: root

    // A row of the model's list (JRows): what it shows, and its place.
    required property var row
    required property int index

    height: 58
    selected: root.row.selected === true

    Rectangle {
        visible: root.selected
        anchors { top: parent.top; bottom: parent.bottom; right: parent.right }
        width: 3
        color: C.primary
    }

    RowLayout {
        anchors { fill: parent; leftMargin: 12; rightMargin: 12 }
        spacing: 10

        Column {
            Layout.preferredWidth: 52
            Text {
                objectName: "rowTime"
                width: 52
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                text: root.row.time || ""
                color: C.ink
                font: Font.plex(13, Font.Bold)
            }
            Small { width: 52; horizontalAlignment: Text.AlignHCenter; text: root.row.weekday || "" }
        }
        Column {
            Layout.fillWidth: true
            Text {
                objectName: "rowText"
                width: parent.width
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                elide: Text.ElideRight
                text: root.row.text || ""
                color: C.ink
                font: Font.plex(12.5, Font.DemiBold)
            }
            Text {
                objectName: "rowSub"
                width: parent.width
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                elide: Text.ElideRight
                text: root.row.sub || ""
                color: root.row.subLate ? C.late : C.muted
                font: Font.plex(11.5, Font.Regular)
            }
        }
        Rectangle {
            objectName: "rowPill"
            Layout.minimumWidth: 4
            implicitWidth: pill.implicitWidth + 16
            implicitHeight: 22
            radius: 11
            color: root.row.outside ? C.lateBg : C.okBg
            Text {
                id: pill
                anchors.centerIn: parent
                textFormat: Text.PlainText
                text: root.row.pill || ""
                color: root.row.outside ? C.late : C.ok
                font: Font.plex(11.5, Font.DemiBold)
            }
        }
        Icon { objectName: "rowIcon"; kind: root.row.icon || ""; size: 16; color: root.row.iconColor || C.idle; stroke: 1.8 }
    }
}
