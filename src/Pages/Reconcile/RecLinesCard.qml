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
    // The amount column is wider than the others' share would make it, so that no amount loses a
    // digit beside the actions card in the smallest window; the postal account keeps the width
    // of its number.
    readonly property string spec: "1*>128,1.3*,0.8*,1.1*,1.5*,1.6*,86"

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

        TableHead {
            Layout.fillWidth: true
            spec: root.spec
            titles: ["الحساب البريدي", "الاسم في الملف", "المرجع", "المبلغ", "النتيجة", "المطابقة", ""]
        }

        EmptyNote {
            objectName: "linesEmpty"
            Layout.fillWidth: true
            visible: root.m.lineRows.length === 0 && !root.m.isBusy
            icon: "circle-check"
            text: root.m.tab === "review" ? "لا أسطر تحتاج مراجعة في هذا الشهر." : "لا أسطر."
        }

        // One page of at most thirty lines.
        Column {
            objectName: "lineRows"
            Layout.fillWidth: true
            Repeater {
                model: root.m.lineRows
                delegate: TR {
                    id: row
                    required property var modelData
                    width: parent ? parent.width : 0
                    implicitHeight: 48
                    Cols {
                        anchors.fill: parent
                        spec: root.spec
                        alignment: Qt.AlignVCenter
                        TD { text: row.modelData.accountNumber; size: 12.5 }
                        TD { text: row.modelData.name; size: 12.5 }
                        TD { text: row.modelData.reference; size: 12.5 }
                        TD { text: row.modelData.amount; size: 12.5; weight: Font.DemiBold }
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
