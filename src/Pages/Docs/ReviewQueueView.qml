import Teravo.UI
import QtQuick
import QtQuick.Controls as QC
import QtQuick.Layouts
import Teravo.Pages
import Teravo.UI

// The management's queue of new customer files: who, the review state, the documents present
// and what the smart reading found. A row opens the file on its documents tab.
Item {
    id: root

    required property var page
    readonly property var m: page
    // The customer keeps room for its meta line whole on one line (the avatar, the gap and the
    // cell's insets beside it); the other columns give way. Never past nearly half the table: a
    // server's long shop or name then gives way itself rather than push the status, the
    // documents, the reading and "مراجعة" out of the card.
    readonly property string spec: "2.4*>" + Math.min(Col.widestOf(m.rows, "meta", "", Font.plex(11.5, Font.Regular), 36 + 10 + 24 + 2),
                                                      Math.round((width - 48) * 0.45))
                                   + ",1.2*,1.4*,1.8*,104"

    ColumnLayout {
        anchors { fill: parent; leftMargin: 24; rightMargin: 24; topMargin: 20; bottomMargin: 20 }
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.bottomMargin: 16
            ColumnLayout {
                Layout.alignment: Qt.AlignBottom
                spacing: 2
                H1 { text: "مراجعة ملفات العملاء" }
                Muted {
                    objectName: "queueSummary"
                    size: 12.5
                    // A summary may begin with a number: the mark keeps it right to left.
                    text: root.m.summary
                }
            }
            Item { Layout.fillWidth: true }
            RowLayout {
                Layout.alignment: Qt.AlignBottom
                spacing: 10
                Check {
                    objectName: "queueShowAll"
                    title: "إظهار المرفوضة أيضاً"
                    on: root.m.showAll
                    onEdited: (v) => root.m.showAll = v
                }
                IconButton {
                    objectName: "queueRefresh"
                    icon: "refresh-cw"
                    iconSize: 14
                    title: "تحديث"
                    onClicked: root.m.load()
                }
            }
        }

        ErrorBanner {
            objectName: "queueError"
            Layout.fillWidth: true
            Layout.bottomMargin: root.m.hasError ? 12 : 0
            inline: true
            text: root.m.error
        }

        Card {
            Layout.fillWidth: true
            Layout.fillHeight: true
            ColumnLayout {
                anchors.fill: parent
                spacing: 0
                clip: true

                TableHead {
                    Layout.fillWidth: true
                    spec: root.spec
                    titles: ["العميل", "الحالة", "الوثائق", "القراءة الذكية", ""]
                }

                ColumnLayout {
                    objectName: "queueEmpty"
                    visible: root.m.showEmpty
                    Layout.fillWidth: true
                    Layout.topMargin: 60
                    Layout.bottomMargin: 60
                    spacing: 8
                    Rectangle {
                        Layout.alignment: Qt.AlignHCenter
                        implicitWidth: 56; implicitHeight: 56; radius: 28
                        color: C.okBg
                        Icon { anchors.centerIn: parent; kind: "check-check"; size: 26; color: C.ok; stroke: 1.8 }
                    }
                    Text {
                        Layout.alignment: Qt.AlignHCenter
                        text: "لا ملفات تنتظر المراجعة"
                        color: C.ink
                        font: Font.plex(13, Font.Bold)
                    }
                    Muted {
                        Layout.alignment: Qt.AlignHCenter
                        size: 12.5
                        text: "تظهر هنا ملفات العملاء الجديدة التي يفتحها موظفو المحلات."
                    }
                }
                Item { visible: root.m.showEmpty; Layout.fillHeight: true }

                ListView {
                    id: list
                    objectName: "queueList"
                    visible: !root.m.showEmpty
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    clip: true
                    boundsBehavior: Flickable.StopAtBounds
                    highlightFollowsCurrentItem: false
                    model: root.m.rows
                    QC.ScrollBar.vertical: QC.ScrollBar { policy: QC.ScrollBar.AlwaysOn; visible: size < 1 }
                    delegate: QueueRow {
                        required property var modelData
                        required property int index
                        objectName: "queueRow" + index
                        width: ListView.view.width
                        spec: root.spec
                        row: modelData
                        onOpen: root.m.open(modelData.id)
                    }
                }

                // A thin running bar while a load runs; the rows above stay.
                BusyLine {
                    objectName: "queueBusy"
                    Layout.fillWidth: true
                    running: root.m.isBusy
                }
            }
        }
    }
}
