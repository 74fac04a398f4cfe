import Teravo.UI
import QtQuick
import QtQuick.Controls as QC
import Teravo.Pages
import Teravo.UI

// The shop sale rules page: the title with the summary, the page's messages, the explanation,
// and one row per shop with its switch, which shows the server's rule only.
Item {
    id: root

    required property var page
    readonly property var m: page

    objectName: "shopSettingsView"

    Flickable {
        id: scroller
        objectName: "shopSettingsScroll"
        anchors.fill: parent
        contentWidth: width
        contentHeight: body.implicitHeight + 40
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        QC.ScrollBar.vertical: QC.ScrollBar { policy: QC.ScrollBar.AlwaysOn; visible: size < 1 }

        Column {
            id: body
            x: 24
            y: 20
            width: Math.min(900, scroller.width - 48)
            spacing: 14

            Column {
                width: parent.width
                spacing: 4
                H1 { width: parent.width; text: "إعدادات المحلات" }
                Muted { objectName: "summary"; width: parent.width; wrapMode: Text.Wrap; textFormat: Text.PlainText; text: root.m.summary }
            }

            ErrorBanner { objectName: "shopSettingsError"; width: parent.width; inline: true; text: root.m.error }
            Toast { objectName: "shopSettingsToast"; width: parent.width; text: root.m.toast }

            Item {
                objectName: "statementInfo"
                width: parent.width
                implicitHeight: info.implicitHeight + 28
                Box { anchors.fill: parent; radius: 12; fill: C.blue50 }
                Row {
                    id: info
                    anchors { left: parent.left; right: parent.right; top: parent.top; margins: 14 }
                    spacing: 12
                    Icon { kind: "landmark"; size: 20; color: C.primary; stroke: 1.8 }
                    Column {
                        width: parent.width - 32
                        spacing: 4
                        Text {
                            width: parent.width
                            horizontalAlignment: Text.AlignLeft
                            text: "كشف الحساب البريدي مع طلب البيع"
                            color: C.primary
                            font: Font.plex(13.5, Font.Bold)
                            wrapMode: Text.Wrap
                        }
                        Text {
                            width: parent.width
                            horizontalAlignment: Text.AlignLeft
                            text: "يُرفق كشف الحساب البريدي للعميل لآخر 3 أشهر مع كل طلب بيع بالتقسيط، حتى للعملاء القدامى. المحل الملزم يستطيع حفظ الطلب كمسودة، لكنه لا يرسله للاعتماد حتى يرفق الكشف."
                            color: C.ink2
                            font: Font.plex(12.5, Font.Regular)
                            wrapMode: Text.Wrap
                        }
                    }
                }
            }

            Card {
                objectName: "shopRules"
                width: parent.width
                radius: 14
                Item {
                    width: parent.width
                    implicitHeight: root.m.isBusy && root.m.keys.length === 0 ? 16 + 48 : rulesColumn.implicitHeight
                    Spinner {
                        anchors.centerIn: parent
                        visible: root.m.isBusy && root.m.keys.length === 0
                        size: 16
                        color: C.primary
                    }
                    Column {
                        id: rulesColumn
                        width: parent.width
                        // One row per shop of the company: the server bounds the list.
                        Repeater {
                            model: root.m.keys
                            ShopRuleRow {
                                required property var modelData
                                width: rulesColumn.width
                                row: root.m.rowMap[modelData] ?? ({})
                                onEdited: (v) => root.m.save(modelData, v)
                            }
                        }
                    }
                }
            }
        }
    }
}
