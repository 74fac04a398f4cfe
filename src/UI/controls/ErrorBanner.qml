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
    // A message put up while the user stands elsewhere on the page (a failed save at the foot
    // of a form) is brought into view, and so is each new one; one that comes with the page or
    // tab as it opens (before the user has pressed anything there) stays where it stands.
    // What the user had pressed when the strip was made (read once: it notifies nothing).
    readonly property double madeAt: InView.acts()
    onShownChanged: if (shown) InView.showOutcome(root, madeAt)
    onTextChanged: if (shown) InView.showOutcome(root, madeAt)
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
