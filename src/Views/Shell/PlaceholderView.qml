import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.UI

// The page of a menu entry that is coming soon or has no page yet: only the title differs.
Item {
    id: root

    required property var page

    ColumnLayout {
        anchors { left: parent.left; right: parent.right; top: parent.top
                  leftMargin: 24; rightMargin: 24; topMargin: 20 }
        spacing: 0

        H1 {
            objectName: "placeholderTitle"
            Layout.fillWidth: true
            text: root.page ? root.page.title : ""
            horizontalAlignment: Text.AlignLeft
        }

        Card {
            Layout.fillWidth: true
            Layout.topMargin: 18
            padding: 40

            ColumnLayout {
                width: parent.width
                spacing: 12
                Rectangle {
                    Layout.alignment: Qt.AlignHCenter
                    implicitWidth: 64; implicitHeight: 64
                    radius: 32
                    color: C.gold100
                    Icon { anchors.centerIn: parent; kind: "clock"; size: 28; color: C.gold600; stroke: 1.8 }
                }
                Text {
                    Layout.alignment: Qt.AlignHCenter
                    text: "قريباً"
                    color: C.ink
                    font: Font.plex(18, Font.Bold)
                }
                Text {
                    Layout.alignment: Qt.AlignHCenter
                    Layout.maximumWidth: 520
                    Layout.preferredWidth: Math.min(implicitWidth, 520)
                    text: "هذا القسم قيد الإعداد، ويُبنى على إجاباتكم عن طريقة العمل الحالية. سيُفعَّل في نسخة قادمة."
                    color: C.muted
                    font: Font.plex(14, Font.Regular)
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignHCenter
                }
            }
        }
    }
}
