import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.Pages
import Teravo.UI

// The purchases page: header with the three ways to create, the banners, the four summary
// cards (not on the suppliers tab), the tabs and the body of the open tab. Every text comes
// from the page model; every control writes the model.
Item {
    id: view
    objectName: "purchasesView"

    required property var page
    readonly property var m: page

    ColumnLayout {
        anchors { fill: parent; leftMargin: 24; rightMargin: 24; topMargin: 18; bottomMargin: 20 }
        spacing: 0

        // Header
        RowLayout {
            Layout.fillWidth: true
            Layout.bottomMargin: 14
            spacing: 12

            ColumnLayout {
                Layout.alignment: Qt.AlignBottom
                Layout.fillWidth: true
                Layout.minimumWidth: 0
                spacing: 4
                Row {
                    spacing: 6
                    Muted { anchors.verticalCenter: parent.verticalCenter; size: 12; text: "المخزون" }
                    Icon { anchors.verticalCenter: parent.verticalCenter; kind: "chevron-left"; size: 12; color: C.muted; stroke: 1.8 }
                    Muted { anchors.verticalCenter: parent.verticalCenter; size: 12; text: "المشتريات والموردون" }
                }
                H1 { objectName: "purchasesTitle"; Layout.fillWidth: true; text: view.m.title }
            }
            Row {
                Layout.alignment: Qt.AlignBottom
                spacing: 8
                IconButton {
                    objectName: "newSupplier"
                    title: "مورد جديد"; icon: "user-plus"; iconSize: 16
                    onClicked: view.m.newSupplier()
                }
                IconButton {
                    objectName: "newReturn"
                    title: "مردود مشتريات"; icon: "rotate-ccw"; iconSize: 16
                    onClicked: view.m.newReturn()
                }
                IconButton {
                    objectName: "newPurchase"
                    kind: "primary"
                    title: "فاتورة شراء"; icon: "plus"; iconSize: 16
                    onClicked: view.m.newInvoice()
                }
            }
        }

        PBanners {
            Layout.fillWidth: true
            toast: view.m.toast
            error: view.m.error
        }

        // Summary cards: four of equal width, 14 apart.
        Row {
            id: cards
            objectName: "summaryCards"
            visible: view.m.tab !== "suppliers"
            Layout.fillWidth: true
            Layout.bottomMargin: visible ? 14 : 0
            Layout.preferredHeight: visible ? implicitHeight : 0
            spacing: 14
            readonly property real each: (width - 3 * spacing) / 4
            readonly property real tall: Math.max(stat0.implicitHeight, stat1.implicitHeight, stat2.implicitHeight, drafts.implicitHeight)

            PurchasesStat { id: stat0; objectName: "stat0"; width: cards.each; height: cards.tall; card: view.m.cards[0] }
            PurchasesStat { id: stat1; objectName: "stat1"; width: cards.each; height: cards.tall; card: view.m.cards[1] }
            PurchasesStat { id: stat2; objectName: "stat2"; width: cards.each; height: cards.tall; card: view.m.cards[2] }
            Item {
                id: drafts
                objectName: "draftsCard"
                width: cards.each
                height: cards.tall
                implicitHeight: draftsText.implicitHeight + 30
                Box { anchors.fill: parent; radius: 14; fill: Color.hex("#FFFBF0"); stroke: Color.hex("#F2DFAE"); strokeWidth: 1 }
                Column {
                    id: draftsText
                    anchors { left: parent.left; right: parent.right; top: parent.top; leftMargin: 18; rightMargin: 18; topMargin: 15 }
                    spacing: 5
                    Muted { width: parent.width; size: 12.5; text: "مسودات لم تُستلم"; elide: Text.ElideRight }
                    Text {
                        objectName: "draftsValue"
                        width: parent.width
                        textFormat: Text.PlainText
                        text: view.m.draftsCard.value
                        color: C.part
                        font: Font.plex(22, Font.Bold)
                        horizontalAlignment: Text.AlignLeft
                    }
                    Text {
                        objectName: "draftsSub"
                        width: parent.width
                        textFormat: Text.PlainText
                        text: view.m.draftsCard.sub
                        color: C.muted
                        font: Font.plex(11.5, Font.Regular)
                        maximumLineCount: 1
                        elide: Text.ElideRight
                        horizontalAlignment: Text.AlignLeft
                    }
                }
                KeyTap {
                    anchors.fill: parent
                    onActivated: view.m.tab = "drafts"
                }
            }
        }

        // Tabs, on a rule that spans the page.
        Item {
            Layout.fillWidth: true
            Layout.bottomMargin: 14
            implicitHeight: tabs.implicitHeight
            Divider1 { anchors { left: parent.left; right: parent.right; bottom: parent.bottom } color: C.line }
            PTabs {
                id: tabs
                objectName: "purchaseTabs"
                selection: view.m.tab
                items: view.m.tabItems
                size: 14
                onEdited: (k) => view.m.tab = k
            }
        }

        // The open tab's body.
        Card {
            objectName: "tabBody"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Loader {
                anchors.fill: parent
                sourceComponent: view.m.tab === "returns" ? returnsBody
                               : view.m.tab === "suppliers" ? suppliersBody : rowsBody
            }
        }
    }

    Component { id: rowsBody; PurchasesRowsCard { m: view.m } }
    Component { id: returnsBody; PurchasesReturnsCard { m: view.m } }
    Component { id: suppliersBody; PurchasesSuppliersCard { m: view.m } }

    // The form keeps the model it was opened with while it goes: the model's field clears
    // before its loader has ended the form.
    readonly property var supplierFormNow: m ? m.supplierForm : null
    property var supplierFormHeld: null
    onSupplierFormNowChanged: if (supplierFormNow) supplierFormHeld = supplierFormNow
    Loader {
        anchors.fill: parent
        active: view.supplierFormNow !== null && view.supplierFormHeld === view.supplierFormNow
        sourceComponent: SupplierFormView { f: view.supplierFormHeld }
    }
}
