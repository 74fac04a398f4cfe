import Teravo.UI
import QtQuick
import QtQuick.Layouts
import QtQuick.Controls as QC
import Teravo.Pages
import Teravo.UI

// The open advances and custody items: the header with the desk's status tabs, the note and
// error strips, four tiles, the advances card (with the shop choice that filters both cards),
// the custody card and the closing note. The page scrolls as a whole; each table scrolls
// sideways when the page is narrower than its figures.
Item {
    id: root

    required property var page
    readonly property var m: page

    // Money, counts and badges keep the width of their widest value.
    readonly property var advLeast: [
        150,
        widest(m.advanceRows, "amount", "المبلغ", Font.SemiBold, 24),
        widest(m.advanceRows, "deducted", "المخصوم", Font.SemiBold, 24),
        widest(m.advanceRows, "remaining", "الباقي", Font.Bold, 24),
        widest(m.advanceRows, "monthly", "الخصم الشهري", Font.SemiBold, 24),
        // The title may take two lines; a line holds its longer word.
        Math.max(widest(m.advanceRows, "monthsLeft", "", Font.SemiBold, 24), Col.widest(["الأشهر", "الباقية"], Font.plex(11.5, Font.SemiBold), 24)),
        130,
        Col.widestOf(m.advanceRows, "badgeText", "", Font.plex(11.5, Font.SemiBold), 24 + 18)
    ]
    readonly property string advSpec: "1.6*>" + advLeast[0] + ",1*>" + advLeast[1] + ",1*>" + advLeast[2] + ",1*>" + advLeast[3]
                                      + ",1*>" + advLeast[4] + ",0.9*>" + advLeast[5] + ",1.4*>" + advLeast[6] + ",1.6*>" + advLeast[7]
    readonly property var cusLeast: [
        150,
        120,
        widest(m.custodyRows, "value", "القيمة", Font.SemiBold, 24),
        widest(m.custodyRows, "receivedOn", "تاريخ الاستلام", Font.SemiBold, 24),
        Col.widestOf(m.custodyRows, "badgeText", "", Font.plex(11.5, Font.SemiBold), 24 + 18 + 11),
        140
    ]
    readonly property string cusSpec: "1.6*>" + cusLeast[0] + ",2.2*>" + cusLeast[1] + ",1*>" + cusLeast[2] + ",1*>" + cusLeast[3]
                                      + ",1.3*>" + cusLeast[4] + "," + cusLeast[5]
    function widest(rows, key, title, weight, padding) {
        return Col.widestOf(rows, key, title, Font.plex(13, weight), padding)
    }
    function sum(list) { return list.reduce((a, b) => a + b, 0) + 12 }

    objectName: "advancesView"

    // The control the keyboard reaches is scrolled into sight.
    Connections {
        target: root.Window.window
        function onActiveFocusItemChanged() {
            const item = root.Window.activeFocusItem
            let up = item
            while (up && up !== body)
                up = up.parent
            if (!up)
                return
            const at = item.mapToItem(body, 0, 0).y + body.y
            if (at < scroller.contentY)
                scroller.contentY = Math.max(0, at - 12)
            else if (at + item.height > scroller.contentY + scroller.height)
                scroller.contentY = Math.min(scroller.contentHeight - scroller.height, at + item.height - scroller.height + 12)
        }
    }

    Flickable {
        id: scroller
        objectName: "advancesScroll"
        anchors.fill: parent
        contentWidth: width
        contentHeight: body.implicitHeight + 40
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        QC.ScrollBar.vertical: QC.ScrollBar { policy: QC.ScrollBar.AlwaysOn; visible: size < 1 }

        ColumnLayout {
            id: body
            x: 24
            y: 20
            width: scroller.width - 48
            spacing: 14

            // --- header ---
            RowLayout {
                Layout.fillWidth: true
                spacing: 0
                ColumnLayout {
                    Layout.alignment: Qt.AlignBottom
                    Layout.fillWidth: true
                    spacing: 2
                    Small { Layout.fillWidth: true; text: "الموظفون ‹ طلبات الموظفين ‹ السلف والعُهد" }
                    H1 { objectName: "advancesTitle"; Layout.fillWidth: true; text: "السلف والعُهد القائمة" }
                    Muted {
                        Layout.fillWidth: true
                        size: 12.5
                        wrapMode: Text.Wrap
                        text: "ما عند كل موظف من سلفة تُخصم من راتبه، وعهدة يجب أن يُرجعها"
                    }
                }
                Item { Layout.minimumWidth: 12 }
                RequestsStatusTabs {
                    objectName: "advancesTabs"
                    Layout.alignment: Qt.AlignBottom
                    status: "advances"
                    onPick: (key) => root.m.status(key)
                }
            }

            Toast {
                objectName: "advancesToast"
                text: root.m.toast
            }
            ErrorBanner {
                objectName: "advancesError"
                inline: true
                text: root.m.error
            }

            // --- four tiles of equal width, as tall as the tallest needs ---
            Item {
                id: tiles
                objectName: "advancesTiles"
                Layout.fillWidth: true
                Layout.preferredHeight: tileRow.tallest
                readonly property real tileWidth: (width - 3 * 12) / 4

                Row {
                    id: tileRow
                    anchors.fill: parent
                    spacing: 12
                    property real tallest: 0
                    function measure() {
                        let h = 0
                        for (let i = 0; i < children.length; ++i)
                            h = Math.max(h, children[i].implicitHeight || 0)
                        tallest = h
                    }
                    // Four tiles, always.
                    Repeater {
                        model: root.m.tiles
                        delegate: Card {
                            id: tile
                            required property var modelData
                            required property int index
                            objectName: "advancesTile" + index
                            width: tiles.tileWidth
                            height: tiles.height
                            radius: 14
                            implicitHeight: tileColumn.implicitHeight + 32
                            onImplicitHeightChanged: tileRow.measure()
                            Component.onCompleted: tileRow.measure()

                            Column {
                                id: tileColumn
                                anchors { left: parent.left; right: parent.right; top: parent.top; margins: 16 }
                                spacing: 8
                                RowLayout {
                                    width: parent.width
                                    spacing: 6
                                    Icon { kind: tile.modelData.icon; size: 15; color: C.muted; stroke: 1.8 }
                                    Muted {
                                        objectName: "advancesTileLabel"
                                        Layout.fillWidth: true
                                        size: 12.5
                                        wrapMode: Text.Wrap
                                        text: tile.modelData.label
                                    }
                                }
                                // The figure and its unit read left to right, on one baseline.
                                Item {
                                    width: parent.width
                                    implicitHeight: figure.implicitHeight
                                    Row {
                                        anchors.right: parent.right
                                        LayoutMirroring.enabled: false
                                        spacing: 4
                                        Text {
                                            id: figure
                                            objectName: "advancesTileValue"
                                            textFormat: Text.PlainText
                                            text: tile.modelData.value
                                            color: C[tile.modelData.color]
                                            font: Font.plex(26, Font.Bold)
                                        }
                                        Text {
                                            visible: tile.modelData.unit.length > 0
                                            anchors.baseline: figure.baseline
                                            textFormat: Text.PlainText
                                            text: tile.modelData.unit
                                            color: C.muted
                                            font: Font.plex(13, Font.Regular)
                                        }
                                    }
                                }
                                Small {
                                    objectName: "advancesTileSub"
                                    width: parent.width
                                    wrapMode: Text.Wrap
                                    text: tile.modelData.sub
                                }
                            }
                        }
                    }
                }
            }

            // --- the advances ---
            Card {
                objectName: "advancesCard"
                Layout.fillWidth: true
                radius: 14
                ColumnLayout {
                    id: advColumn
                    anchors { left: parent.left; right: parent.right; top: parent.top }
                    spacing: 0
                    RowLayout {
                        Layout.fillWidth: true
                        Layout.leftMargin: 18
                        Layout.rightMargin: 18
                        Layout.topMargin: 12
                        Layout.bottomMargin: 12
                        spacing: 10
                        Section {
                            Layout.fillWidth: true
                            icon: "hand-coins"
                            title: "السلف"
                            subtitle: "تُخصم تلقائياً من الراتب حسب الخطة المعتمدة"
                            fg: C.ok
                            bg: C.okBg
                        }
                        Combo {
                            objectName: "advancesShop"
                            visible: root.m.shopOptions.length > 0
                            Layout.preferredWidth: 170
                            minWidth: 0
                            options: root.m.shopOptions
                            selection: root.m.shop
                            onEdited: (v) => root.m.shop = v
                        }
                    }
                    Divider1 {}
                    SideScroll {
                        objectName: "advancesTable"
                        Layout.fillWidth: true
                        Layout.preferredHeight: advTable.implicitHeight + (contentWidth > width ? 12 : 0)
                        least: root.sum(root.advLeast)
                        ColumnLayout {
                            id: advTable
                            width: parent.width
                            spacing: 0
                            Head {
                                spec: root.advSpec
                                titles: ["الموظف", "المبلغ", "المخصوم", "الباقي", "الخصم الشهري", "الأشهر الباقية", "التقدم", "الخصم القادم"]
                            }
                            EmptyNote {
                                objectName: "advancesEmpty"
                                Layout.fillWidth: true
                                visible: text.length > 0
                                text: root.m.advancesNote
                            }
                            PageList {
                                objectName: "advancesList"
                                Layout.fillWidth: true
                                rowHeight: 55
                                model: root.m.advanceRows
                                delegate: Item {
                                    id: adv
                                    required property var modelData
                                    required property int index
                                    objectName: "advancesRow" + index
                                    width: ListView.view.width
                                    implicitHeight: advCells.implicitHeight + 22
                                    height: implicitHeight
                                    Rectangle { anchors { left: parent.left; right: parent.right; top: parent.top } height: 1; color: C.line2 }
                                    Cols {
                                        id: advCells
                                        anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; leftMargin: 6; rightMargin: 6 }
                                        spec: root.advSpec
                                        alignment: Qt.AlignVCenter
                                        Person { name: adv.modelData.name; shop: adv.modelData.shop; initials: adv.modelData.initials }
                                        TD { text: adv.modelData.amount; weight: Font.DemiBold; figure: true }
                                        TD { text: adv.modelData.deducted; weight: Font.DemiBold; color: C.muted; figure: true }
                                        TD { objectName: "advancesRemaining"; text: adv.modelData.remaining; weight: Font.Bold; figure: true }
                                        TD { text: adv.modelData.monthly; weight: Font.DemiBold; figure: true }
                                        TD { objectName: "advancesMonthsLeft"; text: adv.modelData.monthsLeft; weight: Font.DemiBold; figure: true }
                                        Item {
                                            implicitHeight: progressRow.implicitHeight
                                            RowLayout {
                                                id: progressRow
                                                anchors { left: parent.left; right: parent.right; leftMargin: 12; rightMargin: 12; verticalCenter: parent.verticalCenter }
                                                spacing: 8
                                                Bar {
                                                    objectName: "advancesBar"
                                                    Layout.maximumWidth: 110
                                                    value: adv.modelData.bar
                                                    fg: C.ok
                                                    bg: C.line2
                                                }
                                                Small { objectName: "advancesPercent"; text: adv.modelData.percent }
                                            }
                                        }
                                        Item {
                                            implicitHeight: nextBadge.implicitHeight
                                            StatusBadge {
                                                id: nextBadge
                                                objectName: "advancesNext"
                                                anchors { left: parent.left; leftMargin: 12; verticalCenter: parent.verticalCenter }
                                                status: adv.modelData.badge
                                                text: adv.modelData.badgeText
                                            }
                                        }
                                    }
                                }
                            }
                        }
                    }
                    // The rows end clear of the card's rounded corners.
                    Item { Layout.fillWidth: true; implicitHeight: 6 }
                }
            }

            // --- the custody items ---
            Card {
                objectName: "custodyCard"
                Layout.fillWidth: true
                radius: 14
                ColumnLayout {
                    id: cusColumn
                    anchors { left: parent.left; right: parent.right; top: parent.top }
                    spacing: 0
                    Section {
                        Layout.fillWidth: true
                        Layout.leftMargin: 18
                        Layout.rightMargin: 18
                        Layout.topMargin: 12
                        Layout.bottomMargin: 12
                        icon: "package"
                        title: "العُهد"
                        subtitle: "ما استلمه الموظف ويجب أن يُرجعه"
                        fg: C.part
                        bg: C.partBg
                    }
                    Divider1 {}
                    SideScroll {
                        objectName: "custodyTable"
                        Layout.fillWidth: true
                        Layout.preferredHeight: cusTable.implicitHeight + (contentWidth > width ? 12 : 0)
                        least: root.sum(root.cusLeast)
                        ColumnLayout {
                            id: cusTable
                            width: parent.width
                            spacing: 0
                            Head {
                                spec: root.cusSpec
                                titles: ["الموظف", "العهدة", "القيمة", "تاريخ الاستلام", "الحالة", ""]
                            }
                            EmptyNote {
                                objectName: "custodyEmpty"
                                Layout.fillWidth: true
                                visible: text.length > 0
                                text: root.m.custodyNote
                            }
                            PageList {
                                objectName: "custodyList"
                                Layout.fillWidth: true
                                rowHeight: 55
                                model: root.m.custodyRows
                                delegate: Rectangle {
                                    id: cus
                                    required property var modelData
                                    required property int index
                                    objectName: "custodyRow" + index
                                    width: ListView.view.width
                                    implicitHeight: cusCells.implicitHeight + 22
                                    height: implicitHeight
                                    color: modelData.pending ? Qt.rgba(C.gold100.r, C.gold100.g, C.gold100.b, 0.45) : "transparent"
                                    Rectangle { anchors { left: parent.left; right: parent.right; top: parent.top } height: 1; color: C.line2 }
                                    Cols {
                                        id: cusCells
                                        anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; leftMargin: 6; rightMargin: 6 }
                                        spec: root.cusSpec
                                        alignment: Qt.AlignVCenter
                                        Person { name: cus.modelData.name; shop: cus.modelData.shop; initials: cus.modelData.initials }
                                        Item {
                                            implicitHeight: items.implicitHeight
                                            Text {
                                                id: items
                                                objectName: "custodyItems"
                                                anchors { left: parent.left; right: parent.right; leftMargin: 12; rightMargin: 12; verticalCenter: parent.verticalCenter }
                                                textFormat: Text.PlainText
                                                text: cus.modelData.items
                                                color: C.ink
                                                font: Font.plex(13, Font.Regular)
                                                wrapMode: Text.Wrap
                                                maximumLineCount: 2
                                                elide: Text.ElideRight
                                                horizontalAlignment: Text.AlignLeft
                                            }
                                        }
                                        TD { objectName: "custodyValue"; text: cus.modelData.value; weight: Font.DemiBold; figure: true }
                                        TD {
                                            objectName: "custodyReceived"
                                            text: cus.modelData.receivedOn
                                            weight: Font.DemiBold
                                            color: cus.modelData.faded ? C.muted : C.ink
                                            figure: true
                                        }
                                        Item {
                                            implicitHeight: stateBadge.implicitHeight
                                            StatusBadge {
                                                id: stateBadge
                                                objectName: "custodyState"
                                                anchors { left: parent.left; leftMargin: 12; verticalCenter: parent.verticalCenter }
                                                dot: true
                                                status: cus.modelData.badge
                                                text: cus.modelData.badgeText
                                            }
                                        }
                                        Item {
                                            implicitHeight: confirm.implicitHeight
                                            IconButton {
                                                id: confirm
                                                objectName: "custodyConfirm"
                                                anchors { left: parent.left; leftMargin: 6; verticalCenter: parent.verticalCenter }
                                                visible: cus.modelData.confirm
                                                enabled: !root.m.isBusy
                                                kind: "primary"
                                                small: true
                                                icon: "check"
                                                iconSize: 14
                                                title: "تأكيد الاستلام"
                                                onClicked: root.m.confirmRow(cus.modelData.id)
                                            }
                                        }
                                    }
                                }
                            }
                        }
                    }
                    Item { Layout.fillWidth: true; implicitHeight: 6 }
                }
            }

            // --- the closing note ---
            Box {
                objectName: "advancesNote"
                Layout.fillWidth: true
                implicitHeight: noteRow.implicitHeight + 20
                radius: 10
                fill: C.gold100
                RowLayout {
                    id: noteRow
                    anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; leftMargin: 14; rightMargin: 14 }
                    spacing: 8
                    Icon { kind: "user-x"; size: 16; color: Color.hex("#7A5E1E"); stroke: 1.8 }
                    Text {
                        Layout.fillWidth: true
                        textFormat: Text.PlainText
                        text: "لا يُغلق ملف موظف مغادر قبل إرجاع عهده وتسوية سلفه."
                        color: Color.hex("#7A5E1E")
                        font: Font.plex(12.5, Font.Regular)
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignLeft
                    }
                }
            }
        }
    }

    // A table's column titles, in line with the rows' cells.
    component Head: Rectangle {
        property alias spec: head.spec
        property alias titles: head.titles
        Layout.fillWidth: true
        implicitHeight: head.implicitHeight
        color: C.surface2
        TableHead {
            id: head
            anchors { fill: parent; leftMargin: 6; rightMargin: 6 }
        }
    }

    // A card's title row: its icon on a tinted square, the title and a muted subtitle.
    component Section: RowLayout {
        property string icon
        property string title
        property string subtitle
        property color fg
        property color bg
        spacing: 10
        IconBox { kind: parent.icon; fg: parent.fg; bg: parent.bg; size: 34; icon: 17; radius: 9 }
        H3 { text: parent.title }
        Muted {
            Layout.fillWidth: true
            size: 11.5
            wrapMode: Text.Wrap
            text: "· " + parent.subtitle
        }
    }

    // The employee cell: initials, the name and, when there is one, the shop.
    component Person: Item {
        id: person
        property string name
        property string shop
        property string initials
        implicitHeight: Math.max(32, personText.implicitHeight)
        Avatar {
            id: personAvatar
            anchors { left: parent.left; leftMargin: 12; verticalCenter: parent.verticalCenter }
            text: person.initials
            size: 32; font: 12
            fg: C.gold600; bg: C.gold100
            radius: 0
        }
        Column {
            id: personText
            anchors { left: personAvatar.right; leftMargin: 10; right: parent.right; rightMargin: 8; verticalCenter: parent.verticalCenter }
            spacing: 1
            Text {
                objectName: "personName"
                width: parent.width
                textFormat: Text.PlainText
                text: person.name
                color: C.ink
                font: Font.plex(13, Font.Bold)
                elide: Text.ElideRight
                maximumLineCount: 1
                horizontalAlignment: Text.AlignLeft
            }
            Small {
                visible: person.shop.length > 0
                width: parent.width
                text: person.shop
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }
    }
}
