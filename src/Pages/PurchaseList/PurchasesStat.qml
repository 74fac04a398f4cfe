import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.Pages
import Teravo.UI

// One summary card of the purchases page: label, figure in its tone, and a line under it.
// `card`: {label, value, sub, tone} with tone "late", "ink" or "ok".
Card {
    id: root
    property var card: ({})
    leadingPadding: 18
    trailingPadding: 18
    topPadding: 15
    bottomPadding: 15

    Column {
        width: parent.width
        spacing: 5
        Muted { width: parent.width; size: 12.5; text: root.card.label || ""; elide: Text.ElideRight }
        Text {
            objectName: "statValue"
            width: parent.width
            textFormat: Text.PlainText
            text: root.card.value || ""
            color: root.card.tone === "late" ? C.late : root.card.tone === "ok" ? C.ok : C.ink
            font: Font.plex(22, Font.Bold)
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 15
            maximumLineCount: 1
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignLeft
        }
        Text {
            objectName: "statSub"
            width: parent.width
            textFormat: Text.PlainText
            text: root.card.sub || " "
            color: C.muted
            font: Font.plex(11.5, Font.Regular)
            maximumLineCount: 1
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignLeft
        }
    }
}
