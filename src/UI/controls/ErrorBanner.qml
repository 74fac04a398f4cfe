import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.UI

// A page's error text in a red strip; absent (no room taken) while the text is empty. `inline`
// rounds it for a place inside a page's column; an empty `icon` leaves the warning sign out.
Box {
    id: root

    property var text: ""
    property bool inline: false
    property string icon: "triangle-alert"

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
    radius: inline ? 10 : 0
    fill: C.lateBg

    RowLayout {
        id: row
        anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; leftMargin: 12; rightMargin: 12 }
        spacing: 8
        Icon {
            Layout.alignment: Qt.AlignVCenter
            visible: root.icon.length > 0
            kind: root.icon; size: 16; color: C.late; stroke: 1.8
        }
        Text {
            textFormat: Text.PlainText
            Layout.fillWidth: true
            text: root.shown ? String(root.text) : ""
            color: C.late
            font: Font.plex(13, Font.Regular)
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
        }
    }
}
