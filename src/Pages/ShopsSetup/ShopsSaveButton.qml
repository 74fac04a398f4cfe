import Teravo.UI
import QtQuick
import Teravo.Pages
import Teravo.UI

// The wide save button of a tab: the spinner in place of its icon while a save runs, when it
// takes no click.
QButton {
    id: root

    property string title
    property bool busy: false

    stretch: true
    kind: "primary"
    topPadding: 10; bottomPadding: 10; leadingPadding: 12; trailingPadding: 12
    spacing: 8
    enabled: !busy
    Spinner { anchors.verticalCenter: parent.verticalCenter; visible: root.busy; size: 15; color: "white" }
    Icon { anchors.verticalCenter: parent.verticalCenter; visible: !root.busy; kind: "save"; size: 15; color: "white"; stroke: 1.8 }
    Text { anchors.verticalCenter: parent.verticalCenter; textFormat: Text.PlainText; text: root.title; color: "white"; font: root.font }
}
