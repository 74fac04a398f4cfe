import Teravo.UI
import QtQuick
import Teravo.Pages
import Teravo.UI

// How a sale clip is cut: its lengths before and after the printed paper, its quality and its
// sound, with the size of one clip.
Column {
    id: root

    property var m

    objectName: "clipSettings"
    spacing: 10

    Row {
        spacing: 8
        Icon { anchors.verticalCenter: parent.verticalCenter; kind: "film"; size: 17; color: C.primary; stroke: 1.8 }
        H3 { anchors.verticalCenter: parent.verticalCenter; text: "مقطع عملية البيع" }
    }

    Cols {
        width: parent.width
        // Four equal shares, the quality's no narrower than its longest label needs (with the
        // drop-down's margins and chevron, and the gap after the cell).
        spec: "*,*,*>" + Math.ceil(Col.widest(root.m.qualityOptions().map((o) => o[1]), Font.plex(13, Font.Regular), 24 + 16 + 8 + 14 + 8 + 2)) + ",*"
        alignment: Qt.AlignBottom
        ShopsLabeled {
            title: "المدة قبل الطباعة"; gap: 8
            ShopsStepper {
                objectName: "beforeStepper"
                width: parent.width
                text: root.m.clipLine.beforeText
                onMinus: root.m.stepBefore(-1)
                onPlus: root.m.stepBefore(1)
            }
        }
        ShopsLabeled {
            title: "المدة بعد الطباعة"; gap: 8
            ShopsStepper {
                objectName: "afterStepper"
                width: parent.width
                text: root.m.clipLine.afterText
                onMinus: root.m.stepAfter(-1)
                onPlus: root.m.stepAfter(1)
            }
        }
        ShopsLabeled {
            title: "جودة المقطع"; gap: 8
            Combo {
                objectName: "qualityCombo"
                width: parent.width
                stretch: true
                selection: root.m.quality
                options: root.m.qualityOptions()
                onEdited: (v) => root.m.quality = v
            }
        }
        ShopsLabeled {
            title: "تسجيل الصوت"
            Item {
                width: parent.width
                implicitHeight: 38
                Box { anchors.fill: parent; radius: 10; fill: C.surface; stroke: C.line; strokeWidth: 1 }
                Text {
                    anchors { left: parent.left; leftMargin: 12; verticalCenter: parent.verticalCenter }
                    textFormat: Text.PlainText
                    text: root.m.audio ? "مفعّل" : "مقفل"
                    color: C.ink
                    font: Font.plex(13, Font.SemiBold)
                }
                Toggle {
                    objectName: "audioToggle"
                    anchors { right: parent.right; rightMargin: 12; verticalCenter: parent.verticalCenter }
                    on: root.m.audio
                    onEdited: (v) => root.m.audio = v
                }
            }
        }
    }

    Text {
        objectName: "clipEstimateLine"
        width: parent.width
        horizontalAlignment: Text.AlignLeft
        textFormat: Text.PlainText
        text: root.m.clipLine.text
        color: root.m.clipLine.color === "ok" ? C.ok : "#B8740B"
        font: Font.plex(12, Font.Regular)
    }
}
