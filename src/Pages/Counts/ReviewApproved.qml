import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.UI

// The approved cell: the quantity decided for the line, typed (numbers only, Return decides it)
// or chosen from the counts and the system's quantity. Laid out left to right; disabled once the
// task is closed; an amber border while a decision is awaited.
Item {
    id: root

    property var row: ({})

    signal typed(string text)
    signal committed()
    signal chosen(var quantity)

    implicitWidth: 34 + 4 + 22 + 16 + 20

    Box {
        id: box
        objectName: root.objectName + "Box"
        LayoutMirroring.enabled: false
        LayoutMirroring.childrenInherit: true
        anchors { left: parent.left; right: parent.right; leftMargin: 10; rightMargin: 10; verticalCenter: parent.verticalCenter }
        height: 34
        radius: 9
        fill: "white"
        // The field's blue border while it holds the keyboard, as every field's.
        stroke: input.activeFocus ? C.primary : root.row.awaiting ? Color.hex("#E9B44C") : C.line
        strokeWidth: input.activeFocus || root.row.awaiting ? 1.5 : 1
        enabled: root.row.open

        RowLayout {
            anchors { fill: parent; leftMargin: 8; rightMargin: 8 }
            spacing: 4

            Item {
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.minimumWidth: 34
                Text {
                    anchors.fill: parent
                    visible: input.text.length === 0
                    textFormat: Text.PlainText
                    text: "—"
                    color: C.muted
                    font: Font.plex(15, Font.Bold)
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                TextInput {
                    id: input
                    objectName: root.objectName + "Input"
                    anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter }
                    text: root.row.approved
                    activeFocusOnTab: true
                    clip: true
                    selectByMouse: true
                    color: C.ink
                    selectionColor: C.blue200
                    selectedTextColor: C.ink
                    font: Font.plex(15, Font.Bold)
                    horizontalAlignment: TextInput.AlignHCenter
                    onTextEdited: {
                        root.typed(text)
                        // What is kept is numbers only; the row brings it back, but when it is
                        // what the row already held the field is told so here.
                        if (text !== root.row.approved)
                            text = Qt.binding(() => root.row.approved)
                    }
                    onAccepted: root.committed()
                }
            }

            QButton {
                id: menuButton
                objectName: root.objectName + "Menu"
                kind: "ghost"
                square: false
                leadingPadding: 3
                trailingPadding: 3
                topPadding: 3
                bottomPadding: 3
                onClicked: {
                    menu.cursor = -1
                    menu.open()
                }
                // Space or Return opens the menu by keyboard: the arrows walk it, Return takes
                // a row, and the focus comes back here.
                Keys.onDownPressed: {
                    menu.cursor = 0
                    menu.open()
                }
                Icon {
                    kind: "chevron-down"
                    size: 13
                    stroke: 1.8
                    color: C.muted
                }

                PopOver {
                    id: menu
                    owner: menuButton
                    property int cursor: -1
                    onAboutToShow: if (menuButton.activeFocus && cursor < 0) cursor = 0
                    onClosed: {
                        if (cursor >= 0)
                            menuButton.forceActiveFocus(Qt.PopupFocusReason)
                        cursor = -1
                    }
                    contentItem: Stack {
                        LayoutMirroring.enabled: true
                        LayoutMirroring.childrenInherit: true
                        spacing: 2
                        focus: true
                        Keys.onUpPressed: menu.cursor = Math.max(0, menu.cursor - 1)
                        Keys.onDownPressed: menu.cursor = Math.min(root.row.menu.length - 1, menu.cursor + 1)
                        Keys.onPressed: (event) => {
                            if ((event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Space)
                                    && menu.cursor >= 0 && menu.cursor < root.row.menu.length) {
                                event.accepted = true
                                const quantity = root.row.menu[menu.cursor].quantity
                                menu.close()
                                root.chosen(quantity)
                            }
                        }
                        // The distinct counts of the line and the system's quantity: a few rows.
                        Repeater {
                            model: root.row.menu
                            ComboRow {
                                required property var modelData
                                required property int index
                                objectName: "approvedChoice" + index
                                label: modelData.label
                                current: index === menu.cursor
                                onClicked: {
                                    menu.close()
                                    root.chosen(modelData.quantity)
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
