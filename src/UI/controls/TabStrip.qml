import Teravo.UI
import QtQuick
import Teravo.UI

// The underlined tab bar of pages with tabs (`items`: [key, title] pairs); `tags` maps a
// key to a small gold tag beside its title, such as a count. A click reports the key in
// `edited`; the caller owns `selection`.
Row {
    id: root

    property string selection
    property var items: []
    property var tags: ({})

    signal edited(string key)

    // One stop in the Tab chain; the arrows move to the next tab the way they point.
    activeFocusOnTab: true
    function step(by) {
        const key = KeyedChoice.stepped(items, selection, by)
        if (key !== "")
            edited(key)
    }
    Keys.onLeftPressed: step(LayoutMirroring.enabled ? 1 : -1)
    Keys.onRightPressed: step(LayoutMirroring.enabled ? -1 : 1)

    // The key chosen may be another strip's (two strips over one key).
    readonly property bool chosenHere: KeyedChoice.holds(root.items, root.selection)

    Repeater {
        model: root.items
        Item {
            id: tab
            required property var modelData
            required property int index
            readonly property bool selected: modelData[0] === root.selection
            readonly property bool tagged: root.tags !== null && root.tags !== undefined
                                           && Object.prototype.hasOwnProperty.call(root.tags, modelData[0])
            implicitWidth: content.implicitWidth + 24
            implicitHeight: content.implicitHeight + 24

            Row {
                id: content
                anchors.centerIn: parent
                spacing: 6
                // As wide as the title in bold whether chosen or not, so that choosing a tab
                // never moves the tabs after it.
                Text {
                    textFormat: Text.PlainText
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.max(implicitWidth, boldTitle.implicitWidth)
                    horizontalAlignment: Text.AlignHCenter
                    text: tab.modelData[1]
                    color: tab.selected ? C.primary : C.muted
                    font: Font.plex(13, tab.selected ? Font.Bold : Font.Regular)
                    Text {
                        id: boldTitle
                        visible: false
                        textFormat: Text.PlainText
                        text: tab.modelData[1]
                        font: Font.plex(13, Font.Bold)
                    }
                }
                Box {
                    visible: tab.tagged
                    anchors.verticalCenter: parent.verticalCenter
                    implicitWidth: tag.implicitWidth + 10
                    implicitHeight: tag.implicitHeight
                    radius: 6
                    fill: C.gold100
                    Text {
                        id: tag
                        textFormat: Text.PlainText
                        anchors.centerIn: parent
                        text: tab.tagged ? String(root.tags[tab.modelData[0]]) : ""
                        color: C.gold600
                        font: Font.plex(9.5, Font.Bold)
                    }
                }
            }
            Rectangle {
                anchors { left: parent.left; right: parent.right; bottom: parent.bottom; leftMargin: 8; rightMargin: 8 }
                height: 2.5
                radius: 2
                color: tab.selected ? C.primary : "transparent"
            }
            FocusRing {
                target: root
                gap: -2
                cornerRadius: 10
                // With none of its tabs chosen, round the first, where the arrows go in.
                visible: root.activeFocus && (tab.selected || (!root.chosenHere && tab.index === 0))
            }
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: root.edited(tab.modelData[0])
            }
        }
    }
}
