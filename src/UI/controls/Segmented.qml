import Teravo.UI
import QtQuick
import Teravo.UI

// A compact switch between keyed choices (`items`: [key, title] pairs). A click reports
// the key in `edited`; the caller owns `selection`.
Box {
    id: root

    property string selection
    property var items: []
    // The widest a choice's name is shown, and the widest the whole switch may be: past it, the
    // choices share it and their names give way.
    property real segmentMost: 160
    property real maximumWidth: Infinity
    readonly property real nameMost: Math.max(24, Math.min(segmentMost, (maximumWidth - 6) / Math.max(1, items.length) - 24))

    signal edited(string key)

    // Never stretches: a wider container leaves room beside it.
    width: implicitWidth
    height: implicitHeight
    implicitWidth: row.implicitWidth + 6
    implicitHeight: row.implicitHeight + 6
    radius: 10
    fill: C.surface2
    stroke: C.line
    strokeWidth: 1
    activeFocusOnTab: true

    // The arrows move the choice the way they point, whichever way the window reads.
    function step(by) {
        const key = KeyedChoice.stepped(items, selection, by)
        if (key !== "")
            edited(key)
    }
    Keys.onLeftPressed: step(LayoutMirroring.enabled ? 1 : -1)
    Keys.onRightPressed: step(LayoutMirroring.enabled ? -1 : 1)

    FocusRing { cornerRadius: root.radius }

    Row {
        id: row
        anchors.centerIn: parent
        Repeater {
            model: root.items
            Item {
                id: seg
                required property var modelData
                readonly property bool selected: modelData[0] === root.selection
                // A choice named by the server (a category) gives way past a bound, so that the
                // switch never runs past its page.
                implicitWidth: Math.min(title.implicitWidth, root.nameMost) + 24
                implicitHeight: title.implicitHeight + 10

                SoftShadow {
                    anchors { fill: pill; margins: -spread }
                    visible: seg.selected
                    color: "#14000000"
                    radius: 7
                    blur: 1.5
                    dy: 1
                }
                Box {
                    id: pill
                    anchors.fill: parent
                    radius: 7
                    fill: seg.selected ? "white" : "transparent"
                }
                Text {
                    id: title
                    textFormat: Text.PlainText
                    anchors.centerIn: parent
                    width: Math.min(implicitWidth, root.nameMost)
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    text: seg.modelData[1]
                    color: seg.selected ? C.ink : C.ink2
                    font: Font.plex(12.5, seg.selected ? Font.Bold : Font.Regular)
                }
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: root.edited(seg.modelData[0])
                }
            }
        }
    }
}
