import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.Pages
import Teravo.UI

// The file's tab card: two tab strips over one key, and the content of the chosen tab. The
// content follows the key alone, so a key no strip offers still shows its content.
Card {
    id: root

    required property var m

    ColumnLayout {
        width: parent.width
        spacing: 0

        Item {
            Layout.fillWidth: true
            implicitHeight: bar.implicitHeight
            // The follow-up tabs go onto a second line when the card is too narrow for all.
            FlowRow {
                id: bar
                anchors { left: parent.left; right: parent.right; leftMargin: 14; rightMargin: 14 }
                spacing: 0
                TabStrip {
                    objectName: "accountTabs"
                    items: root.m.accountTabItems
                    tags: root.m.accountTags
                    selection: root.m.tab
                    onEdited: (key) => root.m.tab = key
                }
                Text {
                    padding: 12
                    text: "المتابعة"
                    color: Qt.rgba(C.muted.r, C.muted.g, C.muted.b, 0.5)
                    font: Font.plex(13, Font.Regular)
                }
                TabStrip {
                    objectName: "followUpTabs"
                    items: root.m.followUpTabItems
                    selection: root.m.tab
                    onEdited: (key) => root.m.tab = key
                }
            }
            Rectangle {
                anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
                height: 1
                color: C.line
            }
        }

        Loader {
            id: content
            objectName: "tabContent"
            Layout.fillWidth: true
            // As tall as the tab shown: a shorter tab after a taller one gives the room back.
            Layout.preferredHeight: content.item ? content.item.implicitHeight : 0
            sourceComponent: {
                switch (root.m.tab) {
                case "payments": return payments
                case "history": return history
                case "settle": return settle
                case "deductions": return deductions
                case "docs": return docs
                case "videos": return videos
                default: return schedule
                }
            }
        }
    }

    Component { id: schedule; ScheduleTab { m: root.m } }
    Component { id: payments; PaymentsTab { m: root.m } }
    Component { id: history; HistoryTab { m: root.m } }
    Component { id: settle; SettleTab { m: root.m } }
    Component { id: docs; CustomerDocsPanel { objectName: "docsPanel"; m: root.m.docsModel } }
    Component { id: deductions; CustomerDeductionsPanel { m: root.m.deductionsModel } }
    // Offered only when the file has a videos model.
    Component { id: videos; CustomerVideosPanel { objectName: "videosPanel"; m: root.m.videosModel } }
}
