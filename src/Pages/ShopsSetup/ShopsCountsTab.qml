import Teravo.UI
import QtQuick
import Teravo.Pages
import Teravo.UI

// The counts tab of a shop, read only: the weekly automatic count as it concerns the shop, the
// next count, the shop's warehouses with the way to each one's place, and the counts page.
Column {
    id: root

    property var m
    readonly property var card: m.countsCard

    objectName: "countsTab"
    spacing: 14

    Item {
        objectName: "scheduleCard"
        width: parent.width
        implicitHeight: Math.max(44, texts.implicitHeight) + 28
        Box { anchors.fill: parent; radius: 14; fill: C.surface; stroke: C.line; strokeWidth: 1 }
        Box {
            id: tile
            anchors { left: parent.left; leftMargin: 14; verticalCenter: parent.verticalCenter }
            width: 44; height: 44
            radius: 12
            fill: C.blue50
            Icon { anchors.centerIn: parent; kind: "calendar-clock"; size: 20; color: C.primary; stroke: 1.8 }
        }
        Column {
            id: texts
            anchors { left: tile.right; leftMargin: 14; right: badge.left; rightMargin: 14; verticalCenter: parent.verticalCenter }
            spacing: 2
            H3 { objectName: "scheduleTitle"; width: parent.width; textFormat: Text.PlainText; text: root.card.title ?? ""; wrapMode: Text.Wrap }
            Small {
                objectName: "scheduleLine"
                width: parent.width
                visible: text.length > 0
                textFormat: Text.PlainText
                text: root.card.line ?? ""
                wrapMode: Text.Wrap
            }
        }
        StatusBadge {
            id: badge
            objectName: "scheduleBadge"
            anchors { right: parent.right; rightMargin: 14; verticalCenter: parent.verticalCenter }
            status: root.card.badge ?? "grey"
            text: root.card.badgeText ?? ""
            dot: true
        }
    }

    ShopsNote {
        objectName: "nextCount"
        width: parent.width
        visible: (root.card.next ?? "").length > 0
        icon: "calendar-check"
        text: root.card.next ?? ""
    }

    Column {
        width: parent.width
        spacing: 6
        H3 { text: "مخازن المحل" }
        // The shop's warehouses: a handful per shop.
        Repeater {
            model: root.card.warehouses ?? []
            Item {
                id: line
                required property var modelData
                objectName: "countsWarehouse"
                width: parent.width
                implicitHeight: Math.max(name.implicitHeight, go.implicitHeight) + 12
                Icon { id: mark; anchors { left: parent.left; verticalCenter: parent.verticalCenter } kind: "warehouse"; size: 16; color: C.primary; stroke: 1.8 }
                Text {
                    id: name
                    anchors { left: mark.right; leftMargin: 10; right: place.left; rightMargin: 10; verticalCenter: parent.verticalCenter }
                    horizontalAlignment: Text.AlignLeft
                    textFormat: Text.PlainText
                    text: line.modelData.name
                    color: C.ink
                    font: Font.plex(13, Font.SemiBold)
                    wrapMode: Text.Wrap
                }
                Small { id: place; anchors { right: go.left; rightMargin: 10; verticalCenter: parent.verticalCenter } textFormat: Text.PlainText; text: line.modelData.line }
                QButton {
                    id: go
                    objectName: "warehousePlace"
                    anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                    small: true
                    onClicked: root.m.selection = line.modelData.key
                    Text { text: "الموقع"; color: go.fg; font: go.font }
                }
            }
        }
        Small {
            objectName: "noWarehouse"
            visible: (root.card.warehouses ?? []).length === 0
            text: "لا مخزن تابع لهذا المحل"
        }
    }

    QButton {
        id: link
        objectName: "countsLink"
        kind: "link"
        topPadding: 0; bottomPadding: 0; leadingPadding: 0; trailingPadding: 0
        spacing: 6
        onClicked: root.m.openCounts()
        Text { anchors.verticalCenter: parent.verticalCenter; text: "تعديل جدول الجرد والأوامر في صفحة الجرد"; color: C.primary; font: link.font }
        Icon { anchors.verticalCenter: parent.verticalCenter; kind: "chevron-left"; size: 14; color: C.primary; stroke: 1.8 }
    }
}
