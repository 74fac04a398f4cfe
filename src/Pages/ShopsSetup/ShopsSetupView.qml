import Teravo.UI
import QtQuick
import QtQuick.Layouts
import QtQuick.Controls as QC
import Teravo.Pages
import Teravo.UI

// The shops set-up page: the header with the way into test mode, the page's messages, then the
// list of shops and warehouses (280 wide) beside the detail of the chosen one with its tabs.
Item {
    id: root

    required property var page

    objectName: "shopsSetupView"

    Item {
        id: frame
        anchors { fill: parent; leftMargin: 24; rightMargin: 24; topMargin: 20; bottomMargin: 20 }

        Column {
            id: top
            width: frame.width

            Item {
                objectName: "shopsHeader"
                width: parent.width
                implicitHeight: Math.max(titles.implicitHeight, testMode.implicitHeight) + 14
                Column {
                    id: titles
                    anchors { left: parent.left; right: testMode.left; rightMargin: 12; bottom: parent.bottom; bottomMargin: 14 }
                    spacing: 2
                    Small { width: parent.width; text: "الإعدادات ‹ المحلات والكاميرات" }
                    H1 { width: parent.width; text: "المحلات والكاميرات" }
                    Muted { text: "موقع كل محل ومخزن ونطاقه، وجهاز تسجيل الكاميرات، وإعدادات الجرد"; width: parent.width; wrapMode: Text.Wrap }
                }
                SoftGoldButton {
                    id: testMode
                    objectName: "testModeButton"
                    anchors { right: parent.right; bottom: parent.bottom; bottomMargin: 14 }
                    title: "وضع التجربة"
                    icon: "flask-conical"
                    help: "تجربة سحب المقاطع من جهاز التسجيل دون انتظار عملية بيع"
                    onClicked: root.page.openTestMode()
                }
            }

            // The page's messages: nothing, and no gap, while neither is set.
            Column {
                width: parent.width
                spacing: 8
                ErrorBanner { objectName: "shopsError"; width: parent.width; inline: true; text: root.page.error }
                Toast { objectName: "shopsToast"; width: parent.width; text: root.page.toast }
            }
            Item { width: 1; height: root.page.error.length > 0 || root.page.toast.length > 0 ? 10 : 0 }
        }

        Cols {
            anchors { left: parent.left; right: parent.right; top: top.bottom; bottom: parent.bottom }
            spec: "280,*"
            alignment: Qt.AlignTop

            Margin {
                trailingMargin: 14
                Card {
                    objectName: "shopsList"
                    anchors.fill: parent
                    radius: 14
                    Flickable {
                        id: listScroll
                        anchors.fill: parent
                        contentWidth: width
                        contentHeight: listColumn.implicitHeight + 24
                        boundsBehavior: Flickable.StopAtBounds
                        clip: true
                        QC.ScrollBar.vertical: QC.ScrollBar { visible: listScroll.contentHeight > listScroll.height }
                        Column {
                            id: listColumn
                            x: 10; y: 12
                            width: listScroll.width - 20
                            spacing: 4
                            Small { text: "المحلات"; leftPadding: 6; rightPadding: 6 }
                            // One row per shop of the company: the server bounds the list.
                            Repeater {
                                model: root.page.shopRows
                                ShopsListRow {
                                    required property var modelData
                                    width: listColumn.width
                                    row: modelData
                                    icon: "store"
                                    selected: root.page.selection === modelData.key
                                    onPicked: root.page.selection = modelData.key
                                }
                            }
                            Item { width: 1; height: 10; visible: root.page.warehouseRows.length > 0 }
                            Small { text: "المخازن"; leftPadding: 6; rightPadding: 6; visible: root.page.warehouseRows.length > 0 }
                            Repeater {
                                model: root.page.warehouseRows
                                ShopsListRow {
                                    required property var modelData
                                    width: listColumn.width
                                    row: modelData
                                    icon: "warehouse"
                                    selected: root.page.selection === modelData.key
                                    onPicked: root.page.selection = modelData.key
                                }
                            }
                            Spinner {
                                anchors.horizontalCenter: parent.horizontalCenter
                                visible: root.page.isBusy && root.page.shopRows.length === 0
                                size: 16
                            }
                        }
                    }
                }
            }

            Card {
                objectName: "shopDetail"
                radius: 14
                Item {
                    anchors.fill: parent
                    visible: root.page.detail.kind !== undefined

                    Column {
                        id: detailHead
                        anchors { left: parent.left; right: parent.right; top: parent.top; leftMargin: 20; rightMargin: 20; topMargin: 16 }
                        spacing: 6
                        // Each part keeps within the card: a long name or line gives way (elides).
                        Flow {
                            id: headFlow
                            width: parent.width
                            spacing: 10
                            Text {
                                objectName: "detailTitle"
                                width: Math.min(implicitWidth, headFlow.width)
                                textFormat: Text.PlainText
                                text: root.page.detail.title ?? ""
                                color: C.ink
                                font: Font.plex(18, Font.Bold)
                                elide: Text.ElideRight
                                maximumLineCount: 1
                            }
                            StatusBadge {
                                objectName: "detailBadge"
                                anchors.verticalCenter: undefined
                                status: root.page.detail.badge ?? ""
                                text: root.page.detail.badgeText ?? ""
                                dot: true
                                maximumWidth: headFlow.width
                            }
                            Muted {
                                objectName: "detailLine"
                                // The shop's place, staff and code: a line of names that may give way.
                                property bool figure: false
                                visible: root.page.detail.kind === "shop"
                                width: Math.min(implicitWidth, headFlow.width)
                                text: root.page.detail.line ?? ""
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                maximumLineCount: 1
                            }
                        }
                        TabStrip {
                            objectName: "shopTabs"
                            visible: root.page.detail.kind === "shop"
                            selection: root.page.tab
                            items: [["location", "الموقع والحضور"], ["cameras", "الكاميرات"], ["counts", "الجرد"]]
                            onEdited: (key) => root.page.tab = key
                        }
                        Item { width: 1; height: 4 }
                    }
                    Divider1 { id: headLine; anchors { left: parent.left; right: parent.right; top: detailHead.bottom } color: C.line }

                    Flickable {
                        id: tabScroll
                        objectName: "tabScroll"
                        anchors { left: parent.left; right: parent.right; top: headLine.bottom; bottom: parent.bottom }
                        contentWidth: width
                        contentHeight: tabContent.height + 40
                        boundsBehavior: Flickable.StopAtBounds
                        clip: true
                        QC.ScrollBar.vertical: QC.ScrollBar { policy: QC.ScrollBar.AlwaysOn; visible: tabScroll.contentHeight > tabScroll.height }
                        Item {
                            id: tabContent
                            x: 20; y: 20
                            width: tabScroll.width - 40
                            readonly property string shown: root.page.detail.kind === "warehouse" ? "warehouse"
                                                            : ["cameras", "counts"].indexOf(root.page.tab) >= 0 ? root.page.tab : "location"
                            height: shown === "warehouse" ? warehouseTab.implicitHeight
                                  : shown === "cameras" ? camerasTab.implicitHeight
                                  : shown === "counts" ? countsTab.implicitHeight : locationTab.implicitHeight
                            ShopsWarehouseTab {
                                id: warehouseTab
                                width: parent.width
                                visible: root.page.detail.kind !== undefined && tabContent.shown === "warehouse"
                                m: root.page
                            }
                            ShopsCamerasTab {
                                id: camerasTab
                                width: parent.width
                                visible: root.page.detail.kind === "shop" && tabContent.shown === "cameras"
                                m: root.page
                            }
                            ShopsCountsTab {
                                id: countsTab
                                width: Math.min(640, parent.width)
                                visible: root.page.detail.kind === "shop" && tabContent.shown === "counts"
                                m: root.page
                            }
                            ShopsLocationTab {
                                id: locationTab
                                width: parent.width
                                visible: root.page.detail.kind === "shop" && tabContent.shown === "location"
                                m: root.page
                            }
                        }
                    }
                }
            }
        }
    }

    // The map picker over the page while the page holds one.
    MapPickerHost {
        anchors.fill: parent
        picker: root.page.picker
    }
}
