import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.UI

// The weekly automatic count on the counts page: whether it runs, its facts as chips, and the
// edit button for those who may change it.
Card {
    id: card

    required property var m

    radius: 14
    implicitHeight: row.implicitHeight + 28

    // White on the leading (right) side, fading to blue at the trailing one.
    Rectangle {
        anchors.fill: parent
        radius: 14
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: C.blue50 }
            GradientStop { position: 0.5; color: "white" }
            GradientStop { position: 1; color: "white" }
        }

        RowLayout {
            id: row
            anchors { left: parent.left; right: parent.right; leftMargin: 18; rightMargin: 18; verticalCenter: parent.verticalCenter }
            spacing: 14

            IconBox { kind: "calendar-clock"; fg: "white"; bg: C.primary; size: 46; icon: 22; radius: 14 }
            ColumnLayout {
                Layout.fillWidth: true
                Layout.minimumWidth: 0
                spacing: 6
                Row {
                    spacing: 8
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        textFormat: Text.PlainText
                        text: "الجرد الأسبوعي التلقائي"
                        color: C.ink
                        font: Font.plex(14.5, Font.Bold)
                    }
                    StatusBadge {
                        objectName: "scheduleBadge"
                        anchors.verticalCenter: parent.verticalCenter
                        status: card.m.scheduleOn ? "Approved" : "grey"
                        text: card.m.scheduleOn ? "مفعّل" : "متوقف"
                        dot: true
                    }
                }
                FlowRow {
                    id: facts
                    Layout.fillWidth: true
                    spacing: 8
                    lineSpacing: 6
                    Repeater {   // bounded: a schedule has five facts
                        model: card.m.scheduleChips
                        Box {
                            required property var modelData
                            objectName: "scheduleChip"
                            implicitWidth: fact.implicitWidth + 20
                            implicitHeight: fact.implicitHeight + 6
                            radius: height / 2
                            fill: "white"
                            stroke: C.line
                            strokeWidth: 1
                            Row {
                                id: fact
                                anchors.centerIn: parent
                                spacing: 5
                                Icon { anchors.verticalCenter: parent.verticalCenter; kind: modelData.icon; size: 13; color: C.muted; stroke: 1.8 }
                                Text {
                                    anchors.verticalCenter: parent.verticalCenter
                                    // A fact from the server elides on its chip's line.
                                    width: Math.min(implicitWidth, Math.max(1, facts.width - 20 - 18))
                                    elide: Text.ElideRight
                                    maximumLineCount: 1
                                    textFormat: Text.PlainText
                                    text: modelData.text
                                    color: C.ink2
                                    font: Font.plex(12, Font.Regular)
                                }
                            }
                        }
                    }
                }
            }
            IconButton {
                objectName: "editSchedule"
                visible: card.m.canSchedule
                title: "تعديل الجدولة"
                icon: "pencil"
                iconSize: 16
                onClicked: card.m.editSchedule()
            }
        }
    }
}
