import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.UI

// Section 2: a search with clickable results while no customer is chosen; then the chosen
// customer and, when the server reports one, the warning about the customer's last sale.
ColumnLayout {
    id: root

    required property var m
    readonly property var customer: m.customer

    spacing: 10

    function text(v) { return typeof v === "string" ? v : "" }

    SecHeader { number: 2; title: "العميل" }

    Field {
        id: customerSearch
        objectName: "customerSearch"
        Layout.fillWidth: true
        visible: !root.customer
        placeholder: "ابحث بالاسم أو الهاتف أو رقم الحساب"
        icon: "search"
        minHeight: 38
        size: 13
        fill: C.surface
        text: root.m.search.customerQuery
        onEdited: (t) => root.m.search.customerQuery = t
    }

    Stack {
        id: resultList
        Layout.fillWidth: true
        visible: !root.customer && root.m.search.customerResults.length > 0
        spacing: 6
        onVisibleChanged: if (visible) InView.show(resultList)
        onImplicitHeightChanged: if (visible) InView.show(resultList)
        // The search keeps six matches at most.
        Repeater {
            model: root.customer ? [] : root.m.search.customerResults
            QButton {
                id: resultButton
                required property var modelData
                required property int index
                objectName: "customerResult_" + index
                stretch: true
                kind: "normal"
                // Loading the chosen customer is the page's busy work: one at a time.
                enabled: !root.m.isBusy
                onClicked: root.m.pickCustomer(modelData)
                RowLayout {
                    width: resultList.width - resultButton.leadingPadding - resultButton.trailingPadding
                    spacing: 10
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 1
                        Text {
                            textFormat: Text.PlainText
                            objectName: "customerResultName"
                            Layout.fillWidth: true
                            text: root.text(resultButton.modelData.fullName)
                            color: C.ink
                            font: Font.plex(13, Font.DemiBold)
                            maximumLineCount: 1
                            elide: Text.ElideRight
                            horizontalAlignment: Text.AlignLeft
                        }
                        Small {
                            objectName: "customerResultMeta"
                            Layout.fillWidth: true
                            maximumLineCount: 1
                            elide: Text.ElideRight
                            horizontalAlignment: Text.AlignLeft
                            text: root.text(resultButton.modelData.metaLine)
                        }
                    }
                    StatusBadge {
                        status: root.text(resultButton.modelData.status)
                        text: root.text(resultButton.modelData.statusLabel).length > 0 ? resultButton.modelData.statusLabel : undefined
                        dot: true
                    }
                    Icon { kind: "chevron-left"; size: 16; color: C.muted; stroke: 1.8 }
                }
            }
        }
    }

    Item {
        objectName: "chosenCustomer"
        Layout.fillWidth: true
        visible: !!root.customer
        implicitHeight: chosenRow.implicitHeight + 24
        Box { anchors.fill: parent; fill: C.surface2; radius: 12; stroke: C.line; strokeWidth: 1 }
        RowLayout {
            id: chosenRow
            anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter
                      leftMargin: 14; rightMargin: 14 }
            spacing: 12
            Rectangle {
                implicitWidth: 38
                implicitHeight: 38
                radius: 19
                color: C.primary
                Text {
                    textFormat: Text.PlainText
                    anchors.centerIn: parent
                    text: root.m.customerInitials
                    color: "white"
                    font: Font.plex(13, Font.Bold)
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 1
                Text {
                    textFormat: Text.PlainText
                    objectName: "customerName"
                    Layout.fillWidth: true
                    text: root.customer ? root.text(root.customer.fullName) : ""
                    color: C.ink
                    font: Font.plex(14.5, Font.Bold)
                    elide: Text.ElideRight
                    horizontalAlignment: Text.AlignLeft
                }
                Text {
                    textFormat: Text.PlainText
                    objectName: "customerMeta"
                    Layout.fillWidth: true
                    // Right to left even when it begins with the Latin account number.
                    text: root.m.customerMeta
                    color: C.muted
                    font: Font.plex(12, Font.Regular)
                    maximumLineCount: 1
                    elide: Text.ElideRight
                    horizontalAlignment: Text.AlignLeft
                }
            }
            StatusBadge {
                visible: !!root.customer
                status: root.customer ? root.text(root.customer.status) : ""
                text: root.customer && root.text(root.customer.statusLabel).length > 0 ? root.customer.statusLabel : undefined
                dot: true
            }
            StatusBadge {
                visible: !!root.customer && root.text(root.customer.groupName).length > 0
                status: "blue"
                text: root.customer ? root.text(root.customer.groupName) : ""
            }
            TextButton {
                objectName: "changeCustomer"
                visible: root.m.submission.orderId.length === 0
                kind: "link"
                topPadding: 0; bottomPadding: 0; leadingPadding: 0; trailingPadding: 0
                text: "تغيير"
                textFont: Font.plex(13, Font.Bold)
                onClicked: {
                    if (root.m.submission.orderId.length !== 0)
                        return
                    // By the keyboard, it goes on in the search shown again for the next customer.
                    const keyed = activeFocus
                    root.m.clearCustomer()
                    if (keyed)
                        Qt.callLater(() => { if (customerSearch.visible) customerSearch.forceActiveFocus(Qt.TabFocusReason) })
                }
            }
        }
    }

    LastSaleWarning {
        objectName: "lastSaleWarning"
        Layout.fillWidth: true
        visible: !!root.customer && !!root.m.lastSale
        m: root.m
    }
}
