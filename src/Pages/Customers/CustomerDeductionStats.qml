import Teravo.UI
import QtQuick
import QtQuick.Layouts
import QtQuick.Controls as QC
import Teravo.UI

// The customer's postal deduction figures of the year and a strip of the year's months.
ColumnLayout {
    id: root

    required property var m

    objectName: "customerDeductionStats"
    visible: m !== null && m.hasData
    spacing: 0

    Text {
        Layout.bottomMargin: 2
        textFormat: Text.PlainText
        text: "الاقتطاع البريدي · " + (root.m ? root.m.year : "")
        color: C.muted
        font: Font.plex(11.5, Font.DemiBold)
    }
    // Four fixed rows.
    Column {
        Layout.fillWidth: true
        Repeater {
            model: root.m ? root.m.statRows : []
            delegate: Item {
                required property var modelData
                required property int index
                width: parent ? parent.width : 0
                implicitHeight: value.implicitHeight + 14
                Text {
                    anchors { left: parent.left; verticalCenter: parent.verticalCenter }
                    textFormat: Text.PlainText
                    text: modelData.label
                    color: C.muted
                    font: Font.plex(12.5, Font.Regular)
                }
                Text {
                    id: value
                    objectName: "statValue"
                    anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                    textFormat: Text.PlainText
                    text: modelData.value
                    color: C.ink
                    font: Font.plex(13, Font.Bold)
                }
                Rectangle {
                    visible: index < 3
                    anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
                    height: 1
                    color: C.line2
                }
            }
        }
    }
    // The months of the year, twelve at most.
    Row {
        id: strip
        objectName: "deductionStrip"
        Layout.fillWidth: true
        Layout.topMargin: 8
        spacing: 3
        readonly property int n: root.m ? root.m.strip.length : 0
        Repeater {
            model: root.m ? root.m.strip : []
            delegate: DedSquare {
                required property var modelData
                width: strip.n > 0 ? (strip.width - strip.spacing * (strip.n - 1)) / strip.n : 0
                height: 8
                radius: 3
                status: modelData.status
                MouseArea { id: tipMouse; anchors.fill: parent; hoverEnabled: true }
                Tip {
                    shown: tipMouse.containsMouse
                    text: modelData.tip
                }
            }
        }
    }
}
