import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.Pages
import Teravo.UI

// A count page's confirmation over the page: the title, the message, the action and "تراجع".
// Escape or "تراجع" dismisses it; the page's flag keeps it up.
ModalLayer {
    id: root

    property bool up: false
    property string title
    property string message
    property string confirmText
    property string confirmKind: "normal"
    property bool busy: false

    signal confirmed()

    visible: up
    onUpChanged: if (up) confirm.forceActiveFocus()

    Card {
        anchors.centerIn: parent
        width: 440
        padding: 22
        ColumnLayout {
            width: parent.width
            spacing: 10
            H2 {
                objectName: root.objectName + "Title"
                Layout.fillWidth: true
                wrapMode: Text.Wrap
                text: root.title
            }
            Text {
                textFormat: Text.PlainText
                objectName: root.objectName + "Message"
                Layout.fillWidth: true
                text: root.message
                color: C.ink2
                font: Font.plex(13, Font.Regular)
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
            }
            RowLayout {
                Layout.topMargin: 8
                spacing: 8
                TextButton {
                    id: confirm
                    objectName: root.objectName + "Yes"
                    kind: root.confirmKind
                    enabled: !root.busy
                    text: root.confirmText
                    onClicked: root.confirmed()
                }
                TextButton {
                    objectName: root.objectName + "No"
                    kind: "normal"
                    text: "تراجع"
                    onClicked: root.dismissed()
                }
            }
        }
    }
}
