import Teravo.UI
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Teravo.Pages
import Teravo.UI

// The item search: a field built for the keyboard (the page's key monitor drives the list
// while the field has the focus) and the results under it.
ColumnLayout {
    id: root

    required property var m
    required property Item owner
    readonly property bool withStock: m.cart.stock !== undefined && m.cart.stock !== null
    readonly property int rowHeight: 58
    // What the figures and the brand need over the results shown (read once: walking the list
    // in a binding reads it again at every row), so that the item keeps the rest.
    readonly property var columnTexts: {
        const rows = Lists.own(m.search.itemResults)
        const stock = [], prices = [], brands = []
        for (let i = 0; i < rows.length; ++i) {
            stock.push(SaleScreen.stockCell(m.cart.stock, rows[i]).text)
            prices.push(SaleScreen.resultPrice(m.cart.unitPrice(rows[i])))
            brands.push(typeof rows[i].brand === "string" && rows[i].brand.length > 0 ? rows[i].brand : "—")
        }
        return { stock: stock, prices: prices, brands: brands }
    }
    readonly property font titleFont: Font.plex(11.5, Font.SemiBold)
    readonly property string spec: SaleScreen.resultsSpec(
        resultsBox.width,
        withStock ? Math.max(Col.widest(columnTexts.stock, Font.plex(14, Font.Bold), 24),
                             Col.widest(["في المحل"], titleFont, 24)) : 0,
        Math.max(Col.widest(columnTexts.prices, Font.plex(15, Font.Bold), 24),
                 Col.widest([m.cart.resultsPriceHeader], titleFont, 24)),
        Col.widest(columnTexts.brands, Font.plex(13, Font.Regular), 24),
        Col.widest(["العلامة"], titleFont, 24))

    spacing: 8

    Item {
        objectName: "itemSearchBox"
        Layout.fillWidth: true
        implicitHeight: 46
        // Its whole box comes into view with the keyboard, its border with it.
        readonly property bool focusShowsWhole: true

        Box {
            anchors.fill: parent
            radius: 12
            fill: C.surface
            stroke: input.activeFocus ? C.blue500 : C.line
            strokeWidth: input.activeFocus ? 1.5 : 1
        }
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.IBeamCursor
            onPressed: input.forceActiveFocus()
        }
        RowLayout {
            anchors { fill: parent; leftMargin: 14; rightMargin: 14 }
            spacing: 10
            Icon { kind: "search"; size: 18; stroke: 1.8; color: root.m.search.showResults ? C.primary : C.muted }
            Item {
                Layout.fillWidth: true
                Layout.fillHeight: true
                Text {
                    anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter }
                    visible: root.m.search.itemQuery.length === 0
                    text: "أضف صنفاً: اكتب اسمه أو علامته أو امسح الباركود"
                    color: C.muted
                    font: Font.plex(14, Font.Regular)
                    maximumLineCount: 1
                    elide: Text.ElideRight
                    horizontalAlignment: Text.AlignLeft
                }
                TextInput {
                    id: input
                    objectName: "itemSearchField"
                    anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter }
                    clip: true
                    selectByMouse: true
                    text: root.m.search.itemQuery
                    color: C.ink
                    selectionColor: C.blue200
                    selectedTextColor: C.ink
                    font: Font.plex(15, Font.DemiBold)
                    horizontalAlignment: TextInput.AlignLeft
                    // The seller reaches it by Tab: the page's way to add an item without the mouse.
                    activeFocusOnTab: true
                    onTextEdited: root.m.search.itemQuery = text
                    onAccepted: root.m.search.addSelected()
                    onActiveFocusChanged: root.owner.searchFocused = activeFocus
                }
            }
            Text {
                textFormat: Text.PlainText
                objectName: "resultsCount"
                text: root.m.search.showResults ? root.m.search.resultsCount : "النتائج أسطر تحت بعضها · ↑↓ ثم Enter"
                color: C.muted
                font: Font.plex(12, Font.Regular)
            }
        }
    }

    Item {
        id: resultsBox
        objectName: "itemResults"
        Layout.fillWidth: true
        visible: root.m.search.showResults
        implicitHeight: results.implicitHeight
        clip: true
        // The page scrolls until the whole list is in view: the arrows move a highlight the
        // seller must see.
        onVisibleChanged: if (visible) InView.show(resultsBox)
        onImplicitHeightChanged: if (visible) InView.show(resultsBox)

        Rectangle { anchors.fill: parent; radius: 12; color: C.surface }
        ColumnLayout {
            id: results
            width: parent.width
            spacing: 0

            TableHead {
                Layout.fillWidth: true
                spec: root.spec
                titles: root.withStock ? ["الصنف", "في المحل", "العلامة", root.m.cart.resultsPriceHeader]
                                       : ["الصنف", "العلامة", root.m.cart.resultsPriceHeader]
            }
            Text {
                objectName: "noResults"
                Layout.fillWidth: true
                Layout.topMargin: 18
                Layout.bottomMargin: 18
                visible: root.m.search.itemResults.length === 0
                text: "لا يوجد صنف بهذا الاسم أو الرمز."
                color: C.muted
                font: Font.plex(12.5, Font.Regular)
                horizontalAlignment: Text.AlignHCenter
            }
            ListView {
                id: list
                objectName: "resultsList"
                Layout.fillWidth: true
                Layout.preferredHeight: Math.min(count, 8) * root.rowHeight
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                // No highlight, so nothing animates when nothing moves.
                highlightFollowsCurrentItem: false
                model: root.m.search.itemResults
                // From the ninth result on; by the count, so that the bar does not flash while the
                // area takes its new height.
                ScrollBar.vertical: ScrollBar { policy: list.count > 8 ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff }
                delegate: ResultRow {
                    required property var modelData
                    required property int index
                    objectName: "result_" + index
                    width: list.width
                    height: root.rowHeight
                    m: root.m
                    item: modelData
                    rowIndex: index
                    spec: root.spec
                    withStock: root.withStock
                }

                // The highlighted row comes into view with the least scrolling. Measured against
                // the height the list takes: rows arriving in a list that has none yet (after a
                // search without results) must not scroll the first row away.
                readonly property int selected: root.m.search.selected
                onSelectedChanged: reveal()
                onCountChanged: reveal()
                onHeightChanged: reveal()
                function reveal() {
                    const shownHeight = Math.min(count, 8) * root.rowHeight
                    const most = Math.max(0, count * root.rowHeight - shownHeight)
                    const top = selected * root.rowHeight
                    let to = Math.min(follow.running ? follow.to : contentY, most)
                    if (top < to)
                        to = top
                    else if (top + root.rowHeight > to + shownHeight)
                        to = top + root.rowHeight - shownHeight
                    to = Math.max(0, Math.min(to, most))
                    if (to === contentY && !follow.running)
                        return
                    follow.stop()
                    follow.to = to
                    follow.start()
                }
                NumberAnimation { id: follow; target: list; property: "contentY"; duration: 100; easing.type: Easing.OutQuad }
            }

            // The keys.
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: keys.implicitHeight + 18
                color: C.surface2
                Rectangle { width: parent.width; height: 1; color: C.line }
                RowLayout {
                    id: keys
                    anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter
                              leftMargin: 14; rightMargin: 14 }
                    spacing: 6
                    KeyCap { text: "↑" }
                    KeyCap { text: "↓" }
                    Small { text: "للتنقل"; Layout.rightMargin: 8 }
                    KeyCap { text: "Enter" }
                    Small { text: "إضافة الصنف"; Layout.rightMargin: 8 }
                    KeyCap { text: "Esc" }
                    Small { text: "إغلاق" }
                    // At the trailing end, on two lines where the keys leave it too little room.
                    Small {
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignRight
                        wrapMode: Text.WordWrap
                        text: "الأسعار حسب مدة التقسيط المختارة وتسعيرة هذا المحل"
                    }
                }
            }
        }
        Box { anchors.fill: parent; radius: 12; stroke: C.line; strokeWidth: 1 }
    }
}
