import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.UI

// One clip of the list: its thumbnail with the length, its title, time and state, and the retry
// of a pull that did not succeed. The whole card selects; Space and Return too, and the arrows
// move to the card above or below.
Item {
    id: root

    required property var card

    signal picked()
    signal retried()
    signal step(int by)

    objectName: "clipCard"
    implicitHeight: row.implicitHeight + 20
    activeFocusOnTab: true

    Keys.onPressed: (event) => {
        if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
            event.accepted = true
            root.picked()
        } else if (event.key === Qt.Key_Up || event.key === Qt.Key_Down) {
            event.accepted = true
            root.step(event.key === Qt.Key_Up ? -1 : 1)
        }
    }

    Box {
        objectName: "cardFrame"
        anchors.fill: parent
        radius: 12
        fill: root.card.chosen ? C.blue50 : C.surface
        stroke: root.card.chosen ? C.primary : C.line
        strokeWidth: root.card.chosen ? 1.5 : 1
    }
    FocusRing { cornerRadius: 12 }
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: root.picked()
    }

    RowLayout {
        id: row
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 10 }
        spacing: 12

        Item {
            objectName: "thumbnail"
            Layout.alignment: Qt.AlignTop
            implicitWidth: 104
            implicitHeight: 64
            Rectangle {
                anchors.fill: parent
                radius: 9
                gradient: Gradient {
                    GradientStop { position: 0; color: "#3A4256" }
                    GradientStop { position: 1; color: "#1E2433" }
                }
            }
            Icon {
                objectName: "thumbGlyph"
                anchors.centerIn: parent
                kind: root.card.glyph
                size: root.card.glyph === "play" ? 22 : 18
                color: root.card.glyph === "play" ? "white" : Qt.rgba(1, 1, 1, 0.8)
                stroke: 1.8
            }
            Rectangle {
                anchors { left: parent.left; bottom: parent.bottom; margins: 5 }
                implicitWidth: chip.implicitWidth + 10
                implicitHeight: chip.implicitHeight + 2
                radius: 4
                color: Qt.rgba(0, 0, 0, 0.55)
                Text {
                    id: chip
                    objectName: "durationChip"
                    anchors.centerIn: parent
                    textFormat: Text.PlainText
                    text: root.card.chip
                    color: "white"
                    font: Font.plex(10.5, Font.Bold)
                }
            }
            Box {
                anchors.fill: parent
                visible: root.card.isTest
                radius: 9
                fill: "transparent"
                stroke: C.gold
                strokeWidth: 2.5
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            spacing: 3
            // The title at its own width, the badge beside it.
            Item {
                Layout.fillWidth: true
                implicitHeight: titleRow.height
            Row {
                id: titleRow
                width: parent.width
                spacing: 6
                Text {
                    id: titleText
                    objectName: "cardTitle"
                    // Its one-line width, measured apart: a wrapping text's own implicit width
                    // follows its width.
                    width: Math.min(Math.ceil(titleLine.advanceWidth) + 1, titleRow.width - (badge.visible ? badge.width + titleRow.spacing : 0))
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignLeft
                    wrapMode: Text.Wrap
                    text: root.card.title
                    color: C.ink
                    font: Font.plex(13.5, Font.Bold)
                }
                TextMetrics { id: titleLine; font: titleText.font; text: titleText.text }
                TestBadge { id: badge; anchors.verticalCenter: titleText.verticalCenter; visible: root.card.isTest; small: true }
            }
            }
            Text {
                objectName: "cardMeta"
                Layout.fillWidth: true
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                elide: Text.ElideRight
                text: root.card.meta
                color: C.muted
                font: Font.plex(12, Font.Regular)
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 5
                Icon { kind: root.card.stateIcon; size: 13; color: C[root.card.stateColor]; stroke: 1.8 }
                Text {
                    objectName: "cardState"
                    Layout.fillWidth: true
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignLeft
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    text: root.card.stateText
                    color: C[root.card.stateColor]
                    font: Font.plex(12, Font.SemiBold)
                }
            }
        }

        QButton {
            id: retryButton
            objectName: "cardRetry"
            Layout.alignment: Qt.AlignTop
            visible: root.card.retry
            enabled: !root.card.retryBusy
            square: true
            onClicked: root.retried()
            Icon { kind: "refresh-cw"; size: 15; color: C.ink2; stroke: 1.8 }
            Tip { shown: retryButton.hovered; text: "إعادة المحاولة" }
        }
    }
}
