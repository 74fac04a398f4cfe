import Teravo.UI
import QtQuick
import Teravo.UI

// The desk's status switch: "بانتظاري" with its count, the pending and finished requests, and
// the advances page. Each tab takes a click, Space or Return; the advances tab leaves the desk.
Box {
    id: root

    property string status
    property string mine: "بانتظاري"
    property bool showAdvances: true
    signal pick(string key)
    signal advances()

    width: implicitWidth
    height: implicitHeight
    implicitWidth: row.implicitWidth + 6
    implicitHeight: row.implicitHeight + 6
    radius: 10
    fill: C.surface2
    stroke: C.line
    strokeWidth: 1

    Row {
        id: row
        anchors.centerIn: parent
        // Four fixed tabs.
        Repeater {
            model: [["mine", root.mine], ["pending", "كل المعلّقة"], ["done", "المنتهية"], ["advances", "السلف والعُهد القائمة"]]
            delegate: Item {
                id: seg
                required property var modelData
                readonly property bool selected: modelData[0] === root.status
                objectName: "reqTab_" + modelData[0]
                visible: modelData[0] !== "advances" || root.showAdvances
                implicitWidth: title.implicitWidth + 24
                implicitHeight: title.implicitHeight + 10

                SoftShadow {
                    visible: seg.selected
                    anchors { fill: pill; margins: -spread }
                    color: "#14000000"   // black at 8 %
                    radius: 7
                    blur: 3
                    dy: 1
                }
                Box { id: pill; anchors.fill: parent; radius: 7; fill: seg.selected ? "white" : "transparent" }
                Text {
                    id: title
                    objectName: "reqTabText"
                    anchors.centerIn: parent
                    textFormat: Text.PlainText
                    text: seg.modelData[1]
                    color: seg.selected ? C.ink : C.ink2
                    font: Font.plex(12.5, seg.selected ? Font.Bold : Font.Regular)
                }
                KeyTap {
                    anchors.fill: parent
                    ringRadius: 7
                    onActivated: seg.modelData[0] === "advances" ? root.advances() : root.pick(seg.modelData[0])
                }
            }
        }
    }
}
