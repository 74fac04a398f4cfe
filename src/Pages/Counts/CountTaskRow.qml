import Teravo.UI
import QtQuick
import QtQuick.Controls as QC
import Teravo.UI

// One count task in the counts table: branch and number, kind, scope, progress, workers,
// deadline and state. A click opens the task.
TR {
    id: item

    required property var row
    required property int index
    property string spec
    signal open(int index)

    objectName: "countRow" + index
    height: 56
    action: () => item.open(item.index)

    Cols {
        anchors.fill: parent
        spec: item.spec

        Item {
            implicitHeight: 56
            Column {
                anchors { left: parent.left; right: parent.right; leftMargin: 12; rightMargin: 12; verticalCenter: parent.verticalCenter }
                spacing: 1
                Text {
                    objectName: "branchCell"
                    width: parent.width
                    textFormat: Text.PlainText
                    text: item.row.branch
                    color: C.ink
                    font: Font.plex(13.5, Font.Bold)
                    maximumLineCount: 1
                    elide: Text.ElideRight
                    horizontalAlignment: Text.AlignLeft
                }
                Small {
                    width: parent.width
                    text: item.row.no
                    elide: Text.ElideRight
                    horizontalAlignment: Text.AlignLeft
                }
            }
        }
        Item {
            implicitHeight: 56
            Row {
                anchors { left: parent.left; right: parent.right; leftMargin: 12; rightMargin: 12; verticalCenter: parent.verticalCenter }
                spacing: 5
                Icon { anchors.verticalCenter: parent.verticalCenter; kind: item.row.kindIcon; size: 14; color: C.muted; stroke: 1.8 }
                Text {
                    objectName: "kindCell"
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - 19
                    textFormat: Text.PlainText
                    text: item.row.kindText
                    color: C.ink2
                    font: Font.plex(12, Font.Regular)
                    maximumLineCount: 1
                    elide: Text.ElideRight
                    horizontalAlignment: Text.AlignLeft
                }
            }
        }
        TD { objectName: "scopeCell"; text: item.row.scope; size: 12.5 }
        Item {
            implicitHeight: 56
            Row {
                anchors { left: parent.left; leftMargin: 12; verticalCenter: parent.verticalCenter }
                spacing: 8
                Bar {
                    anchors.verticalCenter: parent.verticalCenter
                    // At most 110 points; narrower when the column leaves less beside the count.
                    width: Math.max(24, Math.min(110, parent.parent.width - 24 - 8 - count.implicitWidth))
                    height: 6
                    value: item.row.progress
                    fg: item.row.full ? C.ok : C.primary
                    bg: C.line2
                }
                Text {
                    id: count
                    objectName: "countCell"
                    anchors.verticalCenter: parent.verticalCenter
                    LayoutMirroring.enabled: false
                    textFormat: Text.PlainText
                    text: item.row.countText
                    color: C.ink2
                    font: Font.plex(12, Font.SemiBold)
                }
            }
        }
        Item {
            implicitHeight: 56
            Small {
                objectName: "noWorkers"
                visible: item.row.workers.length === 0
                anchors { left: parent.left; leftMargin: 12; verticalCenter: parent.verticalCenter }
                text: "—"
            }
            Row {
                anchors { left: parent.left; leftMargin: 12; verticalCenter: parent.verticalCenter }
                spacing: -7
                Repeater {   // bounded: the model gives at most four workers
                    model: item.row.workers
                    Avatar {
                        id: face
                        required property var modelData
                        objectName: "workerAvatar"
                        size: 26
                        font: 10
                        text: modelData.initials
                        fg: modelData.fg
                        bg: modelData.bg
                        border.color: "white"
                        border.width: 2
                        HoverHandler { id: hover }
                        Tip {
                            shown: hover.hovered
                            text: modelData.tip
                            wait: 400
                        }
                    }
                }
            }
        }
        TD {
            objectName: "deadlineCell"
            text: item.row.deadline
            weight: Font.SemiBold
            color: item.row.late ? C.late : C.ink2
            size: 12.5
        }
        Item {
            implicitHeight: 56
            StatusBadge {
                objectName: "stateBadge"
                anchors { left: parent.left; leftMargin: 12; verticalCenter: parent.verticalCenter }
                status: item.row.stateKey
                text: item.row.stateLabel
                dot: true
            }
        }
    }
}
