import Teravo.UI
import QtQuick
import QtQuick.Layouts
import QtQuick.Controls as QC
import Teravo.Views
import Teravo.UI

// The signed-in user's screen: the sidebar with the menu, the top bar, the shell's error strip
// and the current page; the leave prompt over all of it.
Item {
    id: root

    required property var shell
    readonly property var app: screen.app
    readonly property var quick: shell ? shell.quick : null
    readonly property bool searchFocused: searchField.activeFocus

    // The focus-search command of the window.
    function focusSearch() {
        searchField.forceActiveFocus()
    }

    ShellScreen {
        id: screen
        shell: root.shell
    }

    // The quick search's list takes Up, Down, Escape and Ctrl+Return wherever the focus is.
    KeyMonitor {
        active: root.quick !== null && root.quick.open
        handle: (key, modifiers) => screen.key(key, modifiers)
    }

    // Back to the page before, as it was: the Back key, Alt+Left and the mouse's back button.
    KeyMonitor {
        active: root.shell !== null && root.shell.canGoBack
        handle: (key, modifiers) => screen.backKey(key, modifiers)
    }
    TapHandler {
        acceptedButtons: Qt.BackButton
        enabled: root.shell !== null && root.shell.canGoBack
        onTapped: root.shell.back()
    }

    // A sheet of the page holds the whole window: while one is open, what lies beside the page
    // (the sidebar, the top bar, the shell's error) is dimmed as the sheet's backdrop and takes
    // no click, wheel turn or hover.
    ModalCover {
        id: pageModal
        area: pageArea
    }
    component Cover: Rectangle {
        property bool shown: false
        anchors.fill: parent
        z: 1000
        visible: shown
        color: "#6B08183A"   // the kit's backdrop
        MouseArea {
            readonly property bool modalBackdrop: true
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
            hoverEnabled: true
            onWheel: (wheel) => wheel.accepted = true
        }
    }

    // Losing the field's focus closes the list a moment later, unless the focus came back.
    onSearchFocusedChanged: {
        if (!searchFocused)
            focusLoss.restart()
    }
    Timer {
        id: focusLoss
        interval: 200
        onTriggered: {
            if (!searchField.activeFocus && root.quick)
                root.quick.close()
        }
    }

    RowLayout {
        anchors.fill: parent
        spacing: 0

        // ---- sidebar ----
        Item {
            objectName: "sidebar"
            Layout.preferredWidth: 248
            Layout.fillHeight: true

            GradientRect {
                anchors.fill: parent
                gradient: C.sideGradient
            }

            ColumnLayout {
                anchors { fill: parent; topMargin: 18; bottomMargin: 14; leftMargin: 14; rightMargin: 14 }
                spacing: 0

                RowLayout {
                    Layout.topMargin: 2; Layout.bottomMargin: 16
                    Layout.leftMargin: 8; Layout.rightMargin: 8
                    spacing: 11
                    BrandMark { size: 42; crown: 25; ring: 1.5 }
                    ColumnLayout {
                        spacing: 0
                        Text { text: "تيرافو للتقسيط"; color: "white"; font: Font.plex(17, Font.Bold) }
                        Text {
                            textFormat: Text.PlainText
                            Layout.alignment: Qt.AlignLeft
                            text: "Teravo"; color: C.sideMuted; font: Font.plex(11.5, Font.Regular)
                        }
                    }
                }

                // Reaches into the sidebar's padding, so that the clip leaves room for the
                // active item's bar on the sidebar's edge.
                Flickable {
                    id: menu
                    objectName: "menu"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    Layout.leftMargin: -14
                    Layout.rightMargin: -14
                    contentHeight: menuColumn.implicitHeight
                    clip: true
                    boundsBehavior: Flickable.StopAtBounds

                    // Scrolls an entry the keyboard reached, or a click chose, into sight.
                    function reveal(entry) {
                        const top = entry.mapToItem(menuColumn, 0, 0).y
                        if (top < contentY)
                            contentY = Math.max(0, top - 4)
                        else if (top + entry.height > contentY + height)
                            contentY = Math.min(contentHeight - height, top + entry.height - height + 4)
                    }

                    Column {
                        id: menuColumn
                        x: 14
                        width: menu.width - 28
                        // The program's own menu: its fixed groups and the entries the user may open.
                        Repeater {
                            model: root.shell ? root.shell.groups : []
                            Column {
                                id: group
                                required property var modelData
                                width: menuColumn.width
                                Text {
                                    textFormat: Text.PlainText
                                    anchors { left: parent.left; right: parent.right; leftMargin: 10; rightMargin: 10 }
                                    topPadding: 9; bottomPadding: 3
                                    text: group.modelData.title
                                    color: C.sideHeader
                                    font: Font.plex(11, Font.Regular)
                                    horizontalAlignment: Text.AlignLeft
                                }
                                Repeater {
                                    model: group.modelData.items
                                    NavButton {
                                        required property var modelData
                                        width: group.width
                                        item: modelData
                                        objectName: "nav_" + modelData.key
                                        active: root.shell !== null && root.shell.activeKey === modelData.key
                                        // A click takes no keyboard, so it scrolls the entry into sight itself.
                                        onClicked: {
                                            menu.reveal(this)
                                            root.shell.navigate(modelData.key)
                                        }
                                        onActiveFocusChanged: if (activeFocus) menu.reveal(this)
                                    }
                                }
                            }
                        }
                    }
                }

                Item {
                    Layout.fillWidth: true
                    Layout.topMargin: 10
                    implicitHeight: userRow.implicitHeight + 20
                    Box { anchors.fill: parent; radius: 12; fill: Qt.rgba(1, 1, 1, 0.05) }
                    RowLayout {
                        id: userRow
                        anchors { fill: parent; margins: 10 }
                        spacing: 0
                        Avatar {
                            text: screen.initials
                            size: 34
                            fg: C.gold600
                            bg: C.gold100
                            font: 13
                        }
                        ColumnLayout {
                            Layout.leftMargin: 10; Layout.rightMargin: 10
                            Layout.fillWidth: true
                            spacing: 0
                            Text {
                                textFormat: Text.PlainText
                                objectName: "userName"
                                Layout.fillWidth: true
                                text: screen.fullName
                                color: "white"
                                font: Font.plex(13, Font.SemiBold)
                                maximumLineCount: 1
                                elide: Text.ElideRight
                                horizontalAlignment: Text.AlignLeft
                            }
                            Text {
                                textFormat: Text.PlainText
                                Layout.fillWidth: true
                                text: screen.roleLabel
                                color: C.sideMuted
                                font: Font.plex(11, Font.Regular)
                                horizontalAlignment: Text.AlignLeft
                            }
                        }
                        QButton {
                            id: signOut
                            objectName: "signOut"
                            kind: "nav"
                            topPadding: 6; bottomPadding: 6; leadingPadding: 6; trailingPadding: 6
                            radius: 9
                            onClicked: root.shell.signOut()
                            Tip {
                                shown: signOut.hovered
                                text: "تسجيل الخروج"
                                wait: 500
                            }
                            Icon { kind: "log-out"; size: 17; color: C.sideIcon; stroke: 1.8 }
                        }
                    }
                }

                Text {
                    textFormat: Text.PlainText
                    Layout.fillWidth: true
                    Layout.topMargin: 8
                    text: screen.versionText
                    color: C.sideHeader
                    font: Font.plex(10.5, Font.Regular)
                    horizontalAlignment: Text.AlignHCenter
                }
            }
            Cover { objectName: "sidebarCover"; shown: pageModal.active }
        }

        // ---- page column ----
        Rectangle {
            Layout.fillWidth: true
            Layout.fillHeight: true
            color: C.bg

            ColumnLayout {
                anchors.fill: parent
                spacing: 0

                // Top bar, over its neighbours so that the quick-search list hangs over the page.
                Rectangle {
                    objectName: "topBar"
                    z: 1
                    Layout.fillWidth: true
                    Layout.preferredHeight: 62
                    color: "white"

                    RowLayout {
                        // The last 70 points at the trailing end stay empty.
                        anchors { fill: parent; leftMargin: 24; rightMargin: 24 + 70 }
                        spacing: 10

                        Combo {
                            objectName: "companySwitcher"
                            selection: root.shell ? root.shell.currentCompany : ""
                            options: screen.companies
                            minWidth: 200
                            bold: true
                            dot: C.blue500
                            onEdited: value => root.shell.switchCompany(value)
                        }

                        Pill {
                            Icon { kind: "store"; size: 15; color: C.muted; stroke: 1.8; anchors.verticalCenter: parent.verticalCenter }
                            // A shop's name is the server's: past a chip's width it gives way
                            // rather than pushing the search out of the bar.
                            Text {
                                textFormat: Text.PlainText
                                objectName: "shopChip"
                                width: Math.min(implicitWidth, 160)
                                text: screen.shopText
                                color: C.ink
                                font: Font.plex(13, Font.SemiBold)
                                maximumLineCount: 1
                                elide: Text.ElideRight
                            }
                        }

                        Item {
                            Layout.fillWidth: true
                            implicitHeight: 38

                            Field {
                                id: searchField
                                objectName: "quickSearchField"
                                anchors.centerIn: parent
                                width: Math.min(560, parent.width - 28)
                                height: 38
                                minHeight: 38
                                size: 13
                                icon: "search"
                                fill: C.surface2
                                placeholder: "ابحث عن عميل بالاسم أو الهاتف أو رقم الحساب"
                                // The text ends 8 points before the key cap, as far as it
                                // starts from the icon.
                                trailingRoom: searchCap.width + 6
                                text: root.shell ? root.shell.searchText : ""
                                onEdited: value => root.shell.searchText = value
                                onSubmit: {
                                    if (root.quick.open)
                                        root.quick.openSelected()
                                    else
                                        root.shell.search()
                                }

                                KeyCap {
                                    id: searchCap
                                    objectName: "quickSearchCap"
                                    anchors { right: parent.right; rightMargin: 10; verticalCenter: parent.verticalCenter }
                                    text: "Ctrl K"
                                }

                                // The list hangs from the field's top, centred under it, 60 points
                                // wider on each side; it adds no height of its own.
                                Item {
                                    anchors { left: parent.left; right: parent.right; top: parent.top }
                                    height: 0
                                    Loader {
                                        active: root.quick !== null && root.quick.open
                                        x: -60
                                        y: 50
                                        width: parent.width + 120
                                        sourceComponent: QuickSearchPanel {
                                            objectName: "quickSearchPanel"
                                            q: root.quick
                                        }
                                    }
                                }
                            }
                        }

                        QButton {
                            id: updateNotice
                            objectName: "updateNotice"
                            visible: root.app !== null && root.app.hasUpdate
                            kind: "gold"
                            small: true
                            spacing: 6
                            onClicked: root.app.showUpdate()
                            Tip {
                                shown: updateNotice.hovered
                                text: "عرض تفاصيل التحديث"
                                wait: 500
                            }
                            Icon { kind: "download"; size: 14; color: C.navy900; stroke: 1.8; anchors.verticalCenter: parent.verticalCenter }
                            Text { textFormat: Text.PlainText; text: root.app ? root.app.updateLabel : ""; color: C.navy900; font: Font.plex(12, Font.Bold) }
                        }

                        Pill {
                            Icon { kind: "calendar-days"; size: 15; color: C.muted; stroke: 1.8; anchors.verticalCenter: parent.verticalCenter }
                            Text { textFormat: Text.PlainText; objectName: "dateChip"; text: screen.yearText; color: C.ink; font: Font.plex(13, Font.SemiBold) }
                        }

                        Item {
                            id: connection
                            objectName: "connectionMark"
                            readonly property string tip: screen.connectionTip
                            readonly property string icon: screen.connectionIcon
                            implicitWidth: 38
                            implicitHeight: 38
                            Box { anchors.fill: parent; radius: 10; stroke: C.line; strokeWidth: 1 }
                            Icon {
                                anchors.centerIn: parent
                                kind: screen.connectionIcon
                                size: 18
                                color: screen.connectionColor
                                stroke: 1.8
                            }
                            HoverHandler { id: connectionHover }
                            Tip {
                                shown: connectionHover.hovered
                                text: screen.connectionTip
                                wait: 500
                            }
                        }
                    }

                    Rectangle {
                        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
                        height: 1
                        color: C.line
                    }
                    Cover { objectName: "topBarCover"; shown: pageModal.active }
                }

                // The shell's own error (a failed company switch), apart from the page's.
                Rectangle {
                    objectName: "shellError"
                    visible: root.shell !== null && root.shell.hasError
                    Layout.fillWidth: true
                    implicitHeight: shellErrorText.implicitHeight + 16
                    color: C.lateBg
                    Text {
                        id: shellErrorText
                        textFormat: Text.PlainText
                        anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter
                                  leftMargin: 24; rightMargin: 24 }
                        text: root.shell ? root.shell.error : ""
                        color: C.late
                        font: Font.plex(13, Font.Regular)
                        horizontalAlignment: Text.AlignLeft
                        wrapMode: Text.Wrap
                    }
                    Cover { shown: pageModal.active }
                }

                // The page area cross-fades whenever the page changes, pushes and pops included.
                Item {
                    id: pageArea
                    objectName: "pageArea"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    clip: true

                    property int front: 0
                    readonly property var shown: screen.page
                    readonly property Item current: front === 0 ? viewA : viewB

                    Loader {
                        id: viewA; objectName: "pageViewA"; anchors.fill: parent; property var pageRef: null
                        // On its way out, the page hands the keyboard to the one coming in.
                        property Item keysGoTo: pageArea.current === viewA ? null : viewB
                        // The keyboard's place when nothing in particular holds it.
                        readonly property bool keysHome: pageArea.current === viewA
                        Keys.onTabPressed: (event) => pageArea.tabInto(viewA, event, true)
                        Keys.onBacktabPressed: (event) => pageArea.tabInto(viewA, event, false)
                    }
                    Loader {
                        id: viewB; objectName: "pageViewB"; anchors.fill: parent; property var pageRef: null
                        // On its way out, the page hands the keyboard to the one coming in.
                        property Item keysGoTo: pageArea.current === viewB ? null : viewA
                        // The keyboard's place when nothing in particular holds it.
                        readonly property bool keysHome: pageArea.current === viewB
                        Keys.onTabPressed: (event) => pageArea.tabInto(viewB, event, true)
                        Keys.onBacktabPressed: (event) => pageArea.tabInto(viewB, event, false)
                    }

                    // The page holds the keyboard on none of its controls (a menu click gave it
                    // the page, a closed sheet gave it back): Tab goes to the page's first control
                    // (Shift+Tab its last), not round from the window's top to the sidebar.
                    function tabInto(view, event, forward) {
                        for (let p = root.Window.activeFocusItem; p && p !== view; p = p.parent) {
                            if (p.activeFocusOnTab) {
                                event.accepted = false
                                return
                            }
                        }
                        let next = view.nextItemInFocusChain(forward)
                        for (let guard = 0; next && next !== view && !within(next, view) && guard < 2000; ++guard)
                            next = next.nextItemInFocusChain(forward)
                        if (next && next !== view && within(next, view)) {
                            event.accepted = true
                            next.forceActiveFocus(forward ? Qt.TabFocusReason : Qt.BacktabFocusReason)
                        } else {
                            event.accepted = false
                        }
                    }
                    function within(item, outer) {
                        for (let p = item; p; p = p.parent) {
                            if (p === outer)
                                return true
                        }
                        return false
                    }

                    property var showing: undefined

                    function swap() {
                        if (showing === shown)
                            return
                        showing = shown
                        if (fade.running) {
                            fade.stop()
                            fade.finish()
                        }
                        const outgoing = front === 0 ? viewA : viewB
                        const incoming = front === 0 ? viewB : viewA
                        front = 1 - front
                        incoming.pageRef = shown
                        incoming.opacity = 0
                        if (shown && shown.view.toString().length > 0)
                            incoming.setSource(shown.view, { page: shown })
                        else
                            incoming.source = ""
                        // The keys typed next are for the new page, not for the search that
                        // kept the focus through a menu click (which takes none), nor for the
                        // page on its way out, which fades to nothing.
                        if (searchField.activeFocus || outgoing.activeFocus)
                            incoming.forceActiveFocus()
                        fadeIn.target = incoming
                        fadeOut.target = outgoing
                        fade.outgoing = outgoing
                        fade.start()
                    }
                    onShownChanged: swap()
                    Component.onCompleted: swap()

                    Connections {
                        target: screen
                        function onPagesDropping() {
                            fade.stop()
                            fade.outgoing = null
                            for (const view of [viewA, viewB]) {
                                view.source = ""
                                view.pageRef = null
                            }
                            pageArea.showing = null
                        }
                    }

                    ParallelAnimation {
                        id: fade
                        property Loader outgoing: null
                        NumberAnimation { id: fadeIn; property: "opacity"; to: 1; duration: 120; easing.type: Easing.OutQuad }
                        NumberAnimation { id: fadeOut; property: "opacity"; to: 0; duration: 120; easing.type: Easing.OutQuad }
                        onFinished: finish()
                        function finish() {
                            const gone = outgoing
                            outgoing = null
                            if (!gone)
                                return
                            const page = gone.pageRef
                            const view = gone.item
                            gone.source = ""
                            gone.pageRef = null
                            screen.release(page, view)
                        }
                    }
                }
            }
        }
    }

    // Over everything, sidebar and top bar included. It fades in and out; fading out, it takes
    // no input any more.
    Loader {
        id: promptHost
        objectName: "leavePromptHost"
        readonly property var prompt: root.shell !== null ? root.shell.leavePrompt : null
        anchors.fill: parent
        z: 10
        opacity: prompt !== null ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 150; easing.type: Easing.OutQuad } }
        enabled: prompt !== null
        active: prompt !== null || opacity > 0
        sourceComponent: LeavePromptView {
            m: promptHost.prompt
        }
    }
}
