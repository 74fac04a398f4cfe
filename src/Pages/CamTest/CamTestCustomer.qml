import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.Pages
import Teravo.UI

// Step 4: where the clips are kept: a customer found by name or account number, and one of
// that customer's invoices; without a customer they stay in the test list only. Down moves
// from the search field into the hits, the arrows walk them and Return picks one.
Column {
    id: root

    required property CamTestScreen s

    spacing: 8

    function focusHit(index) {
        const hit = hits.itemAt(index)
        if (hit)
            hit.forceActiveFocus(Qt.TabFocusReason)
        else if (index < 0)
            search.forceActiveFocus(Qt.TabFocusReason)
    }

    CamTestHeading { title: "أين تُحفظ المقاطع"; hint: "دون عميل تبقى في قائمة التجربة هنا فقط" }

    Field {
        id: search
        objectName: "customerSearch"
        visible: !root.s.hasCustomer
        width: root.width
        icon: "search"
        placeholder: "ابحث عن العميل بالاسم أو رقم الحساب"
        text: root.s.customerQuery
        onEdited: (t) => root.s.setCustomerQuery(t)
        Keys.onDownPressed: root.focusHit(0)
    }

    // The hits open under the field, at the foot of the scrolling steps: they bring themselves
    // into view above the start bar rather than opening behind it.
    Column {
        id: hitList
        objectName: "customerHits"
        width: root.width
        spacing: 8
        visible: hits.count > 0
        onVisibleChanged: if (visible) InView.show(hitList)
        onImplicitHeightChanged: if (visible) InView.show(hitList)

        Repeater {
            id: hits
            // The search asks for six customers at most.
            model: root.s.hasCustomer ? [] : root.s.customerResults
            delegate: Item {
                id: hit
                required property var modelData
                required property int index

                objectName: "customerHit" + index
                width: root.width
                implicitHeight: hitRow.implicitHeight + 14
                activeFocusOnTab: true

                Keys.onPressed: (event) => {
                    if (event.modifiers & (Qt.ControlModifier | Qt.AltModifier))
                        return
                    if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                        event.accepted = true
                        root.s.pickCustomer(hit.index)
                    } else if (event.key === Qt.Key_Down || event.key === Qt.Key_Up) {
                        event.accepted = true
                        root.focusHit(hit.index + (event.key === Qt.Key_Down ? 1 : -1))
                    }
                }

                Box {
                    anchors.fill: parent
                    radius: 9
                    fill: C.surface
                    stroke: C.line
                    strokeWidth: 1
                }
                Row {
                    id: hitRow
                    anchors { left: parent.left; leftMargin: 12; right: parent.right; rightMargin: 12; verticalCenter: parent.verticalCenter }
                    spacing: 8
                    Text {
                        objectName: "hitName"
                        anchors.verticalCenter: parent.verticalCenter
                        textFormat: Text.PlainText
                        text: hit.modelData.name
                        color: C.ink
                        font: Font.plex(13, Font.SemiBold)
                    }
                    Small {
                        objectName: "hitAccount"
                        anchors.verticalCenter: parent.verticalCenter
                        text: hit.modelData.accountNo
                    }
                }
                FocusRing { cornerRadius: 9 }
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: root.s.pickCustomer(hit.index)
                }
            }
        }
    }

    RowLayout {
        objectName: "chosenCustomer"
        visible: root.s.hasCustomer
        width: root.width
        spacing: 10

        // The card keeps room for the name on its line while the drop-down still shows the
        // invoice's number whole; past that the drop-down shortens its description, and in a
        // narrower step the name gives way before the number.
        Item {
            id: card
            objectName: "customerCard"
            readonly property real whole: 24 + 36 + 10 + Math.ceil(nameLine.advanceWidth) + 1 + 10 + clear.implicitWidth
            Layout.fillWidth: true
            Layout.minimumWidth: Math.min(whole, Math.max(0, root.width - 10 - invoice.keep))
            Layout.preferredWidth: 0
            implicitHeight: cardRow.implicitHeight + 16
            TextMetrics { id: nameLine; font: customerName.font; text: customerName.text }

            Box {
                anchors.fill: parent
                radius: 12
                fill: C.blue50
                stroke: C.primary
                strokeWidth: 1
            }
            RowLayout {
                id: cardRow
                anchors { left: parent.left; leftMargin: 12; right: parent.right; rightMargin: 12; verticalCenter: parent.verticalCenter }
                spacing: 10
                Box {
                    implicitWidth: 36; implicitHeight: 36
                    radius: 9
                    fill: C.primary
                    Text {
                        objectName: "customerInitials"
                        anchors.centerIn: parent
                        textFormat: Text.PlainText
                        text: root.s.customerInitials
                        color: "white"
                        font: Font.plex(13, Font.Bold)
                    }
                }
                Column {
                    Layout.fillWidth: true
                    Layout.minimumWidth: 0
                    Layout.preferredWidth: 0
                    spacing: 1
                    Text {
                        id: customerName
                        objectName: "customerName"
                        width: parent.width
                        horizontalAlignment: Text.AlignLeft
                        textFormat: Text.PlainText
                        text: root.s.customerName
                        color: C.ink
                        font: Font.plex(13.5, Font.Bold)
                        elide: Text.ElideRight
                    }
                    Small {
                        objectName: "customerLine"
                        width: parent.width
                        text: root.s.customerLine
                        wrapMode: Text.Wrap
                    }
                }
                QButton {
                    id: clear
                    objectName: "clearCustomer"
                    kind: "link"
                    topPadding: 4; bottomPadding: 4; leadingPadding: 4; trailingPadding: 4
                    onClicked: root.s.clearCustomer()
                    Icon { kind: "x"; size: 15; color: C.muted; stroke: 1.8 }
                }
            }
        }
        Combo {
            id: invoice
            objectName: "invoiceCombo"
            // "فاتورة <number>", the part before the description, with the ellipsis that ends a
            // shortened label; and the control's padding, gap and chevron.
            readonly property real keep: Math.max(170, Math.ceil(invoiceHead.advanceWidth) + 63)
            TextMetrics {
                id: invoiceHead
                font: Font.plex(13, Font.Regular)
                text: invoice.chosen.split(" · ")[0] + "…"
            }
            Layout.maximumWidth: Math.max(keep, root.width - 10 - card.Layout.minimumWidth)
            minWidth: 170
            options: root.s.invoiceOptions
            selection: root.s.invoiceId
            onEdited: (v) => root.s.setInvoiceId(v)
        }
    }
}
