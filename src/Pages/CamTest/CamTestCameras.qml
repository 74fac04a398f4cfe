import Teravo.UI
import QtQuick
import Teravo.Pages
import Teravo.UI

// Step 2: a chip per camera, ticked or not, then a field for another channel. The chips wrap
// onto further lines; the arrows move between them the way they point.
Column {
    id: root

    required property CamTestScreen s

    spacing: 10

    readonly property bool rtl: LayoutMirroring.enabled

    function focusChip(index) {
        const chip = chips.itemAt(index)
        if (chip)
            chip.forceActiveFocus(Qt.TabFocusReason)
    }

    CamTestHeading { title: "الكاميرات"; hint: "يُصنع مقطع لكل كاميرا في كل وقت" }

    FlowRow {
        objectName: "cameraChips"
        width: root.width
        spacing: 8
        lineSpacing: 8
        centred: true

        Repeater {
            id: chips
            // The place's cameras and the channels added by hand: a few dozen at most.
            model: root.s.camKeys
            delegate: Item {
                id: chip
                required property var modelData
                required property int index
                readonly property var cam: root.s.cams[String(modelData)] || ({})
                readonly property bool on: cam.on === true

                objectName: "camChip" + index
                // Its whole name and channel; a chip wider than its row is given the row's width
                // (FlowRow), and then the name gives way first, the channel down to a third.
                implicitWidth: 15 + camName.implicitWidth + camChannel.implicitWidth + 2 * chipRow.spacing + 20
                readonly property real room: Math.max(0, width - 15 - 2 * chipRow.spacing - 20)
                readonly property real channelRoom: Math.min(camChannel.implicitWidth, Math.max(room / 3, room - camName.implicitWidth))
                implicitHeight: chipRow.implicitHeight + 14
                activeFocusOnTab: true

                Keys.onPressed: (event) => {
                    if (event.isAutoRepeat || event.modifiers & (Qt.ControlModifier | Qt.AltModifier))
                        return
                    if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                        event.accepted = true
                        root.s.toggleCam(chip.modelData)
                    } else if (event.key === Qt.Key_Left || event.key === Qt.Key_Right) {
                        // The chips run from the leading edge: right-hand first in this window.
                        const forward = (event.key === Qt.Key_Left) === root.rtl
                        event.accepted = true
                        root.focusChip(chip.index + (forward ? 1 : -1))
                    }
                }

                Box {
                    anchors.fill: parent
                    radius: 9
                    fill: chip.on ? C.blue50 : C.surface
                    stroke: chip.on ? C.primary : C.line
                    strokeWidth: chip.on ? 1.5 : 1
                }
                Row {
                    id: chipRow
                    anchors.centerIn: parent
                    spacing: 7
                    CheckSymbol {
                        objectName: "camCheck"
                        anchors.verticalCenter: parent.verticalCenter
                        on: chip.on
                        size: 15
                        color: chip.on ? C.primary : C.muted
                    }
                    Text {
                        id: camName
                        objectName: "camName"
                        anchors.verticalCenter: parent.verticalCenter
                        width: Math.min(implicitWidth, chip.room - chip.channelRoom)
                        elide: Text.ElideRight
                        textFormat: Text.PlainText
                        text: chip.cam.name || ""
                        color: C.ink
                        font: Font.plex(13, Font.SemiBold)
                    }
                    Text {
                        id: camChannel
                        objectName: "camChannel"
                        textFormat: Text.PlainText
                        anchors.verticalCenter: parent.verticalCenter
                        width: chip.channelRoom
                        elide: Text.ElideRight
                        LayoutMirroring.enabled: false
                        text: chip.cam.channel || ""
                        color: C.muted
                        font: Font.plex(11.5, Font.Regular)
                    }
                }
                FocusRing { cornerRadius: 9 }
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: root.s.toggleCam(chip.modelData)
                }
            }
        }

        Row {
            objectName: "addChannelGroup"
            spacing: 6
            Field {
                objectName: "channelField"
                anchors.verticalCenter: parent.verticalCenter
                width: 100
                minHeight: 34
                size: 12.5
                ltr: true
                placeholder: "قناة أخرى…"
                text: root.s.otherChannel
                onEdited: (t) => root.s.setOtherChannel(t)
                onSubmit: root.s.addChannel()
            }
            QButton {
                id: plus
                objectName: "addChannel"
                anchors.verticalCenter: parent.verticalCenter
                square: true
                onClicked: root.s.addChannel()
                Icon { kind: "plus"; size: 14; color: C.ink2; stroke: 1.8 }
                Tip { shown: plus.hovered; text: "إضافة القناة" }
            }
        }
    }
}
