import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.Pages
import Teravo.UI

// One postal-result reason: its late customers and amount, and who has to act. A click chooses
// the reason, or clears it when it is the chosen one.
Item {
    id: root

    required property var group
    property bool selected: false
    readonly property var who: LateLook.who(group.whoKind, group.key)
    signal clicked()

    objectName: "lateReasonCard_" + group.key

    Box {
        anchors { fill: parent; margins: -3 }
        radius: 16
        fill: root.selected ? Qt.rgba(C.late.r, C.late.g, C.late.b, 0.10) : "transparent"
    }
    CardShadow { radius: 14 }
    Box {
        anchors.fill: parent
        radius: 14
        fill: C.surface
        stroke: root.selected ? C.late : C.line
        strokeWidth: 1
    }
    ColumnLayout {
        anchors { fill: parent; leftMargin: 14; rightMargin: 14; topMargin: 12; bottomMargin: 12 }
        spacing: 0
        RowLayout {
            Layout.fillWidth: true
            spacing: 6
            Icon {
                Layout.alignment: Qt.AlignTop
                kind: LateLook.reasonIcon(root.group.key); size: 15; stroke: 1.8
                color: LateLook.reasonColor(root.group.key)
            }
            Text {
                Layout.fillWidth: true
                textFormat: Text.PlainText
                text: root.group.label
                color: C.muted
                font: Font.plex(12, Font.Regular)
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignLeft
            }
        }
        // Each line within the card: a server's overlong text ends in an ellipsis.
        Text {
            Layout.topMargin: 4
            Layout.fillWidth: true
            textFormat: Text.PlainText
            text: root.group.count
            color: C.ink
            font: Font.plex(22, Font.Bold)
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignLeft
        }
        Text {
            Layout.fillWidth: true
            textFormat: Text.PlainText
            text: root.group.amount
            color: C.muted
            font: Font.plex(11.5, Font.Regular)
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignLeft
        }
        Item { Layout.fillHeight: true; Layout.minimumHeight: 4 }
        Item {
            id: whoBox
            Layout.maximumWidth: parent.width
            implicitWidth: 12 + 4 + whoText.implicitWidth + 14
            implicitHeight: badge.implicitHeight + 3
            Box { anchors.fill: parent; radius: 6; fill: root.who.bg }
            Row {
                id: badge
                anchors.centerIn: parent
                spacing: 4
                Icon { anchors.verticalCenter: parent.verticalCenter; kind: root.who.icon; size: 12; color: root.who.fg; stroke: 1.8 }
                Text {
                    id: whoText
                    anchors.verticalCenter: parent.verticalCenter
                    width: whoBox.width < whoBox.implicitWidth - 0.5 ? Math.max(0, whoBox.width - 12 - 4 - 14) : implicitWidth
                    elide: Text.ElideRight
                    textFormat: Text.PlainText
                    text: root.group.who
                    color: root.who.fg
                    font: Font.plex(11, Font.DemiBold)
                }
            }
        }
    }
    KeyTap {
        anchors.fill: parent
        onActivated: root.clicked()
    }
}
