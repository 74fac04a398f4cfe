import Teravo.UI
import QtQuick
import QtQuick.Layouts
import QtQuick.Controls as QC
import Teravo.Pages
import Teravo.UI

// What goes back from the invoice: one row per line (made only as it comes into sight), then
// the reason and the note.
Card {
    id: root
    objectName: "returnLines"
    required property var m
    // At the smallest windows the figures and the titles keep their room and the names take
    // what is left, wrapping onto more lines: below their least the table scrolls sideways.
    // The bought column is as wide as its title on one line, which its figures never pass; the
    // room that takes comes out of the names' least, so the table still fits at 1180.
    readonly property real boughtWidth: Math.max(62, Col.widest(["اشتُري · رُدّ"], Font.plex(11.5, Font.SemiBold), 24))
    readonly property real nameLeast: Math.max(90, 120 - (boughtWidth - 62))
    readonly property string spec: width >= 760 ? "2.9*,0.75*>" + boughtWidth + ",0.75*,1.3*,140,1.1*"
                                                : "*>" + nameLeast + "," + boughtWidth + ",64,1.05*>124,110,1*>104"

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 18; Layout.rightMargin: 18; Layout.topMargin: 14; Layout.bottomMargin: 14
            spacing: 10
            H3 { textFormat: Text.PlainText; text: "ما يُرَدّ من هذه الفاتورة" }
            Small {
                Layout.fillWidth: true
                textFormat: Text.PlainText
                elide: Text.ElideRight
                text: "لا يمكن ردّ أكثر مما اشتُري منها ناقص ما رُدّ سابقاً"
            }
        }
        Divider1 { Layout.fillWidth: true }
        SideScroll {
            objectName: "returnLinesScroll"
            Layout.fillWidth: true
            Layout.fillHeight: true
            least: root.width >= 760 ? 0 : root.nameLeast + root.boughtWidth + 64 + 124 + 110 + 104

            ColumnLayout {
                anchors.fill: parent
                spacing: 0

                TableHead {
                    Layout.fillWidth: true
                    spec: root.spec
                    titles: ["الصنف", "اشتُري · رُدّ", "يمكن ردّه", "تكلفة القطعة", "كمية الرد", "قيمة الرد"]
                }
                Divider1 { Layout.fillWidth: true }
                ListView {
                    id: list
                    objectName: "returnLineList"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    clip: true
                    model: root.m.lineList
                    highlightFollowsCurrentItem: false
                    boundsBehavior: Flickable.StopAtBounds
                    reuseItems: false
                    QC.ScrollBar.vertical: QC.ScrollBar { policy: QC.ScrollBar.AsNeeded }
                    delegate: ReturnLineRow {
                        width: ListView.view.width
                        m: root.m
                        spec: root.spec
                    }
                }
            }
        }
        Divider1 { Layout.fillWidth: true }
        Cols {
            Layout.fillWidth: true
            Layout.leftMargin: 18; Layout.rightMargin: 18; Layout.topMargin: 12; Layout.bottomMargin: 14
            spec: "*,*"
            alignment: Qt.AlignTop
            ColumnLayout {
                id: reasonBox
                spacing: 0
                PLabel {
                    Layout.fillWidth: true
                    Layout.rightMargin: root.LayoutMirroring.enabled ? 0 : 8
                    Layout.leftMargin: root.LayoutMirroring.enabled ? 8 : 0
                    text: "سبب الرد"
                }
                SuggestField {
                    objectName: "reasonField"
                    Layout.fillWidth: true
                    Layout.rightMargin: root.LayoutMirroring.enabled ? 0 : 8
                    Layout.leftMargin: root.LayoutMirroring.enabled ? 8 : 0
                    text: root.m.reason
                    options: root.m.reasons
                    placeholder: "عيب في الصنع، تلف أثناء النقل…"
                    onEdited: (t) => root.m.reason = t
                }
            }
            ColumnLayout {
                id: noteBox
                spacing: 0
                PLabel {
                    Layout.fillWidth: true
                    Layout.leftMargin: root.LayoutMirroring.enabled ? 0 : 8
                    Layout.rightMargin: root.LayoutMirroring.enabled ? 8 : 0
                    text: "ملاحظة"
                }
                Field {
                    objectName: "noteField"
                    Layout.fillWidth: true
                    Layout.leftMargin: root.LayoutMirroring.enabled ? 0 : 8
                    Layout.rightMargin: root.LayoutMirroring.enabled ? 8 : 0
                    placeholder: "مثلاً: وصلت الخزانتان بباب مكسور، أُبلغ المورد هاتفياً"
                    text: root.m.note
                    minHeight: 40
                    size: 13
                    onEdited: (t) => root.m.note = t
                }
            }
        }
    }
}
