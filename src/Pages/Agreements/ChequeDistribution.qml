import Teravo.UI
import QtQuick
import QtQuick.Layouts
import QtQuick.Controls as QC
import Teravo.Pages
import Teravo.UI

// The server's proposed spread: the filters and the search, one row per customer line (at most
// nine in sight, the rest by scrolling), and the save.
Card {
    id: root
    property var m
    readonly property string spec: "34,1.35*,0.7*,1.4*,1.05*,1.2*,1.45*"

    objectName: "chqDistribution"
    implicitHeight: col.implicitHeight

    ColumnLayout {
        id: col
        width: parent.width
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 16; Layout.rightMargin: 16; Layout.topMargin: 12; Layout.bottomMargin: 12
            spacing: 8
            H3 { text: "التوزيع المقترح" }
            Spinner { objectName: "chqPreviewing"; visible: root.m.previewing; size: 16 }
            Item { Layout.fillWidth: true }
            ChequeChip {
                objectName: "chqAll"
                title: "الكل " + root.m.lineCount
                on: root.m.filter === "all"
                onClicked: root.m.filter = "all"
            }
            ChequeChip {
                objectName: "chqLook"
                title: "تحتاج نظرة " + root.m.attentionCount
                on: root.m.filter === "look"
                gold: true
                onClicked: root.m.filter = "look"
            }
            SearchField {
                objectName: "chqSearch"
                Layout.fillWidth: false
                Layout.preferredWidth: 200
                placeholder: "عميل أو رقم حساب"
                text: root.m.query
                onEdited: (t) => root.m.query = t
            }
        }
        TableHead {
            Layout.fillWidth: true
            spec: root.spec
            titles: ["", "العميل", "الفاتورة", "أقساط مشمولة", "المتوقع", "المسجَّل من الشيك", "ملاحظة"]
        }
        EmptyNote {
            objectName: "chqEmpty"
            Layout.fillWidth: true
            visible: root.m.emptyNote.length > 0
            icon: root.m.emptyIcon
            text: root.m.emptyNote
        }
        ListView {
            id: lines
            objectName: "chqLines"
            Layout.fillWidth: true
            Layout.preferredHeight: Math.max(1, Math.min(9, count)) * 62
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            highlightFollowsCurrentItem: false
            model: root.m.shownRows
            QC.ScrollBar.vertical: QC.ScrollBar { policy: QC.ScrollBar.AsNeeded }
            delegate: ChequeLine {
                required property var modelData
                required property int index
                objectName: "chqLine" + index
                // The customer's account: rebuilt from a new preview, the row keeps the keyboard.
                readonly property string rowKey: modelData.key
                width: ListView.view.width
                spec: root.spec
                row: modelData
                onToggled: root.m.toggle(index)
            }
        }
        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: C.line }
        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 16; Layout.rightMargin: 16; Layout.topMargin: 12; Layout.bottomMargin: 12
            spacing: 12
            Text {
                Layout.fillWidth: true
                textFormat: Text.PlainText
                text: "إن كان الشيك أقل من المتوقع: تُسدَّد الأقساط بالترتيب ويبقى آخرها جزئياً. وإن كان أكثر: يُسجَّل الفرق على أول قسط قادم."
                color: C.ink2
                font: Font.plex(12, Font.Regular)
                wrapMode: Text.Wrap
            }
            Item { Layout.minimumWidth: 8 }
            Small { objectName: "chqCount"; text: root.m.countText }
            IconButton {
                objectName: "chqSave"
                kind: "primary"
                title: "حفظ الدفعة وتوزيعها"
                icon: "check"
                iconSize: 16
                enabled: root.m.canSave
                onClicked: root.m.save()
            }
        }
    }
}
