import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.Pages
import Teravo.UI

// One test clip: its tile, title and line, the progress while this computer pulls it, the five
// pull steps, its failure and its buttons (open in the customer's file, retry, delete). While
// the clip is being pulled here the row shows no buttons.
Item {
    id: root

    required property CamTestScreen s
    required property string key
    readonly property var r: s.results[key] || ({})
    readonly property bool active: r.active === true

    implicitHeight: body.implicitHeight + 18

    Box {
        anchors.fill: parent
        radius: 12
        fill: C.surface
        stroke: root.active ? C.blue200 : C.line
        strokeWidth: 1
    }

    Column {
        id: body
        anchors { left: parent.left; leftMargin: 10; right: parent.right; rightMargin: 10; top: parent.top; topMargin: 9 }
        spacing: 8

        RowLayout {
            width: parent.width
            spacing: 10

            Box {
                objectName: "tile"
                implicitWidth: 70; implicitHeight: 44
                radius: 8
                fill: "#1E2738"
                Spinner {
                    anchors.centerIn: parent
                    visible: root.r.tile === "spinner"
                    size: 18
                    color: "white"
                }
                Icon {
                    objectName: "tileIcon"
                    anchors.centerIn: parent
                    visible: root.r.tile !== "spinner"
                    kind: root.r.tile || "clock"; size: 18; color: "white"; stroke: 1.8
                }
                // The clip's length, in the tile's bottom leading corner.
                Box {
                    visible: (root.r.length || "").length > 0
                    anchors { left: parent.left; leftMargin: 3; bottom: parent.bottom; bottomMargin: 3 }
                    implicitWidth: lengthText.implicitWidth + 8
                    implicitHeight: lengthText.implicitHeight
                    radius: 4
                    fill: "#8C000000"
                    Text {
                        id: lengthText
                        objectName: "clipLength"
                        anchors.centerIn: parent
                        LayoutMirroring.enabled: false
                        textFormat: Text.PlainText
                        text: root.r.length || ""
                        color: "white"
                        font: Font.plex(9.5, Font.Bold)
                    }
                }
            }

            // Titles carry times and sizes: they wrap rather than lose a figure.
            Column {
                Layout.fillWidth: true
                Layout.minimumWidth: 0
                Layout.preferredWidth: 0
                spacing: 2
                Text {
                    objectName: "rowTitle"
                    width: parent.width
                    horizontalAlignment: Text.AlignLeft
                    textFormat: Text.PlainText
                    text: root.r.title || ""
                    color: C.ink
                    font: Font.plex(12.5, Font.Bold)
                    wrapMode: Text.Wrap
                }
                Text {
                    objectName: "rowMeta"
                    width: parent.width
                    horizontalAlignment: Text.AlignLeft
                    textFormat: Text.PlainText
                    text: root.r.meta || ""
                    color: C.muted
                    font: Font.plex(11.5, Font.Regular)
                    wrapMode: Text.Wrap
                }
            }

            Row {
                spacing: 5
                IconButton {
                    id: openButton
                    objectName: "openRow"
                    visible: root.r.canOpen === true
                    anchors.verticalCenter: parent.verticalCenter
                    title: "فتح"; icon: "external-link"; small: true; iconSize: 14
                    onClicked: root.s.open(root.key)
                    Tip { shown: openButton.hovered; text: "فتح في ملف العميل" }
                }
                QButton {
                    id: retry
                    objectName: "retryRow"
                    visible: root.r.canRetry === true
                    enabled: !root.s.running && root.r.busy !== true
                    anchors.verticalCenter: parent.verticalCenter
                    square: true
                    onClicked: root.s.retry(root.key)
                    Icon { kind: "refresh-cw"; size: 14; color: C.ink2; stroke: 1.8 }
                    Tip { shown: retry.hovered; text: "إعادة المحاولة" }
                }
                QButton {
                    id: del
                    objectName: "deleteRow"
                    visible: root.r.canDelete === true
                    enabled: root.r.busy !== true
                    anchors.verticalCenter: parent.verticalCenter
                    square: true
                    onClicked: root.s.remove(root.key)
                    Icon { kind: "trash-2"; size: 14; color: C.late; stroke: 1.8 }
                    Tip { shown: del.hovered; text: "حذف هذا المقطع التجريبي" }
                }
            }
        }

        Bar {
            objectName: "rowProgress"
            visible: root.active
            width: parent.width
            height: 5
            LayoutMirroring.enabled: false
            LayoutMirroring.childrenInherit: true
            value: root.r.progress || 0
            fg: C.blue500
            bg: C.line2
        }

        // The five steps in equal chips.
        Row {
            id: steps
            objectName: "rowSteps"
            width: parent.width
            spacing: 4
            Repeater {
                // The five fixed pull steps.
                model: root.s.stepNames()
                delegate: Box {
                    id: stepChip
                    required property string modelData
                    required property int index
                    readonly property var colors: root.s.stepColors((root.r.steps || [])[index] || "")
                    objectName: "step" + index
                    width: (steps.width - steps.spacing * 4) / 5
                    implicitHeight: stepText.implicitHeight + 6
                    radius: 6
                    fill: colors[1]
                    Text {
                        id: stepText
                        objectName: "stepName"
                        anchors.centerIn: parent
                        textFormat: Text.PlainText
                        text: stepChip.modelData
                        color: stepChip.colors[0]
                        font: Font.plex(10.5, Font.SemiBold)
                    }
                }
            }
        }

        Item {
            objectName: "rowMessage"
            visible: (root.r.message || "").length > 0
            width: parent.width
            implicitHeight: messageText.implicitHeight + 12
            height: visible ? implicitHeight : 0
            Box {
                anchors.fill: parent
                radius: 8
                fill: C.lateBg
            }
            Icon {
                id: messageIcon
                anchors { left: parent.left; leftMargin: 8; top: parent.top; topMargin: 7 }
                kind: "circle-x"; size: 14; color: C.late; stroke: 1.8
            }
            Text {
                id: messageText
                objectName: "messageText"
                anchors { left: messageIcon.right; leftMargin: 6; right: parent.right; rightMargin: 8; top: parent.top; topMargin: 6 }
                horizontalAlignment: Text.AlignLeft
                textFormat: Text.PlainText
                text: root.r.message || ""
                color: C.late
                font: Font.plex(11.5, Font.Regular)
                wrapMode: Text.Wrap
            }
        }
    }
}
