import Teravo.UI
import QtQuick
import QtQuick as Q
import QtQuick.Layouts
import Teravo.Pages
import Teravo.UI

// One required document: its title and state, its files, and the buttons that add files. A
// slot of one kind takes files dropped anywhere on it; a slot of several kinds only on its kind
// buttons, the card showing where to drop.
DropArea {
    id: root

    required property var m
    required property var req
    readonly property var kinds: req.kinds || []
    readonly property bool oneKind: req.oneKind === true
    readonly property bool done: req.done === true
    property int overButtons: 0
    readonly property bool showHover: oneKind
        ? hovering
        : root.m.canEdit && (under.containsDrag || overButtons > 0 || FileDrop.forceHover)

    active: root.m.canEdit && oneKind
    onFiles: (urls) => root.m.addFiles(root.req.label, root.kinds[0].kind, urls)

    implicitHeight: Math.max(122, body.implicitHeight + 24)

    // Lies under the kind buttons: it shows the card's hover look and takes no drop.
    Q.DropArea {
        id: under
        anchors.fill: parent
        enabled: root.m.canEdit && !root.oneKind
        onEntered: (drag) => { drag.accepted = drag.hasUrls }
        onDropped: (drop) => { drop.accepted = false }
    }

    Box {
        anchors.fill: parent
        radius: 12
        fill: root.done ? "#F6FBF7" : "#F8FAFD"
        stroke: root.done ? "#BFE3CB" : "#E3E7EF"
        strokeWidth: 1
    }

    ColumnLayout {
        id: body
        anchors { left: parent.left; right: parent.right; top: parent.top
                  leftMargin: 14; rightMargin: 14; topMargin: 12 }
        spacing: 8

        RowLayout {
            Layout.fillWidth: true
            spacing: 0
            IconBox {
                Layout.alignment: Qt.AlignTop
                kind: root.req.icon || "file-text"
                fg: root.done ? C.ok : C.muted
                bg: root.done ? C.okBg : C.idleBg
                size: 34
                icon: 17
                radius: 10
            }
            ColumnLayout {
                Layout.fillWidth: true
                Layout.leftMargin: 10; Layout.rightMargin: 10
                spacing: 0
                Text {
                    textFormat: Text.PlainText
                    objectName: "slotLabel"
                    Layout.fillWidth: true
                    text: root.req.label || ""
                    color: C.ink
                    font: Font.plex(13, Font.Bold)
                    elide: Text.ElideRight
                    horizontalAlignment: Text.AlignLeft
                }
                Text {
                    textFormat: Text.PlainText
                    Layout.fillWidth: true
                    text: root.req.hint || ""
                    color: C.muted
                    font: Font.plex(11.5, Font.Regular)
                    maximumLineCount: 1
                    elide: Text.ElideRight
                    horizontalAlignment: Text.AlignLeft
                }
            }
            Rectangle {
                Layout.alignment: Qt.AlignTop
                implicitWidth: badge.implicitWidth + 16
                implicitHeight: badge.implicitHeight + 4
                radius: height / 2
                color: root.done ? C.okBg : C.idleBg
                Text {
                    id: badge
                    textFormat: Text.PlainText
                    objectName: "slotBadge"
                    anchors.centerIn: parent
                    text: root.done ? "مرفقة" : "ناقصة"
                    color: root.done ? C.ok : C.muted
                    font: Font.plex(11, Font.Bold)
                }
            }
        }

        Column {
            Layout.fillWidth: true
            spacing: 6
            visible: files.count > 0
            // Bounded: the files of one required document.
            Repeater {
                id: files
                model: root.req.files || []
                DocFileRow {
                    required property var modelData
                    width: parent.width
                    m: root.m
                    file: modelData
                }
            }
        }

        Flow {
            objectName: "slotButtons"
            Layout.fillWidth: true
            visible: root.m.canEdit && root.kinds.length > 0
            spacing: 6
            // Bounded: the kinds one document may take (two or three).
            Repeater {
                model: root.kinds
                DropArea {
                    id: kindDrop
                    required property var modelData
                    required property int index
                    readonly property string rowKey: modelData.kind
                    objectName: "slotKind" + index
                    active: root.m.canEdit && !root.oneKind
                    onFiles: (urls) => root.m.addFiles(root.req.label, kindDrop.modelData.kind, urls)
                    onHoveringChanged: root.overButtons += hovering ? 1 : -1
                    implicitWidth: kindButton.implicitWidth
                    implicitHeight: kindButton.implicitHeight
                    QButton {
                        id: kindButton
                        objectName: "slotKindButton"
                        small: true
                        enabled: !root.m.isBusy
                        onClicked: root.m.addFiles(root.req.label, kindDrop.modelData.kind, null)
                        // A kind's title from the server gives way to the card's width.
                        Text {
                            textFormat: Text.PlainText
                            width: Math.min(implicitWidth, Math.max(0, body.width - kindButton.leadingPadding - kindButton.trailingPadding))
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            text: kindDrop.modelData.title
                            color: kindButton.enabled ? C.primary : kindButton.fg
                            font: kindButton.font
                        }
                    }
                    Box {
                        anchors.fill: parent
                        visible: kindDrop.hovering
                        radius: 8
                        stroke: C.primary
                        strokeWidth: 2
                    }
                }
            }
        }
    }

    // The hover look lets clicks and drops through to the card beneath.
    Item {
        objectName: "slotOverlay"
        anchors.fill: parent
        visible: root.showHover
        enabled: false
        Box {
            anchors.fill: parent
            radius: 12
            fill: Qt.rgba(0xEE / 255, 0xF7 / 255, 1, root.oneKind ? 0.92 : 0.35)
            stroke: C.primary
            strokeWidth: 2
        }
        Item {
            width: parent.width
            height: 22 + 6 + message.implicitHeight
            y: root.oneKind ? Math.round((parent.height - height) / 2) : 8
            Icon { anchors.horizontalCenter: parent.horizontalCenter; kind: "upload"; size: 22; color: C.primary; stroke: 1.8 }
            Text {
                id: message
                textFormat: Text.PlainText
                objectName: "slotOverlayText"
                anchors.horizontalCenter: parent.horizontalCenter
                y: 28
                text: root.oneKind ? "أفلت الملف هنا" : "أفلت الملف على الزر المناسب"
                color: C.primary
                font: Font.plex(13, Font.Bold)
            }
        }
    }
}
