import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.UI

// The first alert not dismissed: the siren badge, who and why, then "تجاهل" and "فتح المتابعة".
Item {
    id: root

    property var alert: ({})

    signal dismiss(string employeeId)
    signal open(string employeeId)

    implicitHeight: line.implicitHeight + 24

    Box {
        anchors.fill: parent
        radius: 12
        fill: C.lateBg
        stroke: Color.hex("#F5C2BC")
        strokeWidth: 1
    }

    RowLayout {
        id: line
        anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; leftMargin: 14; rightMargin: 14 }
        spacing: 12

        Box {
            implicitWidth: 36
            implicitHeight: 36
            radius: 10
            fill: C.late
            Icon { anchors.centerIn: parent; kind: "siren"; size: 18; color: "white"; stroke: 1.8 }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Text {
                objectName: "alertTitle"
                Layout.fillWidth: true
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                text: root.alert.title || ""
                color: Color.hex("#9B1C12")
                font: Font.plex(13.5, Font.Bold)
            }
            Text {
                objectName: "alertDetail"
                Layout.fillWidth: true
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                text: root.alert.detail || ""
                color: C.late
                font: Font.plex(12.5, Font.Regular)
            }
        }
        QButton {
            id: dismissButton
            objectName: "alertDismiss"
            small: true
            onClicked: root.dismiss(root.alert.employeeId)
            Text { textFormat: Text.PlainText; text: "تجاهل"; color: dismissButton.fg; font: dismissButton.font }
        }
        IconButton {
            objectName: "alertOpen"
            kind: "primary"
            small: true
            tint: C.late
            edge: C.late
            icon: "scan-eye"
            title: "فتح المتابعة"
            onClicked: root.open(root.alert.employeeId)
        }
    }
}
