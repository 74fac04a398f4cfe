import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.Pages
import Teravo.UI

// Chooses an account of the chart by its code, in the kit's pop-over. Shows "الحساب" while no
// listed account carries `selection`; a pick is reported in `edited`.
FocusScope {
    id: root
    property var selection: null
    property var accounts: []
    readonly property bool open: pop.visible
    signal edited(string code)

    readonly property int chosen: {
        if (selection === null || selection === undefined)
            return -1
        const all = Lists.own(accounts)
        for (let i = 0; i < all.length; ++i)
            if (String(all[i].code ?? "") === selection)
                return i
        return -1
    }

    implicitWidth: 220
    implicitHeight: 38
    Layout.fillWidth: true
    Layout.minimumHeight: 38
    activeFocusOnTab: true

    Box {
        anchors.fill: parent
        radius: 10
        fill: C.surface
        stroke: root.open || root.activeFocus ? C.primary : C.line
        strokeWidth: root.open || root.activeFocus ? 1.5 : 1
    }
    RowLayout {
        anchors { fill: parent; leftMargin: 12; rightMargin: 12 }
        spacing: 8
        JournalAccountLabel {
            objectName: "accountLabel"
            visible: root.chosen >= 0
            Layout.fillWidth: true
            code: root.chosen >= 0 ? String(root.accounts[root.chosen].code ?? "") : ""
            name: root.chosen >= 0 ? String(root.accounts[root.chosen].name ?? "") : ""
        }
        Text {
            objectName: "accountPlaceholder"
            visible: root.chosen < 0
            Layout.fillWidth: true
            textFormat: Text.PlainText
            text: "الحساب"
            color: C.muted
            font: Font.plex(13, Font.Regular)
            maximumLineCount: 1
            horizontalAlignment: Text.AlignLeft
        }
        Item { Layout.minimumWidth: 8; implicitWidth: 8 }
        Icon { kind: "chevron-down"; size: 14; color: C.muted; stroke: 1.8 }
    }
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: pop.visible ? pop.close() : pop.open()
    }
    // Opened from the keyboard, the list gives the focus back when it closes.
    property bool byKey: false
    Keys.onSpacePressed: { byKey = true; pop.open() }
    Keys.onReturnPressed: { byKey = true; pop.open() }

    PopOver {
        id: pop
        owner: root
        width: Math.max(280, root.width) + leftPadding + rightPadding
        onClosed: {
            if (root.byKey)
                root.forceActiveFocus()
            root.byKey = false
        }
        contentItem: ListView {
            id: list
            objectName: "accountList"
            // The arrows walk the accounts, Return or Space takes the one they are on.
            focus: true
            keyNavigationEnabled: true
            currentIndex: root.chosen
            Keys.onReturnPressed: list.take(list.currentIndex)
            Keys.onSpacePressed: list.take(list.currentIndex)
            function take(i) {
                if (i < 0 || i >= root.accounts.length)
                    return
                root.edited(String(root.accounts[i].code ?? ""))
                pop.close()
            }
            implicitHeight: Math.min(contentHeight + 12, 380)
            implicitWidth: pop.width - pop.leftPadding - pop.rightPadding
            clip: true
            spacing: 2
            topMargin: 6
            bottomMargin: 6
            leftMargin: 6
            rightMargin: 6
            highlightFollowsCurrentItem: false
            boundsBehavior: Flickable.StopAtBounds
            model: root.accounts
            delegate: JournalPickRow {
                required property var modelData
                required property int index
                objectName: "accountRow"
                current: ListView.isCurrentItem
                width: ListView.view.width - 12
                code: String(modelData.code ?? "")
                name: String(modelData.name ?? "")
                selected: root.selection !== null && root.selection !== undefined && code === root.selection
                onClicked: list.take(index)
            }
        }
    }
}
