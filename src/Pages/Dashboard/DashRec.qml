import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.UI

// The latest monthly reconciliation of the postal deductions: its share matched, the four
// outcomes, and the way to the reconciliation page. Empty while there is none.
Card {
    id: root

    required property var m
    readonly property var r: m.recView
    readonly property real need: m.hasRec ? column.implicitHeight + 30 : 0

    objectName: "dashRec"
    radius: 14

    ColumnLayout {
        id: column
        visible: root.m.hasRec
        anchors { left: parent.left; right: parent.right; top: parent.top; leftMargin: 18; rightMargin: 18; topMargin: 15 }
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            H3 {
                objectName: "dashRecTitle"
                // The server's name, digits and all: it gives way on its one line.
                property bool figure: false
                // A little smaller rather than cut, while it fits.
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: 10
                // Its 14.5 is a point size (a half pixel size is one): the fit's bound is in points.
                minimumPointSize: 8
                Layout.fillWidth: true
                elide: Text.ElideRight
                // Whole when it fits at its size; else without the word "مطابقة", so that the
                // month and the account read.
                text: wholeTitle.advanceWidth <= width ? (root.r.title || "") : (root.r.shortTitle || "")
                TextMetrics { id: wholeTitle; font: Font.plex(14.5, Font.Bold); text: root.r.title || "" }
            }
            StatusBadge {
                objectName: "dashRecStatus"
                Layout.alignment: Qt.AlignVCenter
                status: root.r.status || ""
                dot: true
            }
        }
        RowLayout {
            Layout.topMargin: 14
            Layout.fillWidth: true
            Muted { Layout.fillWidth: true; size: 12.5; text: "مطابق آلياً" }
            Text {
                objectName: "dashRecPct"
                textFormat: Text.PlainText
                text: root.r.pct || ""
                color: C.ink
                font: Font.plex(13, Font.Bold)
            }
        }
        Bar {
            objectName: "dashRecBar"
            Layout.topMargin: 8
            Layout.bottomMargin: 12
            implicitHeight: 10
            value: root.r.pctValue || 0
            fg: C.blue500
            bg: C.lateBg
        }
        Stack {
            Layout.fillWidth: true
            spacing: 6
            Repeater {
                // The four outcomes of a reconciliation.
                model: [[C.blue500, "مطابق", "matched"], [C.part, "سحب زائد", "excess"],
                        [C.late, "غير معروف", "unknown"], [C.idle, "مرفوض", "rejected"]]
                RowLayout {
                    id: line
                    required property var modelData
                    spacing: 8
                    Dot { size: 9; color: line.modelData[0] }
                    Text {
                        Layout.fillWidth: true
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignLeft
                        text: line.modelData[1]
                        color: C.ink
                        font: Font.plex(13, Font.Regular)
                    }
                    Text {
                        objectName: "dashRec_" + line.modelData[2]
                        textFormat: Text.PlainText
                        text: root.r[line.modelData[2]] || "0"
                        color: C.ink
                        font: Font.plex(13, Font.SemiBold)
                    }
                }
            }
        }
        QButton {
            id: openRec
            objectName: "dashOpenRec"
            Layout.topMargin: 10
            Layout.fillWidth: true
            small: true
            stretch: true
            onClicked: root.m.openReconciliation()
            Text { text: "فتح المطابقة"; color: openRec.fg; font: openRec.font }
            Icon { anchors.verticalCenter: parent.verticalCenter; kind: "chevron-left"; size: 14; color: C.ink; stroke: 1.8 }
        }
    }
}
