import Teravo.UI
import QtQuick
import QtQuick.Layouts
import QtQuick.Controls as QC
import Teravo.Pages
import Teravo.UI

// One customer of the proposed distribution: the tick box, who, the invoice, the months, the
// expected and recorded amounts and the server's note. The texts come from ChequeModel::lineRow.
Rectangle {
    id: root
    property var row: ({})
    property string spec
    signal toggled()

    implicitHeight: 62
    height: 62
    color: root.row.over ? Qt.rgba(C.okBg.r, C.okBg.g, C.okBg.b, 0.55)
         : root.row.look ? Qt.rgba(C.partBg.r, C.partBg.g, C.partBg.b, 0.7) : C.surface

    Rectangle {
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: 1
        color: C.line2
    }

    Cols {
        anchors { fill: parent; rightMargin: 6 }
        spec: root.spec
        alignment: Qt.AlignVCenter

        // As tall as the tick's pointer area, which reaches 4 past the tick on every side.
        Item {
            implicitHeight: 26
            AgrTick {
                id: tick
                objectName: "chqTick"
                anchors.centerIn: parent
                on: root.row.included
                KeyTap {
                    id: tickHover
                    readonly property bool hovered: containsMouse
                    anchors { fill: parent; margins: -4 }
                    hoverEnabled: true
                    ringRadius: 6
                    onActivated: root.toggled()
                }
                Tip {
                    shown: tickHover.hovered
                    text: root.row.included ? "إخراج العميل من التوزيع" : "إعادة العميل إلى التوزيع"
                    wait: 500
                }
            }
        }
        Item {
            implicitHeight: who.implicitHeight
            ColumnLayout {
                id: who
                anchors { left: parent.left; right: parent.right; leftMargin: 10; rightMargin: 10; verticalCenter: parent.verticalCenter }
                spacing: 1
                Text {
                    Layout.fillWidth: true
                    textFormat: Text.PlainText
                    text: root.row.name
                    color: C.ink
                    font: Font.plex(13.5, Font.Bold)
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                Text {
                    Layout.fillWidth: true
                    textFormat: Text.PlainText
                    text: root.row.account
                    color: C.muted
                    font: Font.plex(11.5, Font.Regular)
                    horizontalAlignment: Text.AlignLeft
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
            }
        }
        TD { text: root.row.invoice; color: C.ink2; size: 13 }
        ChequeCell { text: root.row.months; color: C.ink2 }
        ChequeCell { text: root.row.expected; color: C.ink2 }
        ChequeCell {
            objectName: "chqAllocated"
            text: root.row.allocated
            weight: Font.Bold
            color: !root.row.included ? C.muted : (root.row.over ? C.ok : C.ink)
        }
        // As tall as the row (no height of its own): the note's two lines at most stand centred
        // in it whatever the width they wrap at, rather than in a cell that follows their
        // wrapped height a layout pass behind.
        Item {
            Text {
                id: note
                objectName: "chqNote"
                anchors { left: parent.left; right: parent.right; leftMargin: 12; rightMargin: 12; verticalCenter: parent.verticalCenter }
                textFormat: Text.PlainText
                text: root.row.note
                color: !root.row.hasNote ? C.muted : (root.row.over ? C.ok : C.part)
                font: Font.plex(12, Font.Regular)
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignLeft
            }
        }
    }
}
