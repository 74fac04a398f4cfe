import Teravo.UI
import QtQuick
import QtQuick.Layouts
import QtQuick.Controls as QC
import Teravo.Pages
import Teravo.UI

// The purchase invoice editor: the shown draft's header, the strip of open drafts, the page's
// strips, the closing question, and the draft's body; the new-item and supplier forms lie over
// the whole page while open. Everything shown comes from the model and its drafts.
Item {
    id: view
    objectName: "purchaseInvoiceView"

    required property var page
    readonly property var m: page
    readonly property var d: m ? m.current : null

    // Every key of the window reaches the editor's handler first, with the key's place on the
    // keyboard, so Ctrl+S, T and N work under the Arabic layout too.
    KeyMonitor {
        objectName: "purchaseKeys"
        active: view.visible
        handle: (key, modifiers, scan) => view.m ? view.m.handleKey(key, modifiers, scan) : false
    }

    function focusItem() {
        if (body.item)
            body.item.focusItemSearch()
    }
    function focusSupplier() {
        if (body.item)
            body.item.focusSupplier()
    }

    // The item field takes the focus when a draft's body first shows, and whenever the model
    // asks; never on a timer, which would snatch it back from wherever the user has gone since.
    readonly property int focusAsk: m ? m.focusItemSearch : 0
    onFocusAskChanged: Qt.callLater(view.focusItem)
    readonly property bool supplierOpen: m ? m.supplierOpen : false
    onSupplierOpenChanged: if (supplierOpen) Qt.callLater(view.focusSupplier)

    ColumnLayout {
        anchors { fill: parent; leftMargin: 24; rightMargin: 24; topMargin: 18; bottomMargin: 20 }
        spacing: 0

        InvoiceHeader {
            visible: view.d !== null
            Layout.fillWidth: true
            Layout.bottomMargin: 12
            m: view.m
            d: view.d
        }

        Item {
            objectName: "tabStrip"
            Layout.fillWidth: true
            Layout.bottomMargin: 14
            implicitHeight: strip.implicitHeight
            clip: true
            Row {
                id: strip
                x: view.LayoutMirroring.enabled ? parent.width - width - 2 : 2
                spacing: 6
                readonly property real room: parent.width - 4 - newButton.width - 6 * view.m.tabs.length
                Repeater {   // bounded by what one user opens; tabs shrink rather than scroll
                    model: view.m ? view.m.tabs : []
                    delegate: DraftTab {
                        required property var modelData
                        anchors.bottom: parent.bottom
                        d: modelData
                        on: modelData === view.d
                        maxWidth: Math.min(250, Math.max(90, strip.room / Math.max(1, view.m.tabs.length)))
                        onSelect: view.m.selectTab(modelData)
                        onClose: view.m.closeTabOf(modelData)
                    }
                }
                Item {
                    id: newButton
                    objectName: "newInvoiceTab"
                    anchors.bottom: parent.bottom
                    implicitWidth: newRow.implicitWidth + 26
                    implicitHeight: newRow.implicitHeight + 17
                    width: implicitWidth
                    height: implicitHeight
                    TopRounded { anchors.fill: parent; radius: 10; stroke: C.blue200; strokeWidth: 1; dash: [4, 3] }
                    Row {
                        id: newRow
                        x: 13; y: 8
                        spacing: 8
                        Icon { anchors.verticalCenter: parent.verticalCenter; kind: "plus"; size: 15; color: C.primary; stroke: 1.8 }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            textFormat: Text.PlainText
                            text: "فاتورة جديدة"
                            color: C.primary
                            font: Font.plex(12.5, Font.DemiBold)
                        }
                        PKey { anchors.verticalCenter: parent.verticalCenter; text: "Ctrl T" }
                    }
                    KeyTap { anchors.fill: parent; onActivated: view.m.newTab() }
                }
            }
            Divider1 { anchors { left: parent.left; right: parent.right; bottom: parent.bottom } }
        }

        PBanners {
            Layout.fillWidth: true
            toast: view.m && view.m.hasToast ? view.m.toast : null
            error: view.m && view.m.hasError ? view.m.error : null
        }

        Item {
            objectName: "closingBanner"
            visible: view.m && view.m.closing !== null
            Layout.fillWidth: true
            Layout.bottomMargin: 12
            implicitHeight: closingRow.implicitHeight + 18
            Box { anchors.fill: parent; radius: 10; fill: C.partBg }
            RowLayout {
                id: closingRow
                anchors { fill: parent; leftMargin: 12; rightMargin: 12 }
                spacing: 8
                Text {
                    objectName: "closingText"
                    Layout.fillWidth: true
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    text: view.m ? view.m.closingText : ""
                    color: C.part
                    font: Font.plex(13, Font.DemiBold)
                }
                QButton {
                    id: pbtn7
                    objectName: "closingStay"
                    small: true
                    onClicked: view.m.stayOnClosing()
                    Text { textFormat: Text.PlainText; text: "ابقَ وأكمل"; color: pbtn7.fg; font: pbtn7.font }
                }
                QButton {
                    id: pbtn8
                    objectName: "closingDrop"
                    small: true
                    kind: "danger"
                    onClicked: view.m.dropClosing()
                    Text { textFormat: Text.PlainText; text: "أغلق دون حفظ"; color: pbtn8.fg; font: pbtn8.font }
                }
            }
        }

        Loader {
            id: body
            Layout.fillWidth: true
            Layout.fillHeight: true
            active: view.d !== null
            onLoaded: Qt.callLater(view.focusItem)
            // A window too short for the summary's rows, notes and actions scrolls the body
            // rather than cut them.
            sourceComponent: Flickable {
                id: bodyScroll
                objectName: "draftScroll"
                function focusItemSearch() { draft.focusItemSearch() }
                function focusSupplier() { draft.focusSupplier() }
                contentWidth: width
                contentHeight: Math.max(height, draft.leastHeight)
                interactive: contentHeight > height
                // Clipped only while it scrolls: the cards' shadows reach past its edges.
                clip: interactive
                boundsBehavior: Flickable.StopAtBounds
                QC.ScrollBar.vertical: QC.ScrollBar { policy: bodyScroll.interactive ? QC.ScrollBar.AsNeeded : QC.ScrollBar.AlwaysOff }
                DraftBody {
                    id: draft
                    width: bodyScroll.width
                    height: bodyScroll.contentHeight
                    m: view.m
                    d: view.d
                }
            }
        }
    }

    // The forms keep the model they were opened with while they go: the model's field clears
    // before its loader has ended the form.
    readonly property var quickNow: m ? m.quickItem : null
    property var quickHeld: null
    onQuickNowChanged: if (quickNow) quickHeld = quickNow
    readonly property var supplierFormNow: m ? m.supplierForm : null
    property var supplierFormHeld: null
    onSupplierFormNowChanged: if (supplierFormNow) supplierFormHeld = supplierFormNow

    Loader {
        anchors.fill: parent
        active: view.quickNow !== null && view.quickHeld === view.quickNow
        sourceComponent: QuickItemView { q: view.quickHeld }
    }
    Loader {
        anchors.fill: parent
        active: view.supplierFormNow !== null && view.supplierFormHeld === view.supplierFormNow
        sourceComponent: SupplierFormView { f: view.supplierFormHeld }
    }
}
