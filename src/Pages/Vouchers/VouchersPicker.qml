import Teravo.UI
import QtQuick
import Teravo.Pages
import Teravo.UI

// The form card's chooser over the kit's pop-over: shows the option whose id is `selection`
// (the placeholder, muted, when none is), and reports a picked id in `edited`. Options are
// {id, text, muted}. The list is at least 220 wide and at most 360 high, scrolling from ten
// options on.
FocusScope {
    id: root
    property string selection
    property string placeholder
    property var options: []
    readonly property bool open: pop.visible
    signal edited(string id)

    readonly property int chosen: {
        const all = Lists.own(options)
        for (let i = 0; i < all.length; ++i)
            if (all[i].id === selection)
                return i
        return -1
    }

    implicitWidth: 200
    implicitHeight: 38
    activeFocusOnTab: true

    Box {
        anchors.fill: parent
        radius: 10
        fill: C.surface
        stroke: root.open || root.activeFocus ? C.primary : C.line
        strokeWidth: root.open || root.activeFocus ? 1.5 : 1
    }
    // The label gives way with an ellipsis; the muted part after it (a currency, a balance) is
    // a figure and stays whole.
    Item {
        anchors { left: parent.left; right: chevron.left; leftMargin: 12; rightMargin: 8; verticalCenter: parent.verticalCenter }
        height: pickText.implicitHeight
        Text {
            id: pickText
            objectName: "pickText"
            anchors { left: parent.left; verticalCenter: parent.verticalCenter }
            width: Math.max(0, Math.min(implicitWidth, parent.width - pickMuted.width))
            textFormat: Text.PlainText
            text: root.chosen >= 0 ? root.options[root.chosen].text : root.placeholder
            color: root.chosen >= 0 ? C.ink : C.muted
            maximumLineCount: 1
            elide: Text.ElideRight
            font: Font.plex(13, Font.Regular)
        }
        Text {
            id: pickMuted
            objectName: "pickMuted"
            anchors { left: pickText.right; verticalCenter: parent.verticalCenter }
            width: Math.min(implicitWidth, parent.width)
            textFormat: Text.PlainText
            text: root.chosen >= 0 ? (root.options[root.chosen].muted || "") : ""
            color: C.muted
            maximumLineCount: 1
            elide: Text.ElideRight
            font: Font.plex(13, Font.Regular)
        }
    }
    Icon {
        id: chevron
        anchors { right: parent.right; rightMargin: 12; verticalCenter: parent.verticalCenter }
        kind: "chevron-down"; size: 14; color: C.muted; stroke: 1.8
    }
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: pop.visible ? pop.close() : pop.open()
    }
    Keys.onSpacePressed: pop.open()
    Keys.onReturnPressed: pop.open()
    Keys.onEnterPressed: pop.open()

    PopOver {
        id: pop
        owner: root
        width: Math.max(220, root.width) + leftPadding + rightPadding
        contentItem: ListView {
            objectName: "pickList"
            LayoutMirroring.enabled: true
            LayoutMirroring.childrenInherit: true
            implicitHeight: Math.min(contentHeight, 360)
            implicitWidth: pop.width - pop.leftPadding - pop.rightPadding
            clip: true
            spacing: 2
            interactive: root.options.length >= 10
            highlightFollowsCurrentItem: false
            boundsBehavior: Flickable.StopAtBounds
            model: root.options
            delegate: VouchersPickRow {
                required property var modelData
                required property int index
                objectName: "pickRow" + index
                width: ListView.view.width
                text: modelData.text
                muted: modelData.muted || ""
                selected: modelData.id === root.selection
                onClicked: {
                    root.edited(modelData.id)
                    pop.close()
                }
            }
        }
    }
}
