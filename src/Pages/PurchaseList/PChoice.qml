import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.Pages
import Teravo.UI

// A drop-down over [{key, label}] options in the kit's pop-over (Combo's): shows the label of
// `selection` (the first option's when none matches, "—" without options) and reports a
// picked key in `edited`. The list is at least 200 wide and at most 380 high, scrolling from
// ten options on.
FocusScope {
    id: root
    property string selection
    property var options: []
    property string icon
    property real fixedWidth: 0
    property real fieldHeight: 40
    readonly property bool open: pop.visible
    signal edited(string key)

    readonly property string shown: {
        const all = Lists.own(options)
        if (all.length === 0)
            return "—"
        for (let i = 0; i < all.length; ++i)
            if (all[i].key === selection)
                return all[i].label
        return all[0].label
    }

    implicitWidth: fixedWidth > 0 ? fixedWidth : 180
    implicitHeight: fieldHeight
    Layout.fillWidth: fixedWidth <= 0
    Layout.preferredWidth: fixedWidth > 0 ? fixedWidth : -1
    Layout.preferredHeight: fieldHeight
    activeFocusOnTab: true

    Box {
        anchors.fill: parent
        radius: 10
        fill: "white"
        stroke: root.open || root.activeFocus ? C.primary : C.line
        strokeWidth: root.open || root.activeFocus ? 1.5 : 1
    }
    RowLayout {
        anchors { fill: parent; leftMargin: 12; rightMargin: 12 }
        spacing: 8
        Icon { visible: root.icon.length > 0; kind: root.icon; size: 16; color: C.muted; stroke: 1.8 }
        Text {
            objectName: "choiceText"
            Layout.fillWidth: true
            textFormat: Text.PlainText
            text: root.shown
            color: C.ink
            elide: Text.ElideRight
            maximumLineCount: 1
            font: Font.plex(13.5, Font.Regular)
        }
        Item { Layout.minimumWidth: 6; implicitWidth: 6 }
        Icon { kind: "chevron-down"; size: 14; color: C.muted; stroke: 1.8 }
    }
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: pop.visible ? pop.close() : pop.open()
    }
    // Space, Return or an arrow opens the list on the chosen row; the arrows then move, Return
    // or Space picks and Escape closes, and the focus comes back here.
    Keys.onPressed: (event) => {
        if (event.modifiers & (Qt.ControlModifier | Qt.AltModifier) || pop.visible)
            return
        if ([Qt.Key_Space, Qt.Key_Return, Qt.Key_Enter, Qt.Key_Down, Qt.Key_Up].includes(event.key)) {
            event.accepted = true
            pop.keyed = true
            pop.open()
        }
    }

    PopOver {
        id: pop
        owner: root

        property bool keyed: false
        property int cursor: -1

        function pick(i) {
            if (i < 0 || i >= root.options.length)
                return
            root.edited(root.options[i].key)
            pop.close()
        }
        onAboutToShow: {
            const all = Lists.own(root.options)
            cursor = all.findIndex(o => o.key === root.selection)
            if (keyed && cursor < 0 && all.length > 0)
                cursor = 0
        }
        onClosed: {
            if (keyed)
                root.forceActiveFocus(Qt.PopupFocusReason)
            keyed = false
        }
        onCursorChanged: if (cursor >= 0 && choices) choices.positionViewAtIndex(cursor, ListView.Contain)
        property ListView choices: contentItem
        width: Math.max(200, root.fixedWidth > 0 ? root.fixedWidth : root.width) + leftPadding + rightPadding
        contentItem: ListView {
            objectName: "choiceList"
            focus: true
            Keys.onUpPressed: pop.cursor = Math.max(0, pop.cursor - 1)
            Keys.onDownPressed: pop.cursor = Math.min(root.options.length - 1, pop.cursor + 1)
            Keys.onPressed: (event) => {
                if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Space) {
                    event.accepted = true
                    pop.pick(pop.cursor)
                }
            }
            implicitHeight: Math.min(contentHeight, 380)
            implicitWidth: pop.width - pop.leftPadding - pop.rightPadding
            clip: true
            spacing: 2
            interactive: root.options.length >= 10
            highlightFollowsCurrentItem: false
            boundsBehavior: Flickable.StopAtBounds
            model: root.options
            delegate: PChoiceRow {
                required property var modelData
                required property int index
                width: ListView.view.width
                label: modelData.label
                on: modelData.key === root.selection
                current: index === pop.cursor && pop.keyed
                onClicked: pop.pick(index)
            }
        }
    }
}
