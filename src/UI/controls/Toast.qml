import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.UI

// A success text in a green strip; absent while the text is empty. The page clears it.
Box {
    id: root

    property var text: ""

    readonly property bool shown: text !== undefined && text !== null && String(text).length > 0

    visible: shown
    // A message that answers what the user did (a failed save at the foot of a form) is
    // brought into view, and so is each new one; one that belongs to the record as it loads (a
    // stored failure) stays where it stands. The model that makes the message knows which:
    // `answers` says it. Where no model says, a message put up after the user has pressed
    // anything since the strip was made counts as an answer.
    property var answers: undefined
    // What the user had pressed when the strip was made (read once: it notifies nothing).
    readonly property double madeAt: InView.acts()
    // Once the bindings of the change have all run: the text and `answers` change together.
    function bring() {
        if (!root.shown)
            return
        if (root.answers === undefined)
            InView.showOutcome(root, madeAt)
        else if (root.answers)
            InView.show(root)
    }
    onShownChanged: if (shown) Qt.callLater(root.bring)
    onTextChanged: if (shown) Qt.callLater(root.bring)
    implicitHeight: shown ? row.implicitHeight + 18 : 0
    implicitWidth: row.implicitWidth + 24
    Layout.fillWidth: true
    radius: 10
    fill: C.okBg
    clip: true

    RowLayout {
        id: row
        anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; leftMargin: 12; rightMargin: 12 }
        spacing: 8
        Icon {
            Layout.alignment: Qt.AlignVCenter
            kind: "circle-check"; size: 16; color: C.ok; stroke: 1.8
        }
        Text {
            textFormat: Text.PlainText
            Layout.fillWidth: true
            text: root.shown ? String(root.text) : ""
            color: C.ok
            font: Font.plex(13, Font.SemiBold)
            wrapMode: Text.Wrap
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignLeft
        }
    }
}
