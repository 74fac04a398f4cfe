import Teravo.UI
import QtQuick
import QtQuick.Layouts
import QtQuick.Controls as QC
import Teravo.Pages
import Teravo.UI

// A supplier's file: the header with the supplier's details and actions, the four figure
// cards, the payment box while open, and the statement in four tabs, 20 moves a page. The
// supplier form lies over the page while it is open. Everything shown comes from the model.
Item {
    id: view
    objectName: "supplierPageView"

    required property var page
    readonly property var m: page
    readonly property string spec: "0.8*,3*,1.2*,1.2*"

    function tone(key) {
        return key === "late" ? C.late : key === "ok" ? C.ok : key === "part" ? C.part : C.ink
    }

    ColumnLayout {
        anchors { fill: parent; leftMargin: 24; rightMargin: 24; topMargin: 18; bottomMargin: 20 }
        spacing: 0

        // Header: the breadcrumb, then the name with the details and the actions.
        ColumnLayout {
            Layout.fillWidth: true
            Layout.bottomMargin: 14
            spacing: 8

            Row {
                spacing: 6
                PBack {
                    objectName: "supplierBack"
                    anchors.verticalCenter: parent.verticalCenter
                    text: "الموردون"
                    onClicked: view.m.back()
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    leftPadding: 4; rightPadding: 4
                    textFormat: Text.PlainText
                    text: "·"
                    color: C.muted
                    font: Font.plex(12, Font.Regular)
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    textFormat: Text.PlainText
                    text: "المخزون"
                    color: C.muted
                    font: Font.plex(12, Font.Regular)
                }
                Icon { anchors.verticalCenter: parent.verticalCenter; kind: "chevron-left"; size: 12; color: C.muted; stroke: 1.8 }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    textFormat: Text.PlainText
                    text: "المشتريات والموردون"
                    color: C.muted
                    font: Font.plex(12, Font.Regular)
                }
                Icon { anchors.verticalCenter: parent.verticalCenter; kind: "chevron-left"; size: 12; color: C.muted; stroke: 1.8 }
                // The supplier's name ends the trail, elided past a bound.
                Text {
                    id: crumbName
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(implicitWidth, 320)
                    textFormat: Text.PlainText
                    text: view.m.name
                    color: C.muted
                    font: Font.plex(12, Font.Regular)
                    maximumLineCount: 1
                    elide: Text.ElideRight
                }
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: 12

                ColumnLayout {
                    Layout.alignment: Qt.AlignBottom
                    Layout.fillWidth: true
                    Layout.minimumWidth: 0
                    spacing: 6

                    Row {
                        Layout.fillWidth: true
                        spacing: 10
                        Text {
                            id: title
                            objectName: "supplierTitle"
                            textFormat: Text.PlainText
                            // A blank keeps the line's height before the file arrives.
                            text: view.m.hasFile ? view.m.name : " "
                            color: C.ink
                            font: Font.plex(22, Font.Bold)
                            maximumLineCount: 1
                            width: Math.min(implicitWidth, parent.width - (codeText.visible ? codeText.width + 10 : 0))
                            elide: Text.ElideRight
                        }
                        Text {
                            id: codeText
                            objectName: "supplierCode"
                            visible: view.m.code.length > 0
                            y: title.baselineOffset - baselineOffset
                            width: Math.min(implicitWidth, 160)
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            textFormat: Text.PlainText
                            text: view.m.code
                            color: C.muted
                            font: Font.plex(13, Font.Regular)
                        }
                    }

                    // Wraps rather than running under the actions on a narrow window.
                    FlowRow {
                        id: details
                        objectName: "supplierDetails"
                        Layout.fillWidth: true
                        spacing: 16
                        lineSpacing: 6
                        Repeater {   // bounded: at most four details
                            model: view.m.details
                            delegate: Row {
                                required property var modelData
                                spacing: 5
                                Icon { anchors.verticalCenter: parent.verticalCenter; kind: parent.modelData.icon; size: 14; color: C.muted; stroke: 1.8 }
                                // A detail longer than the line elides within it.
                                Text {
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: Math.min(implicitWidth, details.width - 19)
                                    elide: Text.ElideRight
                                    textFormat: Text.PlainText
                                    text: parent.modelData.text
                                    color: C.ink2
                                    font: Font.plex(12.5, Font.Regular)
                                    maximumLineCount: 1
                                }
                            }
                        }
                    }
                }

                Row {
                    objectName: "supplierActions"
                    Layout.alignment: Qt.AlignBottom
                    visible: view.m.hasFile
                    spacing: 8
                    IconButton {
                        objectName: "printSupplier"
                        title: "كشف الحساب"; icon: "printer"; iconSize: 16
                        onClicked: view.m.printSupplier()
                    }
                    IconButton {
                        objectName: "editSupplier"
                        title: "تعديل"; icon: "pencil"; iconSize: 16
                        onClicked: view.m.editSupplier()
                    }
                    IconButton {
                        objectName: "supplierReturn"
                        title: "مردود"; icon: "rotate-ccw"; iconSize: 16
                        onClicked: view.m.newReturn()
                    }
                    IconButton {
                        objectName: "supplierInvoice"
                        title: "فاتورة شراء"; icon: "plus"; iconSize: 16
                        onClicked: view.m.newInvoice()
                    }
                    IconButton {
                        objectName: "startPay"
                        visible: view.m.canPay
                        kind: "primary"
                        title: "تسديد"; icon: "banknote"; iconSize: 16
                        onClicked: view.m.startPay()
                    }
                }
            }
        }

        PBanners {
            Layout.fillWidth: true
            toast: view.m.toast
            error: view.m.hasError ? view.m.error : null
        }

        // The figure cards, 14 apart, flush with the row's ends.
        Cols {
            objectName: "supplierCards"
            Layout.fillWidth: true
            Layout.bottomMargin: 14
            visible: view.m.hasFile
            spec: "*,*,*,*"
            alignment: Qt.AlignVCenter
            Repeater {   // bounded: four figures
                model: view.m.cards
                delegate: Item {
                    id: cell
                    required property var modelData
                    required property int index
                    readonly property real lead: index === 0 ? 0 : 7
                    readonly property real trail: index === 3 ? 0 : 7
                    implicitHeight: stat.implicitHeight
                    Item {
                        id: stat
                        objectName: "supplierCard" + cell.index
                        // Mirrored: the left margin is the leading one.
                        anchors { fill: parent; leftMargin: cell.lead; rightMargin: cell.trail }
                        implicitHeight: lines.implicitHeight + 30
                        Box {
                            anchors.fill: parent
                            radius: 14
                            fill: cell.modelData.owed ? C.lateBg : C.surface
                            stroke: cell.modelData.owed ? Color.hex("#F3C9C2") : C.line
                            strokeWidth: 1
                        }
                        Column {
                            id: lines
                            anchors { fill: parent; leftMargin: 18; rightMargin: 18; topMargin: 15; bottomMargin: 15 }
                            spacing: 5
                            Text {
                                width: parent.width
                                textFormat: Text.PlainText
                                text: cell.modelData.title
                                color: C.muted
                                font: Font.plex(12.5, Font.Regular)
                                elide: Text.ElideRight
                                horizontalAlignment: Text.AlignLeft
                            }
                            Text {
                                objectName: "cardValue"
                                width: parent.width
                                height: implicitHeight
                                textFormat: Text.PlainText
                                text: cell.modelData.value
                                color: view.tone(cell.modelData.tone)
                                font: Font.plex(22, Font.Bold)
                                maximumLineCount: 1
                                fontSizeMode: Text.HorizontalFit
                                minimumPixelSize: 15
                                horizontalAlignment: Text.AlignLeft
                            }
                            Text {
                                width: parent.width
                                textFormat: Text.PlainText
                                text: cell.modelData.sub
                                color: C.muted
                                font: Font.plex(11.5, Font.Regular)
                                maximumLineCount: 1
                                elide: Text.ElideRight
                                horizontalAlignment: Text.AlignLeft
                            }
                        }
                    }
                }
            }
        }

        // The payment voucher box.
        Item {
            objectName: "payBox"
            Layout.fillWidth: true
            Layout.bottomMargin: 14
            visible: view.m.hasFile && view.m.paying
            implicitHeight: payLines.implicitHeight + 20
            Box {
                anchors.fill: parent
                radius: 10
                fill: C.blue50
                stroke: C.blue200
            }
            ColumnLayout {
                id: payLines
                anchors { fill: parent; leftMargin: 12; rightMargin: 12; topMargin: 10; bottomMargin: 10 }
                spacing: 8
                Text {
                    Layout.fillWidth: true
                    textFormat: Text.PlainText
                    text: "سند صرف للمورد: يُرسل للمدير المالي، ويُنقص المستحق عند اعتماده."
                    color: C.primary
                    font: Font.plex(12.5, Font.DemiBold)
                    wrapMode: Text.Wrap
                }
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 8
                    Combo {
                        objectName: "payBoxChoice"
                        minWidth: 0
                        stretch: true
                        options: view.m.boxOptions
                        selection: view.m.payBox
                        onEdited: (v) => view.m.payBox = v
                    }
                    PMoneyField {
                        objectName: "payAmount"
                        Layout.preferredWidth: 170
                        placeholder: "المبلغ"
                        fieldHeight: 38
                        text: view.m.payAmount
                        onEdited: (t) => view.m.payAmount = t
                        onSubmit: view.m.pay()
                    }
                    Segmented {
                        objectName: "payMethod"
                        selection: view.m.payMethod
                        items: [["Transfer", "تحويل"], ["Cheque", "شيك"], ["Cash", "نقداً"]]
                        onEdited: (k) => view.m.payMethod = k
                    }
                    Field {
                        objectName: "payCheque"
                        visible: view.m.payMethod === "Cheque"
                        Layout.preferredWidth: 130
                        placeholder: "رقم الشيك"
                        minHeight: 38
                        size: 13
                        ltr: true
                        fill: C.surface
                        text: view.m.payCheque
                        onEdited: (t) => view.m.payCheque = t
                        onSubmit: view.m.pay()
                    }
                    QButton {
                        id: send
                        objectName: "paySend"
                        kind: "primary"
                        enabled: !view.m.isBusy
                        onClicked: view.m.pay()
                        Text { textFormat: Text.PlainText; text: "إرسال"; color: send.fg; font: send.font }
                    }
                }
            }
        }

        // The statement.
        Card {
            objectName: "movesCard"
            Layout.fillWidth: true
            Layout.fillHeight: true
            radius: 14

            ColumnLayout {
                anchors.fill: parent
                spacing: 0

                Item {
                    Layout.fillWidth: true
                    implicitHeight: tabs.implicitHeight
                    PTabs {
                        id: tabs
                        objectName: "supplierTabs"
                        anchors { left: parent.left; leftMargin: 10 }
                        size: 13.5
                        selection: view.m.tab
                        items: view.m.tabItems
                        onEdited: (k) => view.m.tab = k
                    }
                }
                Divider1 { Layout.fillWidth: true; color: C.line }
                TableHead {
                    Layout.fillWidth: true
                    spec: view.spec
                    titles: ["التاريخ", "البيان", "المبلغ", "الرصيد بعدها"]
                }
                Divider1 { Layout.fillWidth: true; color: C.line }

                Item {
                    Layout.fillWidth: true
                    Layout.fillHeight: true

                    ListView {
                        id: list
                        objectName: "moveList"
                        anchors.fill: parent
                        clip: true
                        boundsBehavior: Flickable.StopAtBounds
                        highlightFollowsCurrentItem: false
                        model: view.m.moveRows
                        QC.ScrollBar.vertical: QC.ScrollBar { policy: QC.ScrollBar.AsNeeded }

                        delegate: Column {
                            id: move
                            required property var modelData
                            required property int index
                            width: ListView.view.width

                            Item {
                                objectName: "moveHeader"
                                visible: move.modelData.showHeader
                                width: parent.width
                                height: visible ? headerText.implicitHeight + 14 : 0
                                Rectangle { anchors.fill: parent; color: C.surface2 }
                                Text {
                                    id: headerText
                                    anchors { left: parent.left; right: parent.right; leftMargin: 16; rightMargin: 16; verticalCenter: parent.verticalCenter }
                                    textFormat: Text.PlainText
                                    text: move.modelData.header
                                    color: C.muted
                                    font: Font.plex(11.5, Font.DemiBold)
                                    horizontalAlignment: Text.AlignLeft
                                }
                                Divider1 { anchors { left: parent.left; right: parent.right; bottom: parent.bottom } color: C.line2 }
                            }

                            TR {
                                objectName: "moveRow" + move.index
                                width: parent.width
                                height: 54
                                action: move.modelData.opens ? () => view.m.openMoveAt(move.modelData.index) : null

                                Cols {
                                    anchors.fill: parent
                                    spec: view.spec
                                    alignment: Qt.AlignVCenter

                                    TD { text: move.modelData.date; weight: Font.DemiBold; color: C.ink; size: 13.5 }
                                    Item {
                                        implicitHeight: 54
                                        Column {
                                            anchors { left: parent.left; right: parent.right; leftMargin: 12; rightMargin: 12; verticalCenter: parent.verticalCenter }
                                            spacing: 2
                                            Row {
                                                width: parent.width
                                                spacing: 8
                                                StatusBadge {
                                                    id: badge
                                                    objectName: "moveBadge"
                                                    anchors.verticalCenter: parent.verticalCenter
                                                    status: move.modelData.badgeCode
                                                    text: move.modelData.badgeLabel
                                                }
                                                Text {
                                                    anchors.verticalCenter: parent.verticalCenter
                                                    width: Math.min(implicitWidth, parent.width - badge.width - 8)
                                                    textFormat: Text.PlainText
                                                    text: move.modelData.text
                                                    color: C.ink
                                                    font: Font.plex(13.5, Font.Regular)
                                                    maximumLineCount: 1
                                                    elide: Text.ElideRight
                                                    Tip {
                                                        shown: parent.truncated && tipArea.containsMouse
                                                        text: move.modelData.text
                                                    }
                                                    MouseArea { id: tipArea; anchors.fill: parent; hoverEnabled: true; acceptedButtons: Qt.NoButton }
                                                }
                                            }
                                            Text {
                                                visible: move.modelData.ref.length > 0
                                                width: parent.width
                                                textFormat: Text.PlainText
                                                text: move.modelData.ref
                                                color: C.muted
                                                font: Font.plex(11.5, Font.Regular)
                                                maximumLineCount: 1
                                                elide: Text.ElideRight
                                                horizontalAlignment: Text.AlignLeft
                                            }
                                        }
                                    }
                                    TD { objectName: "moveAmount"; text: move.modelData.amount; weight: Font.DemiBold; color: view.tone(move.modelData.tone); size: 13.5 }
                                    TD { objectName: "moveBalance"; text: move.modelData.balance; weight: Font.Bold; color: C.ink; size: 13.5 }
                                }
                            }
                        }
                    }

                    Muted {
                        objectName: "movesEmpty"
                        anchors { top: parent.top; topMargin: 40; horizontalCenter: parent.horizontalCenter }
                        size: 12.5
                        visible: view.m.showEmpty
                        text: "لا حركات هنا."
                    }
                }

                BusyLine {
                    objectName: "movesBusy"
                    Layout.fillWidth: true
                    running: view.m.isBusy
                }

                Pager {
                    objectName: "movesPager"
                    Layout.fillWidth: true
                    page: view.m.page
                    size: 20
                    total: view.m.movesTotal
                    onGo: (p) => view.m.go(p)
                }
            }
        }
    }

    // The supplier form over the page while it is open; held while it closes.
    readonly property var formNow: m ? m.supplierForm : null
    property var formHeld: null
    onFormNowChanged: if (formNow) formHeld = formNow
    Loader {
        anchors.fill: parent
        active: view.formNow !== null && view.formHeld === view.formNow
        sourceComponent: SupplierFormView { f: view.formHeld }
    }
}
