import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.UI

// The delete-draft confirmation, up while an open sale waits in `confirmClose`. Every way out
// leaves `confirmClose` empty; deleting acts on the sale before that (closeSale clears it). On
// the kit's modal layer, it holds the keyboard while it is up.
ModalLayer {
    id: root

    required property var m
    readonly property bool up: !!m.submission.confirmClose

    objectName: "deleteDraftAlert"
    visible: up
    backdrop: "#66050F26"
    onDismissed: root.cancel()

    function cancel() { root.m.submission.confirmClose = null }

    Card {
        anchors.centerIn: parent
        width: 420
        padding: 22
        ColumnLayout {
            width: parent.width
            spacing: 10
            H2 {
                text: "حذف المسودة؟"
            }
            Text {
                textFormat: Text.PlainText
                objectName: "deleteDraftMessage"
                Layout.fillWidth: true
                text: root.m.submission.closeMessage
                color: C.ink2
                font: Font.plex(13, Font.Regular)
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
            }
            RowLayout {
                Layout.topMargin: 8
                spacing: 8
                TextButton {
                    objectName: "deleteDraftConfirm"
                    kind: "danger"
                    text: "حذف المسودة"
                    onClicked: root.m.submission.closeSale()
                }
                TextButton {
                    objectName: "deleteDraftCancel"
                    kind: "normal"
                    text: "إلغاء"
                    onClicked: root.cancel()
                }
            }
        }
    }
}
