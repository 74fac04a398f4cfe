import Teravo.UI
import QtQuick
import QtQuick.Layouts
import QtQuick.Controls as QC
import Teravo.UI

// The after-sale page: the header with the button that opens the request form, the success and
// error strips, the form while it is open, and the list card with the status tabs and one row
// per request.
Item {
    id: root

    required property var page

    ColumnLayout {
        anchors { fill: parent; leftMargin: 24; rightMargin: 24; topMargin: 20; bottomMargin: 20 }
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.bottomMargin: 14
            spacing: 12

            ColumnLayout {
                Layout.alignment: Qt.AlignBottom
                Layout.fillWidth: true
                spacing: 0
                Row {
                    spacing: 6
                    QButton {
                        objectName: "afterSaleBack"
                        visible: root.page.canGoBack
                        anchors.verticalCenter: parent.verticalCenter
                        kind: "link"
                        topPadding: 0; bottomPadding: 0; leadingPadding: 0; trailingPadding: 0
                        spacing: 4
                        onClicked: root.page.back()
                        Icon { anchors.verticalCenter: parent.verticalCenter; kind: "chevron-right"; size: 13; color: C.muted; stroke: 1.8 }
                        Small { anchors.verticalCenter: parent.verticalCenter; text: "رجوع" }
                    }
                    Small { anchors.verticalCenter: parent.verticalCenter; text: "المبيعات ‹ ما بعد البيع" }
                }
                H1 { objectName: "afterSaleTitle"; text: "ما بعد البيع" }
                Muted {
                    Layout.fillWidth: true
                    size: 12.5
                    wrapMode: Text.WordWrap
                    text: "التخفيض والأتعاب والإعدام وإعادة الجدولة والمردود: يطلبها الموظف بسبب، ولا تُطبَّق إلا باعتماد المدير المالي، وتولّد قيودها آلياً."
                }
            }
            IconButton {
                objectName: "afterSaleNew"
                Layout.alignment: Qt.AlignBottom
                kind: "primary"
                title: "طلب عملية"
                icon: "plus"
                iconSize: 16
                onClicked: root.page.creating = true
            }
        }

        Toast {
            id: toast
            objectName: "afterSaleToast"
            Layout.fillWidth: true
            Layout.bottomMargin: shown ? 12 : 0
            text: root.page.toast
        }
        ErrorBanner {
            id: banner
            objectName: "afterSaleError"
            Layout.fillWidth: true
            Layout.bottomMargin: shown ? 12 : 0
            inline: true
            text: root.page.error
        }

        // Opened, the form takes the keyboard; Escape closes it.
        FormScope {
            objectName: "afterSaleForm"
            visible: root.page.creating
            Layout.fillWidth: true
            Layout.bottomMargin: 14
            implicitHeight: requestForm.implicitHeight
            onCancel: root.page.creating = false
            RequestForm {
                id: requestForm
                width: parent.width
                m: root.page
            }
        }

        Card {
            objectName: "afterSaleList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.minimumHeight: 160

            ColumnLayout {
                anchors.fill: parent
                spacing: 0

                RowLayout {
                    Layout.fillWidth: true
                    Layout.leftMargin: 14; Layout.rightMargin: 14; Layout.topMargin: 12; Layout.bottomMargin: 12
                    spacing: 0
                    Segmented {
                        objectName: "afterSaleFilter"
                        items: [["Pending", "بانتظار الاعتماد"], ["Approved", "المعتمدة"], ["Rejected", "المرفوضة"], ["All", "الكل"]]
                        selection: root.page.filter
                        onEdited: (key) => root.page.filter = key
                    }
                    Row {
                        objectName: "afterSaleCounts"
                        Layout.leftMargin: 12; Layout.rightMargin: 12
                        Text {
                            textFormat: Text.PlainText
                            objectName: "afterSalePending"
                            text: root.page.pendingCount
                            color: C.muted
                            font: Font.plex(11.5, Font.Bold)
                        }
                        Text {
                            textFormat: Text.PlainText
                            text: " طلباً بانتظار الاعتماد · "
                            color: C.muted
                            font: Font.plex(11.5, Font.Regular)
                        }
                        Text {
                            textFormat: Text.PlainText
                            objectName: "afterSalePendingAmount"
                            text: root.page.pendingAmount
                            color: C.muted
                            font: Font.plex(11.5, Font.Regular)
                        }
                    }
                    Item { Layout.fillWidth: true }
                }

                Item {
                    Layout.fillWidth: true
                    Layout.fillHeight: true

                    Column {
                        objectName: "afterSaleEmpty"
                        visible: root.page.isEmpty
                        anchors { horizontalCenter: parent.horizontalCenter; top: parent.top; topMargin: 40 }
                        spacing: 8
                        Icon { anchors.horizontalCenter: parent.horizontalCenter; kind: "inbox"; size: 34; color: C.muted; stroke: 1.8 }
                        H3 { anchors.horizontalCenter: parent.horizontalCenter; text: "لا توجد عمليات هنا" }
                    }

                    ListView {
                        objectName: "afterSaleRows"
                        anchors.fill: parent
                        anchors.bottomMargin: 6
                        clip: true
                        boundsBehavior: Flickable.StopAtBounds
                        highlightFollowsCurrentItem: false
                        model: root.page.rows
                        QC.ScrollBar.vertical: QC.ScrollBar { policy: QC.ScrollBar.AlwaysOn; visible: size < 1 }
                        delegate: RequestRow {
                            required property var modelData
                            required property int index
                            objectName: "requestRow" + index
                            width: ListView.view.width
                            m: root.page
                            r: modelData
                            row: index
                        }
                    }
                }
            }
        }
    }
}
