import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.Pages
import Teravo.UI

// Where statement files are dropped, with the link that opens the picker.
Item {
    id: root

    required property var m
    property bool hovering: false

    objectName: "statementDropZone"
    implicitHeight: Math.max(96, lines.implicitHeight + 24)

    Box {
        anchors.fill: parent
        radius: 12
        strokeWidth: 1.5
        dash: [5, 4]
        fill: root.hovering ? C.blue50 : C.surface2
        stroke: root.hovering ? C.primary : C.blue200
        Behavior on fill { ColorAnimation { duration: 120; easing.type: Easing.OutQuad } }
        Behavior on stroke { ColorAnimation { duration: 120; easing.type: Easing.OutQuad } }
    }

    ColumnLayout {
        id: lines
        anchors.centerIn: parent
        spacing: 6
        Icon { Layout.alignment: Qt.AlignHCenter; kind: "upload"; size: 22; color: C.primary; stroke: 1.8 }
        Text {
            Layout.alignment: Qt.AlignHCenter
            text: "اسحب ملف الكشف وأفلته هنا"
            color: root.hovering ? C.primary : C.ink
            font: Font.plex(13, Font.DemiBold)
        }
        RowLayout {
            Layout.alignment: Qt.AlignHCenter
            spacing: 6
            // The mark keeps the line right to left although it begins with "PDF".
            Small { objectName: "statementPickNote"; text: "\u200FPDF أو صور · أو" }
            TextButton {
                objectName: "statementPick"
                kind: "link"
                topPadding: 0; bottomPadding: 0; leadingPadding: 0; trailingPadding: 0
                enabled: !root.m.isBusy
                text: "اختره من الجهاز"
                textFont: Font.plex(12, Font.Regular)
                onClicked: root.m.files.addStatement()
            }
        }
    }
}
