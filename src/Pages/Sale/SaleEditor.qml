import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.UI

// The two columns of the order being edited: the numbered cards, then the summary.
Cols {
    id: root

    required property var m
    required property Item owner
    readonly property Item itemsSection: items
    readonly property Item referralSection: referral
    readonly property Item statementSection: statement

    spec: "*,380"
    alignment: Qt.AlignTop

    Item {
        implicitWidth: 480
        implicitHeight: cards.implicitHeight
        ColumnLayout {
            id: cards
            // An 18-point gap on the side toward the summary (mirrored with the page).
            anchors { left: parent.left; right: parent.right; rightMargin: 18 }
            spacing: 14

            SaleSection {
                objectName: "typeSection"
                TypeCard { Layout.fillWidth: true; m: root.m }
            }
            SaleSection {
                objectName: "customerSection"
                CustomerCard { Layout.fillWidth: true; m: root.m }
            }
            SaleSection {
                id: items
                objectName: "itemsSection"
                ItemsCard { Layout.fillWidth: true; m: root.m; owner: root.owner }
            }
            SaleSection {
                id: referral
                objectName: "referralSection"
                visible: !root.m.cart.cash
                ReferralCard { Layout.fillWidth: true; m: root.m }
            }
            StatementCard {
                id: statement
                objectName: "statementSection"
                Layout.fillWidth: true
                visible: root.m.files.statementShown && !!root.m.customer
                m: root.m
            }
        }
    }

    Card {
        objectName: "summaryCard"
        radius: 14
        Item {
            width: parent.width
            implicitHeight: summary.implicitHeight
            height: implicitHeight
            clip: true
            SummaryPanel { id: summary; width: parent.width; m: root.m }
        }
    }
}
