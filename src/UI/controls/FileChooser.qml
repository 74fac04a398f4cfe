import Teravo.UI
import QtQuick
import QtQuick.Controls as Controls
import QtQuick.Layouts
import QtQuick.Templates as T
import Teravo.UI

// The program's own file chooser: a modal sheet over the window listing one folder, in which
// several files may be chosen (click, Ctrl-click, Shift-click, Ctrl+A, Shift+Up/Down). Return
// takes the choice, Escape cancels, Tab goes round the path, the list and the buttons.
//
// Given a `picker`, it answers that picker's requests; otherwise open it with open() and read
// `accepted(urls)` / `rejected()`.
//
//   FileChooser { picker: StatementPicker { } }
Item {
    id: root

    property FilePicker picker: null
    property string title
    // A save panel: the name field proposes a name, and the answer is one address to write.
    property bool saving: false
    readonly property bool opened: sheet.opened
    readonly property FileChooserModel model: files

    signal accepted(var urls)
    signal rejected()

    function open(title, nameFilters, multiple) {
        root.saving = false
        root.title = title || ""
        files.start(nameFilters || [], multiple === undefined ? true : multiple)
        pathField.bad = false
        sheet.open()
    }
    function openSave(title, proposedName, nameFilters) {
        root.saving = true
        root.title = title || ""
        files.start(nameFilters || [], false)
        nameField.text = files.shownName(proposedName || "")
        pathField.bad = false
        sheet.open()
    }
    function accept() {
        if (root.saving) {
            const url = files.saveUrl(files.fieldName(nameField.text))
            if (url.toString().length === 0)
                return
            sheet.close()
            if (root.picker)
                root.picker.finish([url])
            root.accepted([url])
            return
        }
        const urls = files.take()
        if (urls.length === 0)
            return
        sheet.close()
        if (root.picker)
            root.picker.finish(urls)
        root.accepted(urls)
    }
    function cancel() {
        sheet.close()
        if (root.picker)
            root.picker.finish([])
        root.rejected()
    }

    FileChooserModel { id: files }

    // Saving: a file chosen in the list gives its name to the name field.
    Connections {
        target: files
        enabled: root.saving
        function onChosenChanged() {
            const urls = files.chosen
            if (urls.length > 0) {
                const path = urls[0].toString()
                nameField.text = files.shownName(decodeURIComponent(path.substring(path.lastIndexOf("/") + 1)))
            }
        }
    }

    Connections {
        target: root.picker
        function onRequested(title, nameFilters, multiple) { root.open(title, nameFilters, multiple) }
        function onSaveRequested(title, proposedName, nameFilters) { root.openSave(title, proposedName, nameFilters) }
        // The request ended elsewhere (its picker went): nothing is left to answer.
        function onFinished(urls) { if (sheet.visible) sheet.close() }
    }

    // A kit button with its icon or text given by name, as the sheet's rows of buttons need.
    component SheetButton: Item {
        id: wrap

        property alias kind: button.kind
        property string text
        property string icon
        property string help
        signal clicked()

        implicitWidth: button.implicitWidth
        implicitHeight: button.implicitHeight

        QButton {
            id: button
            anchors.fill: parent
            square: wrap.text.length === 0
            leadingPadding: square ? 0 : 16
            trailingPadding: square ? 0 : 16
            onClicked: {
                button.forceActiveFocus()
                wrap.clicked()
            }
            Icon {
                visible: wrap.icon.length > 0
                anchors.verticalCenter: parent.verticalCenter
                kind: wrap.icon; size: 15; stroke: 1.8
                color: button.kind === "primary" ? "white" : C.ink
            }
            Text {
                visible: wrap.text.length > 0
                textFormat: Text.PlainText
                anchors.verticalCenter: parent.verticalCenter
                text: wrap.text
                color: button.fg
                font: button.font
            }
            Tip {
                shown: button.hovered && wrap.help.length > 0
                text: wrap.help
                wait: 600
            }
        }
    }

    T.Popup {
        id: sheet
        objectName: "fileChooser"
        parent: T.Overlay.overlay
        anchors.centerIn: parent
        width: Math.min(760, parent ? parent.width - 80 : 760)
        height: Math.min(600, parent ? parent.height - 80 : 600)
        modal: true
        focus: true
        padding: 0
        closePolicy: T.Popup.NoAutoClose
        onOpened: list.forceActiveFocus()

        T.Overlay.modal: Rectangle { color: "#66050F26" }
        background: Card { radius: 14 }

        contentItem: FocusScope {
            LayoutMirroring.enabled: true
            LayoutMirroring.childrenInherit: true
            Keys.onEscapePressed: (event) => {
                event.accepted = true
                root.cancel()
            }

            ColumnLayout {
                anchors { fill: parent; leftMargin: 22; rightMargin: 22; topMargin: 20; bottomMargin: 18 }
                spacing: 12

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 12
                    Item {
                        implicitWidth: 36; implicitHeight: 36
                        Layout.alignment: Qt.AlignTop
                        Box { anchors.fill: parent; radius: 10; fill: C.blue50 }
                        Icon { anchors.centerIn: parent; kind: "folder-open"; size: 18; color: C.primary; stroke: 1.8 }
                    }
                    H3 {
                        objectName: "chooserTitle"
                        Layout.fillWidth: true
                        Layout.alignment: Qt.AlignVCenter
                        text: root.title.length > 0 ? root.title : root.saving ? "حفظ باسم" : (files.multiple ? "اختر الملفات" : "اختر ملفاً")
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignLeft
                    }
                }

                // The folder's path, typed or shown; left to right like every path.
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 8
                    SheetButton {
                        objectName: "chooserUp"
                        icon: "arrow-up"
                        help: "المجلد الأعلى"
                        enabled: files.canGoUp
                        onClicked: files.up()
                    }
                    Field {
                        id: pathField
                        objectName: "chooserPath"
                        property bool bad: false
                        Layout.fillWidth: true
                        activeFocusOnTab: true
                        ltr: true
                        text: files.folder
                        fill: bad ? C.lateBg : C.surface
                        onEdited: bad = false
                        onSubmit: bad = !files.go(text)
                    }
                }

                RowLayout {
                    objectName: "chooserFilter"
                    Layout.fillWidth: true
                    visible: files.filterText.length > 0
                    spacing: 8
                    Icon { kind: "filter"; size: 14; color: C.muted; stroke: 1.8 }
                    Text {
                        objectName: "chooserFilterText"
                        Layout.fillWidth: true
                        LayoutMirroring.enabled: false
                        textFormat: Text.PlainText
                        text: files.filterText
                        color: C.muted
                        font: Font.plex(12, Font.Regular)
                        horizontalAlignment: Text.AlignRight
                        elide: Text.ElideRight
                    }
                }

                Item {
                    Layout.fillWidth: true
                    Layout.fillHeight: true

                    Box {
                        anchors.fill: parent
                        radius: 10
                        fill: C.surface
                        stroke: list.activeFocus ? C.primary : C.line
                        strokeWidth: list.activeFocus ? 1.5 : 1
                    }

                    ListView {
                        id: list
                        objectName: "chooserList"
                        anchors { fill: parent; margins: 4 }
                        clip: true
                        focus: true
                        activeFocusOnTab: true
                        keyNavigationEnabled: false
                        boundsBehavior: Flickable.StopAtBounds
                        model: files
                        Controls.ScrollBar.vertical: Controls.ScrollBar { }

                        Keys.onPressed: (event) => {
                            if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                                event.accepted = true
                                if (files.submit())
                                    root.accept()
                                return
                            }
                            event.accepted = files.key(event.key, event.modifiers)
                        }
                        // The keyboard's cursor stays in sight.
                        Connections {
                            target: files
                            function onCurrentChanged() {
                                if (files.current >= 0)
                                    list.positionViewAtIndex(files.current, ListView.Contain)
                            }
                        }

                        delegate: TR {
                            id: row
                            required property int index
                            required property string name
                            required property string shown
                            required property bool isFolder
                            required property bool current
                            required property string icon
                            required property bool chosen

                            objectName: "chooserRow_" + index
                            width: ListView.view.width
                            selected: chosen
                            implicitHeight: 38

                            MouseArea {
                                anchors.fill: parent
                                onClicked: (mouse) => {
                                    list.forceActiveFocus()
                                    files.click(row.index, mouse.modifiers)
                                }
                                onDoubleClicked: {
                                    if (files.activate(row.index))
                                        root.accept()
                                }
                            }
                            RowLayout {
                                anchors { fill: parent; leftMargin: 12; rightMargin: 12 }
                                spacing: 10
                                Icon {
                                    kind: row.icon; size: 16; stroke: 1.8
                                    color: row.isFolder ? C.gold600 : C.primary
                                }
                                Text {
                                    Layout.fillWidth: true
                                    textFormat: Text.PlainText
                                    text: row.shown
                                    color: C.ink
                                    font: Font.plex(13, row.chosen ? Font.DemiBold : Font.Regular)
                                    maximumLineCount: 1
                                    // The middle goes first, so the extension stays in sight.
                                    elide: Text.ElideMiddle
                                    horizontalAlignment: Text.AlignLeft
                                }
                                Icon {
                                    visible: row.chosen
                                    kind: "check"; size: 15; color: C.primary; stroke: 2
                                }
                            }
                            // The keyboard's cursor.
                            Box {
                                anchors.fill: parent
                                visible: row.current && list.activeFocus
                                radius: 6
                                stroke: C.primary
                                strokeWidth: 1
                            }
                        }
                    }

                    EmptyNote {
                        anchors.centerIn: parent
                        visible: list.count === 0
                        icon: "folder-open"
                        text: files.filterText.length > 0 ? "لا مجلدات ولا ملفات من هذه الأنواع هنا" : "المجلد فارغ"
                    }
                }

                // Why the name is not saved yet: refused, or a file of that name to replace.
                Text {
                    objectName: "chooserSaveNote"
                    visible: root.saving && files.saveNote.length > 0
                    Layout.fillWidth: true
                    textFormat: Text.PlainText
                    text: files.saveNote
                    color: files.replacing ? C.ink : C.late
                    font: Font.plex(12.5, Font.Medium)
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                }

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 8
                    Field {
                        id: nameField
                        objectName: "chooserName"
                        visible: root.saving
                        Layout.fillWidth: true
                        activeFocusOnTab: true
                        onSubmit: root.accept()
                        onTextChanged: files.nameEdited()
                    }
                    Muted {
                        objectName: "chooserCount"
                        visible: !root.saving
                        Layout.fillWidth: true
                        text: files.chosenText
                        horizontalAlignment: Text.AlignLeft
                    }
                    SheetButton {
                        objectName: "chooserAccept"
                        kind: "primary"
                        text: !root.saving ? "اختيار" : files.replacing ? "استبدال" : "حفظ"
                        enabled: root.saving ? nameField.text.trim().length > 0 : files.chosenCount > 0
                        onClicked: root.accept()
                    }
                    SheetButton {
                        objectName: "chooserCancel"
                        text: "إلغاء"
                        onClicked: root.cancel()
                    }
                }
            }
        }
    }
}
