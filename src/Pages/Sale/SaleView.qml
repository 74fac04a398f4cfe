import Teravo.UI
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Teravo.Pages
import Teravo.UI

// The sale order page: the open-sales strip, the header, the page's error and success lines,
// then either the two-column editor (numbered cards beside the summary) or the done view.
// Everything shown comes from the page model; the view only lays it out and calls it.
Item {
    id: view
    objectName: "saleView"

    required property var page
    readonly property var m: page
    // The item search field has the keyboard focus.
    property bool searchFocused: false

    // While the search field has the focus and its results show, these keys drive the list
    // and never reach the field.
    KeyMonitor {
        objectName: "saleKeys"
        active: view.searchFocused && view.m.search.showResults && view.visible
        handle: (key, modifiers) => view.searchKey(key)
    }

    function searchKey(key) {
        switch (key) {
        case Qt.Key_Return:
        case Qt.Key_Enter:
            m.search.addSelected()
            return true
        case Qt.Key_Escape:
            m.search.itemQuery = ""
            return true
        case Qt.Key_Down:
            m.search.moveSelection(1)
            return true
        case Qt.Key_Up:
            m.search.moveSelection(-1)
            return true
        }
        return false
    }

    // The statement card's file request is answered by the kit's chooser, several files at once.
    FileChooser {
        objectName: "statementChooser"
        picker: StatementPicker { }
    }

    // Scroll anchors: the block of a name, when it is on the page.
    function anchorItem(name) {
        switch (name) {
        case "top": return strip
        case "items": return editor.visible ? editor.itemsSection : null
        case "referral": return editor.visible && editor.referralSection.visible ? editor.referralSection : null
        case "statement": return editor.visible && editor.statementSection.visible ? editor.statementSection : null
        }
        return null
    }
    function topOf(item) {
        return item.mapToItem(scroller.contentItem, 0, 0).y
    }
    function maxY() {
        return Math.max(0, scroller.contentHeight - scroller.height)
    }

    readonly property string reveal: m.revealSection
    onRevealChanged: {
        const target = anchorItem(reveal)
        if (reveal.length === 0 || !target)
            return
        scrollAnimation.stop()
        scroller.contentY = Math.min(maxY(), Math.max(0, topOf(target)))
    }
    readonly property int revealStatement: m.revealStatement
    // Measured once the page has laid out what changed with the request (a file just added).
    onRevealStatementChanged: statementLater.restart()
    Timer {
        id: statementLater
        interval: 50
        onTriggered: {
            const target = view.anchorItem("statement")
            if (!target)
                return
            const bottom = view.topOf(target) + target.height
            if (bottom <= scroller.contentY + scroller.height)
                return
            scrollAnimation.to = Math.min(view.maxY(), bottom - scroller.height)
            scrollAnimation.restart()
        }
    }
    NumberAnimation {
        id: scrollAnimation
        target: scroller
        property: "contentY"
        duration: 250
        easing.type: Easing.InOutQuad
    }

    Flickable {
        id: scroller
        objectName: "saleScroll"
        anchors.fill: parent
        contentWidth: width
        contentHeight: body.implicitHeight + 40
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar { }

        ColumnLayout {
            id: body
            x: 24
            y: 20
            width: scroller.width - 48
            spacing: 14

            Card {
                id: strip
                objectName: "openSalesStrip"
                Layout.fillWidth: true
                padding: 7
                OpenSalesStrip { width: parent.width; m: view.m }
            }

            // The page header.
            RowLayout {
                Layout.fillWidth: true
                spacing: 12
                ColumnLayout {
                    Layout.alignment: Qt.AlignBottom
                    spacing: 0
                    Small {
                        objectName: "saleBreadcrumb"
                        text: view.m.breadcrumb
                    }
                    H1 {
                        objectName: "saleTitle"
                        text: view.m.title
                    }
                    RowLayout {
                        objectName: "saveState"
                        Layout.topMargin: 4
                        visible: view.m.submission.hasSaveState && view.m.submission.saveState.length > 0
                        spacing: 6
                        Icon {
                            objectName: "saveIcon"
                            kind: view.m.submission.saveIcon; size: 14; stroke: 1.8
                            color: view.m.submission.saveFailed ? C.late : C.muted
                        }
                        Text {
                            textFormat: Text.PlainText
                            objectName: "saveStateText"
                            text: view.m.submission.saveState
                            font: Font.plex(12, Font.Regular)
                            color: view.m.submission.saveFailed ? C.late : C.muted
                        }
                    }
                }
                Item { Layout.fillWidth: true }
                IconButton {
                    objectName: "saveAndNew"
                    Layout.alignment: Qt.AlignBottom
                    visible: !view.m.submission.created
                    enabled: !view.m.isBusy
                    title: "حفظ كمسودة وبيع جديد"
                    icon: "save"
                    iconSize: 16
                    onClicked: view.m.submission.saveAndNew()
                }
            }

            // The page error, also under the done view; the reload offer carries it while it shows.
            ErrorBanner {
                objectName: "saleError"
                inline: true
                icon: ""
                text: view.m.reloadOffered ? "" : view.m.error
            }

            // A stored draft that did not load in full: why nothing is saved, and the way out.
            Box {
                objectName: "reloadStrip"
                Layout.fillWidth: true
                visible: view.m.reloadOffered
                implicitHeight: Math.max(reloadBanner.implicitHeight, reloadButton.implicitHeight + 12)
                radius: 10
                fill: C.lateBg
                RowLayout {
                    anchors.fill: parent
                    anchors.rightMargin: 10   // trailing: mirrored to the left
                    spacing: 4
                    ErrorBanner {
                        id: reloadBanner
                        objectName: "reloadText"
                        Layout.fillHeight: true
                        inline: true
                        text: view.m.reloadText
                    }
                    TextButton {
                        id: reloadButton
                        objectName: "reloadButton"
                        Layout.alignment: Qt.AlignVCenter
                        kind: "normal"
                        small: true
                        enabled: !view.m.reloading
                        text: "إعادة التحميل"
                        onClicked: view.m.reload()
                    }
                }
            }

            // The success line, while the order is being edited.
            Item {
                objectName: "saleToast"
                Layout.fillWidth: true
                visible: view.m.toast.length > 0 && !view.m.submission.created
                implicitHeight: toastRow.implicitHeight + 18
                Box { anchors.fill: parent; fill: C.okBg; radius: 10 }
                RowLayout {
                    id: toastRow
                    anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter
                              leftMargin: 12; rightMargin: 12 }
                    spacing: 8
                    Icon { kind: "circle-check"; size: 16; color: C.ok; stroke: 1.8 }
                    Text {
                        textFormat: Text.PlainText
                        objectName: "saleToastText"
                        Layout.fillWidth: true
                        text: view.m.toast
                        color: C.ok
                        font: Font.plex(13, Font.DemiBold)
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignLeft
                    }
                }
            }

            SaleDone {
                objectName: "saleDone"
                Layout.fillWidth: true
                visible: !!view.m.submission.created
                m: view.m
            }

            SaleEditor {
                id: editor
                Layout.fillWidth: true
                visible: !view.m.submission.created
                m: view.m
                owner: view
            }
        }
    }

    DeleteDraftAlert {
        anchors.fill: parent
        m: view.m
    }
}
