import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.UI

// The agreement of an "Agreement" sale: a header, then a box whose first row folds the list
// of the agreements offered at the chosen shop in and out.
ColumnLayout {
    id: root

    required property var m
    readonly property var chosen: {
        const all = Lists.own(m.cart.allAgreements)
        for (let i = 0; i < all.length; ++i) {
            if (all[i].key === m.cart.agreement)
                return all[i]
        }
        return null
    }

    spacing: 8

    RowLayout {
        spacing: 4
        FieldLabel { text: "الاتفاقية" }
        Text { text: "*"; color: C.late; font: Font.plex(12.5, Font.Bold) }
        Text {
            textFormat: Text.PlainText
            objectName: "agreementNote"
            text: "· المتاحة في محل " + root.m.cart.shopName + " فقط"
            color: C.muted
            font: Font.plex(12, Font.Regular)
        }
    }

    Item {
        Layout.fillWidth: true
        implicitHeight: box.implicitHeight

        Box {
            anchors.fill: parent
            z: 1
            radius: 12
            fill: "transparent"
            stroke: root.m.cart.agreementOpen ? C.blue500 : C.line
            strokeWidth: 1.5
        }
        Rectangle {
            anchors.fill: parent
            radius: 12
            color: C.surface
        }
        ColumnLayout {
            id: box
            width: parent.width
            spacing: 0

            Item {
                objectName: "agreementToggle"
                Layout.fillWidth: true
                implicitHeight: toggleRow.implicitHeight + 22
                RowLayout {
                    id: toggleRow
                    anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter
                              leftMargin: 14; rightMargin: 14 }
                    spacing: 10
                    Icon { kind: "handshake"; size: 17; color: C.primary; stroke: 1.8 }
                    Text {
                        textFormat: Text.PlainText
                        objectName: "agreementChosen"
                        text: root.chosen ? (typeof root.chosen.name === "string" ? root.chosen.name : "") : "اختر الاتفاقية"
                        color: root.chosen ? C.ink : C.muted
                        font: Font.plex(14, Font.DemiBold)
                    }
                    Item { Layout.fillWidth: true }
                    Icon { kind: root.m.cart.agreementOpen ? "chevron-down" : "chevron-left"; size: 15; color: C.muted; stroke: 1.8 }
                }
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: root.m.cart.agreementOpen = !root.m.cart.agreementOpen
                }
            }

            Item {
                objectName: "agreementNone"
                Layout.fillWidth: true
                visible: root.m.cart.agreementOpen && root.m.cart.agreements.length === 0
                implicitHeight: noneText.implicitHeight + 20
                Rectangle { width: parent.width; height: 1; color: C.line2 }
                Text {
                    id: noneText
                    anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter
                              leftMargin: 14; rightMargin: 14 }
                    text: "لا توجد اتفاقية متاحة في هذا المحل. تُضاف الاتفاقيات من صفحة «الاتفاقيات»."
                    color: C.muted
                    font: Font.plex(12.5, Font.Regular)
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                }
            }

            Stack {
                id: agreementRows
                Layout.fillWidth: true
                visible: agreementRowsRep.count > 0
                // The company's agreements: a short list, built only while the picker is open.
                Repeater {
                    id: agreementRowsRep
                    model: root.m.cart.agreementOpen ? root.m.cart.agreements : []
                    Item {
                        id: agreementRow
                        required property var modelData
                        required property int index
                        readonly property bool on: modelData.key === root.m.cart.agreement
                        objectName: "agreement_" + index
                        implicitHeight: 44
                        Rectangle { anchors.fill: parent; color: agreementRow.on ? C.blue50 : "transparent" }
                        Rectangle { width: parent.width; height: 1; color: C.line2 }
                        RowLayout {
                            anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter
                                      leftMargin: 14; rightMargin: 14 }
                            spacing: 10
                            Icon { kind: "check"; size: 15; stroke: 1.8; color: C.primary; opacity: agreementRow.on ? 1 : 0 }
                            Text {
                                textFormat: Text.PlainText
                                text: typeof agreementRow.modelData.name === "string" ? agreementRow.modelData.name : ""
                                color: agreementRow.on ? C.primary : C.ink
                                font: Font.plex(13.5, agreementRow.on ? Font.Bold : Font.Regular)
                            }
                            Item { Layout.fillWidth: true }
                            Text {
                                textFormat: Text.PlainText
                                text: root.m.cart.agreementShops(agreementRow.modelData)
                                color: C.muted
                                font: Font.plex(11.5, Font.Regular)
                                maximumLineCount: 1
                            }
                        }
                        MouseArea {
                            anchors.fill: parent
                            cursorShape: Qt.PointingHandCursor
                            onClicked: root.m.cart.pickAgreement(agreementRow.modelData)
                        }
                    }
                }
            }
        }
    }
}
