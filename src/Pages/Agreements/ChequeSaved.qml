import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.UI

// The saved cheque: what was recorded, and the ways on. When its image did not reach the server,
// the cheque stays recorded and only the image is sent again.
Card {
    id: root
    property var m

    objectName: "chqSaved"
    implicitHeight: col.implicitHeight + 56

    ColumnLayout {
        id: col
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 28 }
        spacing: 12

        Box {
            Layout.alignment: Qt.AlignHCenter
            implicitWidth: 64
            implicitHeight: 64
            radius: 20
            fill: C.ok
            Icon { anchors.centerIn: parent; kind: "check"; size: 32; color: "white"; stroke: 2.4 }
        }
        H2 {
            objectName: "chqSavedTitle"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: root.m.savedTitle
        }
        Muted {
            objectName: "chqSavedSub"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            size: 12.5
            text: root.m.savedSub
        }
        RowLayout {
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 8
            spacing: 10
            IconButton {
                objectName: "chqRetryImage"
                visible: root.m.imagePending
                enabled: !root.m.isBusy
                kind: "gold"
                icon: "upload"
                iconSize: 16
                title: "إعادة رفع صورة الشيك"
                onClicked: root.m.save()
            }
            QButton {
                id: another
                objectName: "chqAnother"
                kind: "primary"
                enabled: !root.m.isBusy
                onClicked: root.m.another()
                Text { textFormat: Text.PlainText; text: "تسجيل شيك آخر"; color: another.fg; font: another.font }
            }
            QButton {
                id: backTo
                objectName: "chqBackToList"
                visible: root.m.canGoBack
                onClicked: root.m.back()
                Text { textFormat: Text.PlainText; text: "الاتفاقيات"; color: backTo.fg; font: backTo.font }
            }
        }
    }
}
