import Teravo.UI
import QtQuick
import QtQuick.Layouts
import QtQuick.Controls as QC
import Teravo.UI

// The post's deduction attempts for the customer, one row each.
Item {
    id: root

    required property var m
    // Each column keeps the width of its figures: the reference, the amount with its copies, the
    // day and the post's file name; the panel scrolls the table sideways below `least`.
    readonly property string spec: "0.75*>70,0.85*>84,0.8*>130,2*>150,1.12*>100,1.25*>120,1.3*>220"
    // With the 1-point inset of the rows on either side.
    readonly property real least: 70 + 84 + 130 + 150 + 100 + 120 + 220 + 2

    objectName: "attemptsTable"
    implicitHeight: body.implicitHeight + 2

    Box { anchors.fill: parent; radius: 12; fill: C.surface }
    Column {
        id: body
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 1 }
        TableHead {
            width: parent.width
            spec: root.spec
            titles: ["الشهر", "الأمر", "المبلغ", "النتيجة", "يوم الاقتطاع", "في الحسابات", "ملف البريد"]
        }
        EmptyNote {
            objectName: "attemptsEmpty"
            width: parent.width
            visible: root.m && root.m.attemptRows.length === 0
            text: "لا أسطر لهذا العميل في ملفات " + (root.m ? root.m.year : "") + "."
        }
        // The first months' attempts; the older ones only on request.
        Repeater {
            model: root.m ? root.m.attemptRows : []
            delegate: TR {
                id: row
                required property var modelData
                width: body.width
                implicitHeight: 42
                Cols {
                    anchors.fill: parent
                    spec: root.spec
                    alignment: Qt.AlignVCenter
                    TD { text: row.modelData.monthLabel; size: 12.5 }
                    TD { text: row.modelData.reference; size: 12.5; weight: Font.DemiBold; figure: true }
                    Item {
                        implicitHeight: 20
                        Row {
                            anchors { left: parent.left; leftMargin: 12; verticalCenter: parent.verticalCenter }
                            spacing: 5
                            Text { anchors.verticalCenter: parent.verticalCenter; textFormat: Text.PlainText; text: row.modelData.amount; color: C.ink; font: Font.plex(12.5, Font.DemiBold) }
                            Item {
                                visible: row.modelData.copies.length > 0
                                anchors.verticalCenter: parent.verticalCenter
                                implicitWidth: copies.implicitWidth + 10
                                implicitHeight: copies.implicitHeight + 2
                                Box { anchors.fill: parent; radius: 5; fill: C.line2 }
                                Text { id: copies; anchors.centerIn: parent; textFormat: Text.PlainText; text: row.modelData.copies; color: C.ink2; font: Font.plex(10.5, Font.Bold) }
                                MouseArea { id: copiesMouse; anchors.fill: parent; hoverEnabled: true }
                                Tip {
                                    shown: copiesMouse.containsMouse
                                    text: row.modelData.copiesTip
                                }
                            }
                        }
                    }
                    Item {
                        implicitHeight: 20
                        StatusBadge {
                            anchors { left: parent.left; leftMargin: 12; verticalCenter: parent.verticalCenter }
                            status: row.modelData.outcomeCode
                            text: row.modelData.outcomeLabel
                            dot: true
                        }
                    }
                    TD { text: row.modelData.day; size: 12.5; color: row.modelData.dayTone === "ink" ? C.ink : C.muted; figure: true }
                    Item {
                        implicitHeight: 20
                        // A server's longer text ends in an ellipsis inside the column.
                        Row {
                            id: linked
                            visible: row.modelData.accountsKind === "linked"
                            anchors { left: parent.left; leftMargin: 12; verticalCenter: parent.verticalCenter }
                            spacing: 5
                            Icon { anchors.verticalCenter: parent.verticalCenter; kind: "link-2"; size: 14; stroke: 1.8; color: C.ok }
                            Text {
                                width: Math.min(implicitWidth, Math.max(0, linked.parent.width - 24 - 14 - linked.spacing))
                                elide: Text.ElideRight
                                textFormat: Text.PlainText; text: row.modelData.accounts; color: C.ok; font: Font.plex(12, Font.DemiBold)
                            }
                        }
                        Text {
                            visible: row.modelData.accountsKind !== "linked"
                            anchors { left: parent.left; right: parent.right; leftMargin: 12; rightMargin: 12; verticalCenter: parent.verticalCenter }
                            elide: Text.ElideRight
                            horizontalAlignment: Text.AlignLeft
                            textFormat: Text.PlainText
                            text: row.modelData.accountsKind === "none" ? "—" : row.modelData.accounts
                            color: row.modelData.accountsKind === "part" ? C.part : C.muted
                            font: row.modelData.accountsKind === "none" ? Font.plex(12.5, Font.Regular) : Font.plex(11.5, Font.DemiBold)
                        }
                    }
                    Item {
                        implicitHeight: 20
                        Text {
                            anchors { left: parent.left; right: parent.right; leftMargin: 12; rightMargin: 12; verticalCenter: parent.verticalCenter }
                            textFormat: Text.PlainText
                            text: row.modelData.fileName
                            color: C.muted
                            font: Font.plex(11, Font.Regular)
                            elide: Text.ElideMiddle
                            maximumLineCount: 1
                        }
                    }
                }
            }
        }
    }
    Box { anchors.fill: parent; radius: 12; stroke: C.line; strokeWidth: 1 }
}
