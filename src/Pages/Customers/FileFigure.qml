import Teravo.UI
import QtQuick
import QtQuick.Layouts
import QtQuick.Controls as QC
import Teravo.Pages
import Teravo.UI

// One account figure: label (with an icon when it has one), the value and its unit read left to
// right, and an optional note.
Rectangle {
    id: root

    required property var f
    readonly property color tone: C[f.tone]

    implicitWidth: column.implicitWidth + 36
    implicitHeight: column.implicitHeight + 24
    color: f.waiting ? Qt.rgba(C.dueBg.r, C.dueBg.g, C.dueBg.b, 0.7) : "transparent"

    Tip {
        shown: f.waiting && hover.hovered
        text: "أقساط CCP قُدِّمت للبريد ولم تصل نتيجتها بعد: ليست متأخرة"
    }
    HoverHandler { id: hover; enabled: root.f.waiting }

    ColumnLayout {
        id: column
        anchors { left: parent.left; top: parent.top; leftMargin: 18; topMargin: 12 }
        spacing: 3

        RowLayout {
            spacing: 4
            Icon {
                visible: root.f.icon.length > 0
                kind: root.f.icon; size: 13; stroke: 1.8; color: root.tone
            }
            Text {
                textFormat: Text.PlainText
                text: root.f.label
                color: root.f.icon.length > 0 ? root.tone : C.muted
                font: Font.plex(11.5, Font.Regular)
            }
        }
        Row {
            objectName: "figureValue"
            LayoutMirroring.enabled: false
            LayoutMirroring.childrenInherit: true
            spacing: 4
            Text {
                id: value
                textFormat: Text.PlainText
                objectName: "figureNumber"
                text: root.f.value
                color: root.tone
                font: Font.plex(18, Font.Bold)
            }
            Text {
                textFormat: Text.PlainText
                visible: root.f.unit.length > 0
                anchors.baseline: value.baseline
                text: root.f.unit
                color: root.tone
                font: Font.plex(11, Font.SemiBold)
            }
        }
        Text {
            textFormat: Text.PlainText
            visible: root.f.note.length > 0
            text: root.f.note
            color: C.muted
            font: Font.plex(11, Font.Regular)
        }
    }
}
