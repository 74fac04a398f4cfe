import Teravo.UI
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Teravo.UI
import Teravo.Views

// The program's one window: the sign-in page while nobody is signed in, the shell otherwise,
// the menu commands, the update sheet and the alerts of the root state.
ApplicationWindow {
    id: root

    required property var app

    // The sign-in model or the shell model on show; the shell wins while both are briefly set.
    readonly property QtObject current: root.app.shell ? root.app.shell : root.app.login
    readonly property alias stage: stage

    // Puts the keyboard focus into the shell's customer search; nothing on the sign-in page.
    function focusSearch() {
        const view = stage.shown
        if (view && typeof view.focusSearch === "function")
            view.focusSearch()
    }

    title: "تيرافو للتقسيط · نظام الإدارة"
    width: 1440
    height: 900
    minimumWidth: 1180
    minimumHeight: 720
    color: C.bg
    locale: Qt.locale("en_GB")
    font: Font.plex(13, Font.Regular)
    palette.windowText: C.ink
    palette.text: C.ink
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

    onCurrentChanged: stage.swap()
    Component.onCompleted: stage.swap()
    // A page's unsaved edits are saved before the window goes; the root state says when.
    onClosing: (close) => { close.accepted = root.app.mayClose() }

    // The program's commands. No menu bar is drawn in the window: the page reaches the window's
    // top edge. F10 opens them in a menu at the window's top leading corner; their shortcuts
    // (Ctrl+K, Ctrl+Q) work without it.
    Menu {
        id: programMenu
        objectName: "programMenu"
        x: root.LayoutMirroring.enabled ? root.width - width - 8 : 8
        y: 8
        font: Font.plex(13, Font.Regular)
        // The item's shortcut at its trailing end, as desktop menus show it.
        delegate: MenuItem {
            id: menuItem
            contentItem: RowLayout {
                spacing: 24
                Text {
                    textFormat: Text.PlainText
                    text: menuItem.text
                    color: C.ink
                    font: menuItem.font
                }
                Item { Layout.fillWidth: true }
                Text {
                    objectName: "menuShortcut"
                    textFormat: Text.PlainText
                    text: menuItem.action && menuItem.action.shortcut ? String(menuItem.action.shortcut) : ""
                    color: C.muted
                    font: menuItem.font
                }
            }
        }
        Action {
            objectName: "checkUpdatesAction"
            text: "التحقق من التحديثات…"
            onTriggered: root.app.checkForUpdatesNow()
        }
        Action {
            objectName: "findCustomerAction"
            text: "بحث عن عميل"
            shortcut: "Ctrl+K"
            onTriggered: root.focusSearch()
        }
        MenuSeparator {}
        Action {
            objectName: "quitAction"
            text: "خروج"
            shortcut: "Ctrl+Q"
            onTriggered: root.close()
        }
    }
    Shortcut {
        sequence: "F10"
        onActivated: programMenu.visible ? programMenu.close() : programMenu.open()
    }

    // Text fields take Ctrl+K for themselves (delete to the end of the line), so the shortcut
    // never fires while one has the focus: the key is caught before it reaches them.
    KeyMonitor {
        active: true
        handle: (key, modifiers) => {
            if (key === Qt.Key_K && (modifiers & Qt.ControlModifier)
                    && !(modifiers & (Qt.AltModifier | Qt.ShiftModifier | Qt.MetaModifier))) {
                root.focusSearch()
                return true
            }
            return false
        }
    }

    Item {
        id: stage
        objectName: "stage"
        anchors.fill: parent

        // The view of `current`; the one before it fades out and then goes.
        property Item shown: null
        property bool started: false

        function swap() {
            const model = root.current
            if (shown && shown.model === model)
                return
            if (shown) {
                shown.leaving = true
                shown.opacity = 0
                shown.enabled = false
                // Gone once faded; also when the fade never ran (it was still at 0).
                shown.destroy(300)
            }
            shown = null
            if (!model)
                return
            const isShell = model === root.app.shell
            // The first view is drawn at once, so the window's first frame shows it; later
            // ones fade in over the one before.
            const first = !stage.started
            stage.started = true
            const slot = slotComponent.createObject(stage, { model: model, isShell: isShell, opacity: first ? 1 : 0 })
            slot.opacity = 1
            shown = slot
            slot.forceActiveFocus()
        }

        Component {
            id: slotComponent
            FocusScope {
                id: slot
                required property QtObject model
                required property bool isShell
                property bool leaving: false
                readonly property Item view: loader.item

                function focusSearch() {
                    if (view && typeof view.focusSearch === "function")
                        view.focusSearch()
                }

                anchors.fill: parent
                opacity: 0
                focus: true
                Behavior on opacity { NumberAnimation { duration: 150; easing.type: Easing.OutQuad } }

                // The shell is named by its file, not by its type: a type named here is loaded
                // with the window, and the shell's parts with it, before the sign-in page's
                // first frame.
                Loader {
                    id: loader
                    anchors.fill: parent
                    focus: true
                    Component.onCompleted: {
                        if (slot.isShell)
                            setSource("../Shell/ShellView.qml", { objectName: "shellView", shell: slot.model })
                        else
                            sourceComponent = loginView
                    }
                }
                Component {
                    id: loginView
                    LoginView { objectName: "loginView"; page: slot.model }
                }
            }
        }
    }

    // While closing waits for the page's save: the window says so and takes no clicks.
    Rectangle {
        objectName: "closingVeil"
        parent: Overlay.overlay
        anchors.fill: parent
        visible: root.app.closing
        color: Qt.rgba(1, 1, 1, 0.75)
        MouseArea { anchors.fill: parent; acceptedButtons: Qt.AllButtons; hoverEnabled: true }
        Rectangle {
            anchors.centerIn: parent
            width: closingText.implicitWidth + 48
            height: closingText.implicitHeight + 28
            radius: 10
            color: C.surface
            border.color: C.line
            Text {
                id: closingText
                objectName: "closingText"
                anchors.centerIn: parent
                text: "جارٍ الحفظ…"
                color: C.ink
                font: Font.plex(14, Font.Medium)
            }
        }
    }

    // The update sheet and the alert are made the first time they are needed: start shows
    // neither, and building them cost the first frame time.
    property Popup updateSheet: null
    property Dialog alert: null

    Component {
        id: updateSheetComponent
        Popup {
            id: updateSheet
            objectName: "updateSheet"
            Sheet.marked: true
            parent: Overlay.overlay
            anchors.centerIn: parent
            modal: true
            padding: 0
            closePolicy: Popup.CloseOnEscape
            focus: true
            // The sheet's own dismissal (Escape) closes the dialog as "لاحقاً" does: a running
            // download stops first.
            onClosed: {
                if (root.app.updateDialog) {
                    root.app.updateDialog.stop()
                    root.app.closeUpdateDialog()
                }
            }
            // The keyboard starts at the dialog's main button, and stays in the sheet while it is
            // open: a page behind that takes the focus as it loads (the sign-in form) gives it back.
            onOpened: if (sheetLoader.item) sheetLoader.item.focusMain()
            onActiveFocusChanged: {
                if (opened && !activeFocus)
                    Qt.callLater(() => {
                        if (updateSheet.opened && !updateSheet.activeFocus && sheetLoader.item)
                            sheetLoader.item.focusMain()
                    })
            }
            background: Rectangle { color: C.surface; radius: 12; clip: true }
            contentItem: Loader {
                id: sheetLoader
                active: root.app.updateDialog !== null
                sourceComponent: UpdateView {
                    model: root.app.updateDialog
                    onClose: root.app.closeUpdateDialog()
                }
            }
        }
    }

    // --- alerts of the root state (the manual update check) ---
    Component {
        id: alertComponent
        Dialog {
            id: alertDialog
            objectName: "alertDialog"
            parent: Overlay.overlay
            anchors.centerIn: parent
            modal: true
            width: 400
            property alias text: alertText.text
            onClosed: root.app.alertClosed()
            // The kit's own button rather than a standard one, whose text the platform writes in
            // English; the keyboard starts on it, so Return or Space closes the alert.
            onOpened: alertOk.forceActiveFocus()
            footer: Item {
                implicitHeight: alertOk.implicitHeight + 16
                QButton {
                    id: alertOk
                    objectName: "alertOk"
                    kind: "primary"
                    anchors { left: parent.left; leftMargin: 16; top: parent.top }
                    topPadding: 9; bottomPadding: 9; leadingPadding: 22; trailingPadding: 22
                    onClicked: alertDialog.accept()
                    Text { text: "حسناً"; color: alertOk.fg; font: alertOk.font }
                }
            }
            Text {
                id: alertText
                textFormat: Text.PlainText
                width: parent.width
                wrapMode: Text.Wrap
                color: C.ink
                font: Font.plex(13, Font.Regular)
            }
        }
    }
    Connections {
        target: root.app
        function onUpdateDialogChanged() {
            if (root.app.updateDialog) {
                if (!root.updateSheet)
                    root.updateSheet = updateSheetComponent.createObject(root)
                root.updateSheet.open()
            } else if (root.updateSheet) {
                root.updateSheet.close()
            }
        }
        function onCloseReady() { root.close() }
        function onAlert(title, text) {
            if (!root.alert)
                root.alert = alertComponent.createObject(root)
            root.alert.title = title
            root.alert.text = text
            root.alert.open()
        }
    }
}
