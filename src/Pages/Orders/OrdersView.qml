import Teravo.UI
import QtQuick
import QtQuick.Layouts
import QtQuick.Controls as QC
import Teravo.UI

// The order approvals page: the status tabs, the error box, and one card per order (built as
// they scroll into view), or the empty state once a load ends with none.
Item {
    id: root

    required property var page

    ColumnLayout {
        anchors { fill: parent; leftMargin: 24; rightMargin: 24; topMargin: 20; bottomMargin: 20 }
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.bottomMargin: 16
            spacing: 12

            ColumnLayout {
                Layout.alignment: Qt.AlignBottom
                Layout.fillWidth: true
                spacing: 2
                H1 { objectName: "ordersTitle"; text: "الطلبات والاعتماد" }
                Muted {
                    Layout.fillWidth: true
                    size: 12.5
                    text: "اعتماد طلب البيع يُصدر الفاتورة وجدول الأقساط مباشرة · المسودات تُكمل ثم تُرسل للاعتماد"
                    elide: Text.ElideRight
                }
            }
            Segmented {
                objectName: "ordersFilter"
                Layout.alignment: Qt.AlignBottom
                items: [["Pending", "بانتظار الاعتماد"], ["Draft", "المسودات"], ["Approved", "المعتمدة"],
                        ["Rejected", "المرفوضة"], ["All", "الكل"]]
                selection: root.page.filter
                onEdited: (key) => root.page.filter = key
            }
        }

        ErrorBanner {
            objectName: "ordersError"
            visible: root.page.hasError
            Layout.bottomMargin: 12
            inline: true
            icon: ""
            text: root.page.error
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            Card {
                objectName: "ordersEmpty"
                visible: root.page.isEmpty
                width: parent.width
                implicitHeight: emptyColumn.implicitHeight + 80
                Column {
                    id: emptyColumn
                    anchors.centerIn: parent
                    spacing: 10
                    Icon { anchors.horizontalCenter: parent.horizontalCenter; kind: "inbox"; size: 34; color: C.muted; stroke: 1.8 }
                    H3 { anchors.horizontalCenter: parent.horizontalCenter; text: "لا توجد طلبات هنا" }
                }
            }

            ListView {
                id: list
                objectName: "ordersList"
                // A little room around the cards, so their shadows are not cut by the clip.
                anchors { fill: parent; leftMargin: -4; rightMargin: -4 }
                clip: true
                spacing: 10
                topMargin: 2
                bottomMargin: 4
                boundsBehavior: Flickable.StopAtBounds
                highlightFollowsCurrentItem: false
                // A card is a hundred items: the cards scrolled out are given the rows scrolled in
                // rather than made anew, and everything a card shows is bound to its row.
                reuseItems: true
                model: root.page.cardList
                QC.ScrollBar.vertical: QC.ScrollBar { policy: QC.ScrollBar.AlwaysOn; visible: size < 1 }

                delegate: Item {
                    id: slot
                    required property var card
                    required property int index
                    width: ListView.view.width
                    implicitHeight: cardItem.implicitHeight
                    height: implicitHeight
                    OrderCard {
                        id: cardItem
                        objectName: "orderCard" + slot.index
                        x: 4
                        width: parent.width - 8
                        m: root.page
                        o: slot.card
                        index: slot.index
                    }
                }
            }
        }
    }
}
