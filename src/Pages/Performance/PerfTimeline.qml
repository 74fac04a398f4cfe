import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.UI

// The activity timeline: the group chips, then the events by day with their time, title,
// detail and position badge, then the note that the log is never changed.
Card {
    id: root

    required property var m

    objectName: "empTimeline"
    radius: 14

    ColumnLayout {
        anchors { left: parent.left; right: parent.right; top: parent.top }
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 18
            Layout.rightMargin: 18
            Layout.topMargin: 14
            Layout.bottomMargin: 14
            H3 { Layout.alignment: Qt.AlignTop; text: "سجل النشاط" }
            Item { Layout.fillWidth: true }
            // One line where the card is wide enough, wrapped where it is not.
            FlowRow {
                objectName: "empChips"
                Layout.fillWidth: true
                Layout.maximumWidth: implicitWidth
                spacing: 6
                lineSpacing: 6
                // The six groups, always.
                Repeater {
                    model: root.m.groupItems
                    delegate: Item {
                        id: chip
                        required property var modelData
                        readonly property bool selected: modelData[0] === root.m.group
                        objectName: "empChip_" + modelData[0]
                        implicitWidth: chipText.implicitWidth + 24
                        implicitHeight: chipText.implicitHeight + 12
                        activeFocusOnTab: true
                        Keys.onPressed: (event) => {
                            if (event.isAutoRepeat || event.modifiers & (Qt.ControlModifier | Qt.AltModifier))
                                return
                            if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                                event.accepted = true
                                root.m.group = chip.modelData[0]
                            }
                        }
                        FocusRing { cornerRadius: chip.height / 2 }
                        Box {
                            anchors.fill: parent
                            radius: height / 2
                            fill: chip.selected ? C.navy900 : C.surface
                            stroke: chip.selected ? "transparent" : C.line
                            strokeWidth: 1
                        }
                        Text {
                            id: chipText
                            anchors.centerIn: parent
                            textFormat: Text.PlainText
                            text: chip.modelData[1]
                            color: chip.selected ? "white" : C.ink2
                            font: Font.plex(12.5, chip.selected ? Font.Bold : Font.Regular)
                        }
                        MouseArea {
                            anchors.fill: parent
                            cursorShape: Qt.PointingHandCursor
                            onClicked: root.m.group = chip.modelData[0]
                        }
                    }
                }
            }
        }

        Divider1 { Layout.fillWidth: true; color: C.line2 }

        EmptyNote {
            objectName: "empNoActivity"
            Layout.fillWidth: true
            visible: root.m.activityEmpty && !root.m.isBusy
            text: "لا نشاط في هذه الفترة"
            icon: "activity"
        }

        // The period's events as the server sends them, each day's heading before them; only
        // the rows in sight of the page are made.
        PageList {
            objectName: "empEvents"
            Layout.fillWidth: true
            rowHeight: 50
            model: root.m.timeline
            delegate: Item {
                id: entry
                required property var row
                required property int index
                readonly property bool isDay: row.kind === "day"
                objectName: isDay ? "empDay" : "empEvent"
                width: ListView.view.width
                height: isDay ? dayTitle.implicitHeight : Math.max(34, texts.implicitHeight) + 16

                Text {
                    id: dayTitle
                    objectName: "empDayTitle"
                    visible: entry.isDay
                    width: parent.width
                    leftPadding: 18
                    rightPadding: 18
                    topPadding: 12
                    bottomPadding: 4
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignLeft
                    text: entry.isDay ? entry.row.title : ""
                    color: C.ink2
                    font: Font.plex(13, Font.Bold)
                }

                Rectangle {
                    anchors.fill: parent
                    visible: !entry.isDay && entry.row.alert === true
                    color: C.lateBg
                    opacity: 0.7
                }
                RowLayout {
                    visible: !entry.isDay
                    anchors { left: parent.left; right: parent.right; leftMargin: 18; rightMargin: 18; verticalCenter: parent.verticalCenter }
                    spacing: 12
                    IconBox {
                        objectName: "empEventIcon"
                        kind: entry.isDay ? "" : entry.row.icon
                        fg: entry.isDay ? C.muted : C[entry.row.tint]
                        bg: entry.isDay ? C.idleBg : C[entry.row.bg]
                        size: 34
                        icon: 16
                        radius: 10
                    }
                    Text {
                        objectName: "empEventTime"
                        Layout.preferredWidth: 46
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignLeft
                        text: entry.isDay ? "" : entry.row.time
                        color: C.ink
                        font: Font.plex(14, Font.Bold)
                    }
                    ColumnLayout {
                        id: texts
                        Layout.fillWidth: true
                        spacing: 1
                        Text {
                            objectName: "empEventTitle"
                            Layout.fillWidth: true
                            textFormat: Text.PlainText
                            horizontalAlignment: Text.AlignLeft
                            elide: Text.ElideRight
                            text: entry.isDay ? "" : entry.row.title
                            color: !entry.isDay && entry.row.alert === true ? C.late : C.ink
                            font: Font.plex(13.5, Font.Bold)
                        }
                        Small {
                            objectName: "empEventDetail"
                            Layout.fillWidth: true
                            visible: text.length > 0
                            elide: Text.ElideRight
                            text: entry.isDay ? "" : entry.row.detail
                        }
                    }
                    Item {
                        objectName: "empEventBadge"
                        visible: !entry.isDay && entry.row.badge.length > 0
                        Layout.leftMargin: 8
                        implicitWidth: badgeRow.implicitWidth + 20
                        implicitHeight: badgeRow.implicitHeight + 8
                        Box {
                            anchors.fill: parent
                            radius: height / 2
                            fill: C.surface
                            stroke: C.line
                            strokeWidth: 1
                        }
                        Row {
                            id: badgeRow
                            anchors.centerIn: parent
                            spacing: 4
                            Icon { anchors.verticalCenter: parent.verticalCenter; kind: "map-pin"; size: 12; color: C.muted; stroke: 1.8 }
                            Text {
                                objectName: "empBadgeText"
                                textFormat: Text.PlainText
                                text: entry.isDay ? "" : entry.row.badge
                                color: C.ink2
                                font: Font.plex(12, Font.Regular)
                            }
                        }
                    }
                }
            }
        }

        Item {
            Layout.fillWidth: true
            implicitHeight: foot.implicitHeight + 24
            Divider1 {
                anchors { left: parent.left; right: parent.right; top: parent.top }
                color: C.line2
            }
            RowLayout {
                id: foot
                anchors { left: parent.left; right: parent.right; leftMargin: 18; rightMargin: 18; verticalCenter: parent.verticalCenter }
                spacing: 6
                Icon { kind: "lock"; size: 13; color: C.muted; stroke: 1.8 }
                Small {
                    Layout.fillWidth: true
                    wrapMode: Text.Wrap
                    text: "السجل لا يُعدَّل ولا يُحذف · كل حدث بوقت الخادم وموقع الهاتف"
                }
            }
        }
    }
}
