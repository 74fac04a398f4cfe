import Teravo.UI
import QtQuick
import QtQuick.Layouts
import QtQuick.Controls as QC
import Teravo.UI

// The month's result lines: tabs by outcome, the search, one page of lines, the pager and the
// note on what the server matched by itself.
Card {
    id: root

    required property var m
    // The account numbers, references, amounts, outcomes and matches (invoice and instalment)
    // never narrow below their widest on the page: the name in the file gives way, and below
    // that the table scrolls sideways.
    readonly property var rows: m.lineRows
    readonly property var least: [
        widest("accountNumber", "الحساب البريدي", 12.5, Font.Regular, 26),
        64,   // a few letters of the name
        widest("reference", "المرجع", 12.5, Font.Regular, 26),
        widest("amount", "المبلغ", 12.5, Font.DemiBold, 26),
        // A badge: its margin, padding, dot, the dot's gap and some room after it.
        widest("outcomeLabel", "النتيجة", 11.5, Font.SemiBold, 12 + 18 + 6 + 5 + 14),
        Math.max(widest("issue", "المطابقة", 11.5, Font.SemiBold, 12 + 18 + 6 + 5 + 14),
                 // The link icon and its gap beside the text, within the cell's margins.
                 widest("matchText", "", 12, Font.DemiBold, 12 + 14 + 5 + 12 + 2)),
        86
    ]
    readonly property real leastWidth: least.reduce((a, b) => a + b, 0)
    readonly property string spec: "1*>" + least[0] + ",1.3*>" + least[1] + ",0.8*>" + least[2] + ",1.1*>" + least[3]
                                   + ",1.5*>" + least[4] + ",1.6*>" + least[5] + "," + least[6]
    function widest(key, title, size, weight, padding) {
        return Col.widestOf(rows, key, title, Font.plex(size, weight), padding)
    }

    objectName: "linesCard"
    implicitHeight: content.implicitHeight

    ColumnLayout {
        id: content
        anchors { left: parent.left; right: parent.right; top: parent.top }
        spacing: 0

        Item {
            Layout.fillWidth: true
            implicitHeight: tabRow.implicitHeight
            RowLayout {
                id: tabRow
                anchors { left: parent.left; right: parent.right; leftMargin: 14; rightMargin: 14 }
                spacing: 4
                // Four fixed tabs.
                Row {
                    spacing: 4
                    Repeater {
                        model: root.m.tabs
                        delegate: LinesTab {
                            required property var modelData
                            tab: modelData
                            onClicked: root.m.tab = modelData.key
                        }
                    }
                }
                Item { Layout.fillWidth: true; Layout.minimumWidth: 12 }
                Field {
                    objectName: "linesSearch"
                    Layout.preferredWidth: 260
                    Layout.topMargin: 7
                    Layout.bottomMargin: 7
                    placeholder: "الاسم أو رقم الحساب أو المرجع"
                    icon: "search"
                    minHeight: 34
                    size: 12
                    text: root.m.query
                    onEdited: (t) => root.m.query = t
                }
            }
            Rectangle { anchors { left: parent.left; right: parent.right; bottom: parent.bottom } height: 1; color: C.line }
        }

        SideScroll {
            objectName: "linesScroll"
            Layout.fillWidth: true
            Layout.preferredHeight: table.implicitHeight
            least: root.leastWidth

            Column {
                id: table
                width: parent.width
                TableHead {
                    width: parent.width
                    spec: root.spec
                    titles: ["الحساب البريدي", "الاسم في الملف", "المرجع", "المبلغ", "النتيجة", "المطابقة", ""]
                }

                // One page of at most thirty lines.
                Column {
                    objectName: "lineRows"
                    width: parent.width
                    Repeater {
                        model: root.rows
                        delegate: TR {
                            id: row
                            required property var modelData
                            // The line's place in the imported file: its record.
                            readonly property string rowKey: String(modelData.index)
                            width: parent ? parent.width : 0
                            implicitHeight: 48
                            Cols {
                                anchors.fill: parent
                                spec: root.spec
                                alignment: Qt.AlignVCenter
                                TD { text: row.modelData.accountNumber; size: 12.5; figure: true }
                                TD { text: row.modelData.name; size: 12.5 }
                                TD { text: row.modelData.reference; size: 12.5; figure: true }
                                TD { text: row.modelData.amount; size: 12.5; weight: Font.DemiBold; figure: true }
                                Item {
                                    implicitHeight: outcome.implicitHeight
                                    StatusBadge {
                                        id: outcome
                                        anchors { left: parent.left; leftMargin: 12; verticalCenter: parent.verticalCenter }
                                        status: row.modelData.outcomeCode
                                        text: row.modelData.outcomeLabel
                                        dot: true
                                    }
                                }
                                Item {
                                    implicitHeight: 20
                                    StatusBadge {
                                        visible: row.modelData.issue.length > 0
                                        anchors { left: parent.left; leftMargin: 12; verticalCenter: parent.verticalCenter }
                                        status: row.modelData.issueCode
                                        text: row.modelData.issue
                                        dot: true
                                    }
                                    Row {
                                        visible: row.modelData.issue.length === 0 && row.modelData.matched
                                        anchors { right: parent.right; rightMargin: 12; left: parent.left; leftMargin: 12; verticalCenter: parent.verticalCenter }
                                        spacing: 5
                                        Icon {
                                            anchors.verticalCenter: parent.verticalCenter
                                            kind: "link-2"; size: 14; stroke: 1.8
                                            color: C[row.modelData.matchTone]
                                        }
                                        Text {
                                            width: parent.width - 19
                                            textFormat: Text.PlainText
                                            text: row.modelData.matchText
                                            color: C[row.modelData.matchTone]
                                            font: Font.plex(12, Font.DemiBold)
                                            elide: Text.ElideRight
                                            maximumLineCount: 1
                                        }
                                    }
                                    Text {
                                        visible: row.modelData.issue.length === 0 && !row.modelData.matched
                                        anchors { left: parent.left; leftMargin: 12; verticalCenter: parent.verticalCenter }
                                        text: "—"
                                        color: C.muted
                                        font: Font.plex(12.5, Font.Regular)
                                    }
                                }
                                Item {
                                    implicitHeight: 26
                                    TextLink {
                                        objectName: "lineAction"
                                        visible: row.modelData.actionLabel.length > 0
                                        anchors { left: parent.left; verticalCenter: parent.verticalCenter }
                                        small: true
                                        onClicked: root.m.act(row.modelData.index)
                                        text: row.modelData.actionLabel
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }

        EmptyNote {
            objectName: "linesEmpty"
            Layout.fillWidth: true
            visible: root.m.lineRows.length === 0 && !root.m.isBusy
            icon: "circle-check"
            text: root.m.tab === "review" ? "لا أسطر تحتاج مراجعة في هذا الشهر." : "لا أسطر."
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 16; Layout.rightMargin: 16; Layout.topMargin: 10; Layout.bottomMargin: 10
            spacing: 8
            Spinner { visible: root.m.isBusy; size: 14 }
            Item { Layout.fillWidth: true }
            Small { objectName: "linesPageText"; text: root.m.pageText }
            SquareButton { objectName: "linesPrev"; icon: "chevron-right"; help: "السابق"; onClicked: root.m.prev() }
            SquareButton { objectName: "linesNext"; icon: "chevron-left"; help: "التالي"; onClicked: root.m.next() }
        }

        InfoNote {
            objectName: "autoNote"
            visible: root.m.autoNote.length > 0
            Layout.fillWidth: true
            Layout.leftMargin: 14; Layout.rightMargin: 14; Layout.bottomMargin: 14
            text: root.m.autoNote
        }
    }
}
