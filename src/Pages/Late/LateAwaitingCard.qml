import Teravo.UI
import QtQuick
import Teravo.UI

// The customers whose deduction still awaits the post's result: they are not late yet.
Item {
    id: root

    required property var m

    // The width that holds its lowest line whole: the amount and the words after it.
    readonly property real lineWidth: Math.ceil(amount.implicitWidth + 4 + words.implicitWidth) + 28

    objectName: "lateAwaitingCard"
    implicitWidth: column.implicitWidth + 28
    implicitHeight: column.implicitHeight + 24

    Box {
        anchors.fill: parent
        radius: 14
        fill: Qt.rgba(C.dueBg.r, C.dueBg.g, C.dueBg.b, 0.75)
        stroke: Qt.rgba(C.due.r, C.due.g, C.due.b, 0.35)
        strokeWidth: 1
    }
    Column {
        id: column
        anchors { left: parent.left; right: parent.right; top: parent.top; leftMargin: 14; rightMargin: 14; topMargin: 12 }
        Row {
            spacing: 6
            Icon { anchors.verticalCenter: parent.verticalCenter; kind: "hourglass"; size: 15; color: C.due; stroke: 1.8 }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                textFormat: Text.PlainText
                text: "بانتظار نتيجة البريد"
                color: C.due
                font: Font.plex(12, Font.Regular)
            }
        }
        Item { width: 1; height: 3 }
        Text {
            objectName: "lateAwaitingCount"
            textFormat: Text.PlainText
            text: root.m.awaitingCountText
            color: C.due
            font: Font.plex(24, Font.Bold)
        }
        // One line: the amount whole, the words after it; the row of cards gives the card the
        // width of the line (`lineWidth`), so the words give way only in a card held narrower.
        Row {
            width: parent.width
            spacing: 4
            Text {
                id: amount
                objectName: "lateAwaitingAmount"
                textFormat: Text.PlainText
                text: root.m.awaitingAmount
                color: C.ink2
                font: Font.plex(11.5, Font.Regular)
            }
            Text {
                id: words
                objectName: "lateAwaitingWords"
                width: Math.max(0, parent.width - amount.width - parent.spacing)
                textFormat: Text.PlainText
                text: "· ليسوا متأخرين"
                color: C.ink2
                font: Font.plex(11.5, Font.Regular)
                maximumLineCount: 1
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignLeft
            }
        }
    }
    HoverHandler { id: hover }
    Tip {
        shown: hover.hovered && root.visible
        wait: 500
        text: "أقساط CCP قُدِّمت للبريد ولم تصل نتيجتها بعد. لا تُحسب متأخرة قبل وصول ملف النتيجة."
    }
}
