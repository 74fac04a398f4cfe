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
