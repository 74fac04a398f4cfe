import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.UI

// The quick search's drop-down: up to five customers, the highlighted one marked, a row that
// opens the full customer list, and the key hints.
Item {
    id: root

    required property var q
    // The list closes with its shell; read the model through these.
    readonly property var rows: q ? q.rows : []
    readonly property int index: q ? q.index : -1

    implicitWidth: 560
    implicitHeight: column.implicitHeight

    SoftShadow {
        anchors { fill: parent; margins: -spread }
        color: Color.hex("#2A0B1A33")
        radius: 14
        blur: 20
        dy: 16
    }
    Box {
        anchors.fill: parent
        radius: 14
        fill: "white"
    }

    // The panel's content never passes its edge; only the footer reaches its rounded foot,
    // whose fill follows the rounding.
    Item {
        anchors.fill: parent
        clip: true

        ColumnLayout {
            id: column
            anchors { left: parent.left; right: parent.right; top: parent.top }
            spacing: 0

            RowLayout {
                Layout.fillWidth: true
                Layout.leftMargin: 16; Layout.rightMargin: 16
                Layout.topMargin: 10; Layout.bottomMargin: 6
                Text { text: "العملاء"; color: C.muted; font: Font.plex(12, Font.SemiBold) }
                Item { Layout.fillWidth: true }
                Text { textFormat: Text.PlainText; objectName: "quickHeader"; text: root.q ? root.q.header : ""; color: C.muted; font: Font.plex(11.5, Font.Regular) }
            }

            Text {
                objectName: "quickEmpty"
                visible: root.rows.length === 0
                Layout.fillWidth: true
                Layout.leftMargin: 16; Layout.rightMargin: 16
                Layout.topMargin: 8; Layout.bottomMargin: 8
                text: "لا عميل بهذا الاسم أو الهاتف أو رقم الحساب."
                color: C.muted
                font: Font.plex(12.5, Font.Regular)
                horizontalAlignment: Text.AlignLeft
            }

            Column {
                id: hits
                Layout.fillWidth: true
                visible: hitsRep.count > 0
                // The search keeps no more hits than the page it asks for (QuickSearch::pageSize).
                Repeater {
                    id: hitsRep
                    model: root.rows
                    Item {
                        id: hitRow
                        required property var modelData
                        required property int index
                        readonly property bool selected: index === root.index
                        objectName: "quickRow" + index
                        width: hits.width
                        implicitHeight: hitLine.implicitHeight + 18

                        Rectangle {
                            anchors.fill: parent
                            color: hitRow.selected ? C.blue50 : "transparent"
                        }
                        Rectangle {
                            visible: hitRow.selected
                            anchors { left: parent.left; top: parent.top; bottom: parent.bottom }
                            width: 3
                            color: C.primary
                        }
                        RowLayout {
                            id: hitLine
                            anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter
                                      leftMargin: 16; rightMargin: 16 }
                            spacing: 12
                            ColumnLayout {
                                spacing: 2
                                Layout.fillWidth: true
                                // A long name is cut at the row's edge.
                                MarkedText {
                                    objectName: "quickName"
                                    Layout.fillWidth: true
                                    Layout.preferredWidth: 0
                                    text: hitRow.modelData.name
                                    markFrom: hitRow.modelData.markFrom
                                    markLength: hitRow.modelData.markLength
                                    markColor: "#FDEDB5"
                                    color: C.ink
                                    font: Font.plex(14, Font.Bold)
                                }
                                Text {
                                    textFormat: Text.PlainText
                                    Layout.fillWidth: true
                                    text: hitRow.modelData.sub
                                    color: C.muted
                                    font: Font.plex(11.5, Font.Regular)
                                    maximumLineCount: 1
                                    elide: Text.ElideRight
                                    horizontalAlignment: Text.AlignLeft
                                }
                            }
                            Item { Layout.minimumWidth: 12 }
                            ColumnLayout {
                                spacing: 3
                                Text {
                                    textFormat: Text.PlainText
                                    Layout.alignment: Qt.AlignRight
                                    text: hitRow.modelData.balance
                                    color: C.ink
                                    font: Font.plex(13, Font.Bold)
                                }
                                StatusBadge {
                                    Layout.alignment: Qt.AlignRight
                                    status: hitRow.modelData.status
                                    text: hitRow.modelData.statusLabel.length > 0 ? hitRow.modelData.statusLabel : undefined
                                    dot: true
                                }
                            }
                        }
                        MouseArea {
                            anchors.fill: parent
                            hoverEnabled: true
                            cursorShape: Qt.PointingHandCursor
                            onEntered: root.q.hover(hitRow.index)
                            onClicked: root.q.openAt(hitRow.index)
                        }
                    }
                }
            }

            Divider1 { Layout.topMargin: 4 }

            Text {
                Layout.fillWidth: true
                Layout.leftMargin: 16; Layout.rightMargin: 16; Layout.topMargin: 8
                text: "انتقل إلى"
                color: C.muted
                font: Font.plex(12, Font.SemiBold)
                horizontalAlignment: Text.AlignLeft
            }

            Item {
                objectName: "quickAllResults"
                Layout.fillWidth: true
                implicitHeight: actionLine.implicitHeight + 18
                RowLayout {
                    id: actionLine
                    anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter
                              leftMargin: 16; rightMargin: 16 }
                    spacing: 10
                    Rectangle {
                        implicitWidth: 34; implicitHeight: 34
                        radius: 17
                        color: C.gold100
                        Icon { anchors.centerIn: parent; kind: "list-checks"; size: 16; color: C.gold600; stroke: 1.8 }
                    }
                    Text {
                        textFormat: Text.PlainText
                        objectName: "quickAllText"
                        text: root.q ? root.q.allResultsText : ""
                        color: C.ink
                        font: Font.plex(13, Font.Bold)
                        maximumLineCount: 1
                        elide: Text.ElideRight
                        // A long search text shortens this line, never the key cap.
                        Layout.maximumWidth: Math.max(0, actionLine.width - 160)
                    }
                    Item { Layout.fillWidth: true }
                    KeyCap { text: "Ctrl Enter" }
                }
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: root.q.showAll()
                }
            }

            Item {
                Layout.fillWidth: true
                implicitHeight: hints.implicitHeight + 16
                // Only the bottom corners follow the panel's rounding.
                Item {
                    anchors.fill: parent
                    clip: true
                    Box {
                        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
                        height: parent.height + 14
                        radius: 14
                        fill: C.surface2
                    }
                }
                Divider1 { anchors { left: parent.left; right: parent.right; top: parent.top } }
                RowLayout {
                    id: hints
                    anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter
                              leftMargin: 16; rightMargin: 16 }
                    spacing: 12
                    Row {
                        spacing: 4
                        KeyCap { text: "↑" }
                        KeyCap { text: "↓" }
                        Text { text: "تنقّل"; color: C.muted; font: Font.plex(11.5, Font.Regular) }
                    }
                    Row {
                        spacing: 4
                        KeyCap { text: "Enter" }
                        Text { text: "فتح ملف العميل"; color: C.muted; font: Font.plex(11.5, Font.Regular) }
                    }
                    Row {
                        spacing: 4
                        KeyCap { text: "Esc" }
                        Text { text: "إغلاق"; color: C.muted; font: Font.plex(11.5, Font.Regular) }
                    }
                    // At the trailing end, on a second line when the panel is too narrow for one.
                    Text {
                        objectName: "quickHintTyping"
                        Layout.fillWidth: true
                        text: "النتائج تظهر أثناء الكتابة، من الحرف الثاني"
                        color: C.muted
                        font: Font.plex(11.5, Font.Regular)
                        wrapMode: Text.WordWrap
                        horizontalAlignment: Text.AlignRight
                    }
                }
            }
        }
    }

    Box {
        anchors.fill: parent
        radius: 14
        stroke: C.line
        strokeWidth: 1
    }
}
