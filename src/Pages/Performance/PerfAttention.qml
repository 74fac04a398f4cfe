import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.UI

// The attention card: what deserves a manager's look, in the server's order, each with its
// button into the employee's page or price-watch case, then the note on where figures come from.
Card {
    id: root

    required property var m

    objectName: "perfAttention"
    radius: 14
    padding: 16

    ColumnLayout {
        anchors { left: parent.left; right: parent.right; top: parent.top }
        spacing: 0

        RowLayout {
            Layout.bottomMargin: 10
            spacing: 6
            Icon { kind: "triangle-alert"; size: 17; color: C.part; stroke: 1.8 }
            H3 { text: "يستحق الانتباه" }
        }

        EmptyNote {
            objectName: "perfNoAttention"
            Layout.fillWidth: true
            visible: root.m.attention.length === 0
            text: "لا شيء يستحق الانتباه في هذه الفترة"
            icon: "circle-check"
        }

        Column {
            Layout.fillWidth: true
            // Every item the server sends: it keeps the list to what a manager should see.
            Repeater {
                model: root.m.attention
                delegate: Item {
                    id: item
                    required property var modelData
                    required property int index
                    objectName: "perfAttn" + index
                    // One employee may need a look for several things.
                    readonly property string rowKey: modelData.employeeId + "|" + modelData.title
                    width: parent.width
                    implicitHeight: line.implicitHeight + 24
                    height: implicitHeight

                    // Positioners, not layouts: a title wrapped over two lines left a layout
                    // holding the room of a longer first try, a gap above the button.
                    Item {
                        id: line
                        anchors { left: parent.left; right: parent.right; top: parent.top; topMargin: 12 }
                        implicitHeight: Math.max(iconBox.height, texts.implicitHeight)
                        IconBox {
                            id: iconBox
                            anchors { left: parent.left; top: parent.top }
                            kind: item.modelData.icon
                            fg: C[item.modelData.fg]
                            bg: C[item.modelData.bg]
                            size: 38
                            icon: 17
                            radius: 11
                        }
                        Column {
                            id: texts
                            anchors { left: iconBox.right; leftMargin: 10; right: parent.right; top: parent.top }
                            spacing: 3
                            Text {
                                objectName: "perfAttnTitle"
                                width: parent.width
                                textFormat: Text.PlainText
                                horizontalAlignment: Text.AlignLeft
                                wrapMode: Text.Wrap
                                text: item.modelData.title
                                color: C.ink
                                font: Font.plex(13.5, Font.Bold)
                            }
                            Small {
                                objectName: "perfAttnDetail"
                                width: parent.width
                                wrapMode: Text.Wrap
                                text: item.modelData.detail
                            }
                            QButton {
                                objectName: "perfAttnButton" + item.index
                                anchors.left: parent.left
                                kind: "link"
                                topPadding: 0
                                bottomPadding: 0
                                leadingPadding: 0
                                trailingPadding: 0
                                spacing: 4
                                onClicked: root.m.openAttention(item.index)
                                Text {
                                    textFormat: Text.PlainText
                                    text: item.modelData.button
                                    color: C.primary
                                    font: Font.plex(12.5, Font.DemiBold)
                                }
                                Icon { kind: "arrow-left"; size: 13; color: C.primary; stroke: 1.8 }
                            }
                        }
                    }
                    Divider1 {
                        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
                        color: C.line2
                    }
                }
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.topMargin: 12
            implicitHeight: foot.implicitHeight + 24
            Box {
                anchors.fill: parent
                fill: C.blue50
                radius: 10
                stroke: C.blue100
                strokeWidth: 1
            }
            RowLayout {
                id: foot
                anchors { left: parent.left; right: parent.right; top: parent.top; margins: 12 }
                spacing: 8
                Icon { Layout.alignment: Qt.AlignTop; kind: "info"; size: 15; color: C.primary; stroke: 1.8 }
                Text {
                    Layout.fillWidth: true
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignLeft
                    wrapMode: Text.Wrap
                    text: "الأداء يُحسب تلقائياً من سجل النشاط، ولا يُدخَل يدوياً."
                    color: C.primary
                    font: Font.plex(12.5, Font.Regular)
                }
            }
        }
    }
}
