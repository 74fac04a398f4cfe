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
                    implicitHeight: root.m.isBusy && root.m.rows.length === 0 ? 16 + 48 : rulesColumn.implicitHeight
                Spinner {
                    anchors.centerIn: parent
                    visible: root.m.isBusy && root.m.rows.length === 0
                    size: 16
                    color: C.primary
                }
                Column {
                    id: rulesColumn
                    width: parent.width
                    // One row per shop of the company: the server bounds the list.
                    Repeater {
                        model: root.m.rows
                        Item {
                            id: row
                            required property var modelData
                            objectName: "ruleRow"
                            width: rulesColumn.width
                            implicitHeight: Math.max(texts.implicitHeight, 38) + 28

                            Row {
                                anchors { left: parent.left; leftMargin: 16; right: switches.left; rightMargin: 12; verticalCenter: parent.verticalCenter }
                                spacing: 12
                                Box {
                                    width: 38; height: 38
                                    radius: 10
                                    fill: C.blue100
                                    Icon { anchors.centerIn: parent; kind: "store"; size: 18; color: C.primary; stroke: 1.8 }
                                }
                                Column {
                                    id: texts
                                    width: parent.width - 50
                                    anchors.verticalCenter: parent.verticalCenter
                                    spacing: 2
                                    Text {
                                        width: parent.width
                                        horizontalAlignment: Text.AlignLeft
                                        textFormat: Text.PlainText
                                        text: row.modelData.name
                                        color: C.ink
                                        font: Font.plex(13.5, Font.Bold)
                                        wrapMode: Text.Wrap
                                    }
                                    Small { width: parent.width; textFormat: Text.PlainText; text: row.modelData.meta; wrapMode: Text.Wrap }
                                    Text {
                                        objectName: "ruleLine"
                                        width: parent.width
                                        horizontalAlignment: Text.AlignLeft
                                        textFormat: Text.PlainText
                                        text: row.modelData.rule
                                        color: C.ink2
                                        font: Font.plex(12, Font.Regular)
                                        wrapMode: Text.Wrap
                                    }
                                }
                            }
                            Row {
                                id: switches
                                anchors { right: parent.right; rightMargin: 16; verticalCenter: parent.verticalCenter }
                                spacing: 10
                                Small { anchors.verticalCenter: parent.verticalCenter; text: "السماح دون كشف" }
                                Toggle {
                                    objectName: "ruleSwitch"
                                    anchors.verticalCenter: parent.verticalCenter
                                    on: row.modelData.allow
                                    enabled: !row.modelData.saving
                                    opacity: enabled ? 1 : 0.5
                                    onEdited: (v) => root.m.save(row.modelData.key, v)
                                }
                            }
                            Divider1 { anchors { left: parent.left; right: parent.right; bottom: parent.bottom } color: C.line2 }
                        }
                    }
                }
                }
            }
        }
    }
}
