import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.UI

// The agreement editor: a new agreement or the one chosen in the list. It stays open for the
// life of the page; the model checks and saves. Return in the name or the payer saves.
Card {
    id: root
    property var m

    objectName: "agrPanel"
    implicitHeight: col.implicitHeight + 36

    ColumnLayout {
        id: col
        anchors { left: parent.left; right: parent.right; top: parent.top; leftMargin: 20; rightMargin: 20; topMargin: 18 }
        spacing: 0

        // On anchors, not in a row layout: Qt 6.4's row layout can keep the width it measured
        // for a title that changes before its first pass, and the title then runs under the badge.
        Item {
            Layout.fillWidth: true
            Layout.bottomMargin: 12
            implicitHeight: Math.max(panelTitle.implicitHeight, panelBadge.implicitHeight)
            H2 {
                id: panelTitle
                objectName: "agrPanelTitle"
                anchors { left: parent.left; verticalCenter: parent.verticalCenter }
                width: Math.max(0, Math.min(implicitWidth, parent.width - (panelBadge.visible ? panelBadge.width + 8 : 0)))
                text: root.m.panelTitle
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            StatusBadge {
                id: panelBadge
                objectName: "agrPanelBadge"
                anchors { left: panelTitle.right; leftMargin: 8; verticalCenter: parent.verticalCenter }
                visible: root.m.hasEditingId
                status: root.m.isActive ? "ok" : "grey"
                text: root.m.isActive ? "مفعّلة" : "موقوفة"
                dot: true
            }
        }

        FieldLabel { text: "اسم الاتفاقية"; Layout.bottomMargin: 6 }
        Field {
            objectName: "agrNameField"
            Layout.fillWidth: true
            placeholder: "مثلاً: بلدية باب الزوار"
            text: root.m.name
            onEdited: (t) => root.m.name = t
            onSubmit: root.m.save()
        }
        FieldLabel { text: "الجهة التي تدفع"; Layout.topMargin: 14; Layout.bottomMargin: 6 }
        Field {
            objectName: "agrPayerField"
            Layout.fillWidth: true
            placeholder: "مثلاً: بلدية باب الزوار · المحاسب الرئيسي"
            text: root.m.payer
            onEdited: (t) => root.m.payer = t
            onSubmit: root.m.save()
        }
        FieldLabel { text: "متاحة في المحلات"; Layout.topMargin: 14; Layout.bottomMargin: 6 }
        Grid {
            id: shopGrid
            objectName: "agrShops"
            Layout.fillWidth: true
            columns: 2
            columnSpacing: 8
            rowSpacing: 8
            Repeater {   // bounded: the company's shops
                model: root.m.shops
                delegate: AgrShopTile {
                    required property var modelData
                    required property int index
                    objectName: "agrShop" + index
                    width: Math.max(10, (shopGrid.width - 8) / 2)
                    name: modelData.name
                    on: modelData.on
                    onClicked: root.m.toggleShop(modelData.id)
                }
            }
        }
        Text {
            Layout.fillWidth: true
            Layout.topMargin: 8
            textFormat: Text.PlainText
            text: "البائع لا يرى الاتفاقية إلا في هذه المحلات."
            color: C.muted
            font: Font.plex(12, Font.Regular)
            wrapMode: Text.Wrap
        }
        FieldLabel { text: "الشروط والملاحظات"; Layout.topMargin: 14; Layout.bottomMargin: 6 }
        TextArea {
            objectName: "agrNotes"
            Layout.fillWidth: true
            Layout.preferredHeight: 84
            placeholder: "مثلاً: لموظفي البلدية الدائمين فقط. تدفع البلدية بشيك أقساط شهر أو عدة أشهر."
            text: root.m.notes
            onEdited: (t) => root.m.notes = t
        }
        FieldLabel { text: "طريقة الدفع"; Layout.topMargin: 14; Layout.bottomMargin: 6 }
        Item {
            Layout.fillWidth: true
            implicitHeight: 40
            Box { anchors.fill: parent; radius: 10; fill: C.surface2; stroke: C.line; strokeWidth: 1 }
            RowLayout {
                anchors { fill: parent; leftMargin: 12; rightMargin: 12 }
                spacing: 8
                Icon { kind: "receipt"; size: 16; color: C.muted; stroke: 1.8 }
                Text {
                    Layout.fillWidth: true
                    textFormat: Text.PlainText
                    text: "شيك من الجهة يغطي شهراً أو عدة أشهر"
                    color: C.ink2
                    font: Font.plex(13, Font.Regular)
                    elide: Text.ElideRight
                }
            }
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: 18
            spacing: 10
            IconButton {
                objectName: "agrSave"
                kind: "primary"
                title: "حفظ"
                icon: "check"
                iconSize: 16
                enabled: !root.m.isBusy
                onClicked: root.m.save()
            }
            Item { Layout.fillWidth: true }
            IconButton {
                objectName: "agrActivity"
                visible: root.m.hasEditingId
                title: root.m.isActive ? "إيقاف" : "تفعيل"
                icon: root.m.isActive ? "pause" : "play"
                iconSize: 16
                enabled: !root.m.isBusy
                onClicked: root.m.toggleActive()
            }
        }
    }
}
