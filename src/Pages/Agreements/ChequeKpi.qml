import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.UI

// One figure tile; the difference tile takes its colours from the sign instead of the card.
Item {
    id: root
    property string icon
    property string title
    property string value
    property string sub
    property bool difference: false
    property bool negative: false
    readonly property real contentHeight: col.implicitHeight + 28
    // The width that shows the title on its one line and the figure whole, at their full sizes:
    // what the row shares by. The figure may shrink to 70% before it takes more than its share.
    // Measured apart from the texts shown, which shrink to fit the width they are given.
    readonly property real titleNeed: Col.widest([title], Font.plex(12.5, Font.Regular), 0)
    readonly property real valueNeed: Col.widest([value], Font.plex(20, Font.Bold), 0)
    readonly property real natural: Math.max(titleNeed + 21, valueNeed) + 32
    readonly property real least: Math.ceil(valueNeed * 0.7) + 32
    readonly property color tone: negative ? C.part : C.ok

    Card {
        anchors.fill: parent
        visible: !root.difference
    }
    Box {
        anchors.fill: parent
        visible: root.difference
        radius: 14
        fill: root.negative ? C.partBg : Qt.rgba(C.okBg.r, C.okBg.g, C.okBg.b, 0.6 * C.okBg.a)
        stroke: Qt.rgba(root.tone.r, root.tone.g, root.tone.b, 0.4)
        strokeWidth: 1
    }

    ColumnLayout {
        id: col
        anchors { left: parent.left; right: parent.right; top: parent.top; leftMargin: 16; rightMargin: 16; topMargin: 14 }
        spacing: 6
        RowLayout {
            Layout.fillWidth: true
            spacing: 6
            Icon { kind: root.icon; size: 15; color: root.difference ? root.tone : C.muted; stroke: 1.8 }
            Text {
                id: titleText
                objectName: "kpiTitle"
                Layout.fillWidth: true
                textFormat: Text.PlainText
                text: root.title
                color: C.muted
                font: Font.plex(12.5, Font.Regular)
                // One line: where the strip is too narrow for every title the title shrinks a
                // little, then ends in an ellipsis.
                fontSizeMode: Text.HorizontalFit
                // The half size is a point size (Font.plex): its least is one too, 11 pixels' worth.
                minimumPointSize: font.pointSize > 0 ? font.pointSize * 11 / 12.5 : 11
                minimumPixelSize: 11
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }
        Text {
            id: valueText
            objectName: "kpiValue"
            Layout.fillWidth: true
            textFormat: Text.PlainText
            text: root.value
            color: root.difference ? root.tone : C.ink
            font: Font.plex(20, Font.Bold)
            fontSizeMode: Text.HorizontalFit
            // Below the usual 70% only where the tile is too narrow for every digit.
            minimumPixelSize: 11
            maximumLineCount: 1
            elide: Text.ElideRight
            // The model's mark makes an amount (and its sign) read left to right; the tile's
            // leading edge still holds it, as in the other tiles.
            horizontalAlignment: Text.AlignLeft
        }
        Text {
            objectName: "kpiSub"
            Layout.fillWidth: true
            textFormat: Text.PlainText
            text: root.sub
            color: root.difference ? C.ink2 : C.muted
            font: Font.plex(12, Font.Regular)
            wrapMode: Text.Wrap
            maximumLineCount: root.difference ? 4 : 2
            elide: Text.ElideRight
        }
    }
}
