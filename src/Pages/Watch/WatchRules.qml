import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.UI

// The alert rules: the first rule's ratio is the server's, the other three are fixed.
Card {
    id: root

    property string ratio

    radius: 14
    implicitHeight: column.implicitHeight + 28

    Column {
        id: column
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 14; leftMargin: 16; rightMargin: 16 }
        spacing: 0

        Row {
            height: 28
            spacing: 6
            Icon { anchors.verticalCenter: parent.verticalCenter; kind: "sliders-horizontal"; size: 15; color: C.muted; stroke: 1.8 }
            H3 { anchors.verticalCenter: parent.verticalCenter; text: "قواعد التنبيه" }
        }
        // Four rules, always.
        Repeater {
            model: [["trending-up", "أكثر من متوسط زملائه بـ", root.ratio],
                    ["map-pin-off", "محاولة من خارج المحل", "كل مرة"],
                    ["moon", "خارج وقت الوردية", "3 مرات أسبوعياً"],
                    ["scale", "اطلاع كثير مع بيع قليل", "ثلاثة أضعاف زملائه"]]
            delegate: Item {
                required property var modelData
                required property int index
                width: column.width
                height: 38
                RowLayout {
                    anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter }
                    spacing: 8
                    Icon { kind: modelData[0]; size: 15; color: C.muted; stroke: 1.8 }
                    Text {
                        Layout.fillWidth: true
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignLeft
                        elide: Text.ElideRight
                        text: modelData[1]
                        color: C.ink2
                        font: Font.plex(12.5, Font.Regular)
                    }
                    Text {
                        objectName: "ruleValue" + index
                        textFormat: Text.PlainText
                        text: modelData[2]
                        color: C.ink
                        font: Font.plex(12.5, Font.Bold)
                    }
                }
                Divider1 { anchors { left: parent.left; right: parent.right; bottom: parent.bottom } color: C.line2 }
            }
        }
        Item { width: 1; height: 10 }
        Item {
            width: column.width
            height: foot.implicitHeight + 16
            Box { anchors.fill: parent; radius: 8; fill: C.blue50 }
            Row {
                id: foot
                anchors.centerIn: parent
                spacing: 6
                Icon { anchors.verticalCenter: parent.verticalCenter; kind: "shield-check"; size: 14; color: C.primary; stroke: 1.8 }
                Text { textFormat: Text.PlainText; text: "التنبيهات تصل إلى الإدارة العليا فقط"; color: C.primary; font: Font.plex(12, Font.Medium) }
            }
        }
    }
}
