import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.UI

// One menu entry of the sidebar: icon, title and badge; the active one carries the gold bar
// on the sidebar's edge.
Item {
    id: root

    required property var item
    property bool active: false
    readonly property bool hovered: mouse.containsMouse
    readonly property bool hasCount: item.count !== undefined && item.count !== null

    signal clicked()

    implicitHeight: 31
    // A stop of the Tab chain; Space and Return open the page, as a click does.
    activeFocusOnTab: true
    Keys.onPressed: (event) => {
        if (event.isAutoRepeat || event.modifiers & (Qt.ControlModifier | Qt.AltModifier))
            return
        if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
            event.accepted = true
            root.clicked()
        }
    }
    implicitWidth: row.implicitWidth + 20
    Layout.fillWidth: true

    // Hover lies under the active layer, so the two add up.
    Box {
        anchors.fill: parent
        radius: 9
        fill: root.hovered ? Qt.rgba(1, 1, 1, 0.06) : "transparent"
    }
    Box {
        anchors.fill: parent
        radius: 9
        fill: root.active ? Qt.rgba(1, 1, 1, 0.08) : "transparent"
    }

    RowLayout {
        id: row
        anchors { fill: parent; leftMargin: 10; rightMargin: 10 }
        spacing: 0
        Icon {
            kind: root.item.icon
            size: 17
            color: root.active ? C.gold : C.sideIcon
            stroke: 1.8
        }
        Text {
            textFormat: Text.PlainText
            Layout.leftMargin: 10
            Layout.rightMargin: 10
            text: root.item.title
            color: root.active ? "white" : C.sideText
            font: Font.plex(13.5, root.active ? Font.SemiBold : Font.Regular)
            maximumLineCount: 1
            elide: Text.ElideRight
            Layout.fillWidth: true
        }
        Rectangle {
            visible: root.hasCount
            implicitWidth: badge.implicitWidth + 16
            implicitHeight: badge.implicitHeight + 2
            radius: height / 2
            color: Color.hex("#29E2B13C")
            Text {
                id: badge
                textFormat: Text.PlainText
                anchors.centerIn: parent
                text: root.hasCount ? root.item.count : ""
                color: C.goldLight
                font: Font.plex(11, Font.Bold)
            }
        }
    }

    // The bar sits 14 points past the leading edge, on the edge of the sidebar's padding;
    // only its trailing corners are rounded.
    Item {
        visible: root.active
        anchors { left: parent.left; leftMargin: -14; top: parent.top; bottom: parent.bottom; topMargin: 7; bottomMargin: 7 }
        width: 3
        clip: true
        Rectangle {
            anchors { right: parent.right; top: parent.top; bottom: parent.bottom }
            width: 6
            radius: 3
            color: C.gold
        }
    }

    // Gold on the dark sidebar, where the kit's blue would hardly show.
    FocusRing { cornerRadius: 9; gap: 2; stroke: C.gold }

    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        // A click takes no focus, and the kit takes it off the control the keyboard left.
        onClicked: root.clicked()
    }
}
