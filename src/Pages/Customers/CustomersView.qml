import Teravo.UI
import QtQuick
import QtQuick.Layouts
import QtQuick.Controls as QC
import Teravo.Pages
import Teravo.UI

// The customer list: title and count, the new-customer button and the search field, the error
// strip, and the table card with its pager. A row opens the customer's file.
Item {
    id: root

    required property var page
    // The money columns never narrow below their widest figure: the other columns give way.
    readonly property var rows: root.page ? root.page.rows : []
    // The status column holds its widest pill whole, up to the pill's own bound (a label from
    // the server past it elides inside the cell).
    readonly property string spec: "2.2*,1.3*,1.2*,1.4*,1.1*>" + statusLeast + ",1*>" + figures("balance", "الرصيد") + ",1*>"
                                    + figures("overdue", "المتأخر") + ",40"
    readonly property real statusLeast: {
        let widest = 0
        for (const r of Lists.own(rows))
            widest = Math.max(widest, statusMetrics.advanceWidth(r.statusLabel ? r.statusLabel : StatusBadgeMap.look(r.status).label))
        return Math.ceil(Math.min(11 + widest + 18 + 1, 220) + 24)
    }
    FontMetrics { id: statusMetrics; font: Font.plex(11.5, Font.SemiBold) }
    function figures(key, title) {
        return Col.widestOf(rows, key, title, Font.plex(13, Font.SemiBold), 26)
    }

    ColumnLayout {
        anchors { fill: parent; leftMargin: 24; rightMargin: 24; topMargin: 20; bottomMargin: 20 }
        spacing: 14

        RowLayout {
            Layout.fillWidth: true
            spacing: 10

            ColumnLayout {
                Layout.alignment: Qt.AlignBottom
                spacing: 2
                H1 { objectName: "customersTitle"; text: "العملاء" }
                Muted { objectName: "customersSummary"; size: 12.5; text: root.page ? root.page.summary : "" }
            }
            Item { Layout.fillWidth: true }
            IconButton {
                objectName: "newCustomerButton"
                Layout.alignment: Qt.AlignBottom
                visible: root.page ? root.page.canCreate : false
                kind: "primary"
                icon: "user-plus"
                iconSize: 16
                title: "عميل جديد"
                onClicked: root.page.newCustomer()
            }
            SearchField {
                objectName: "customersSearch"
                Layout.alignment: Qt.AlignBottom
                Layout.fillWidth: false
                Layout.preferredWidth: 380
                placeholder: "الاسم، الهاتف، رقم الحساب، أو الحساب البريدي"
                text: root.page ? root.page.query : ""
                onEdited: (t) => root.page.query = t
            }
        }

        ErrorBanner {
            objectName: "customersError"
            inline: true
            text: root.page ? root.page.error : ""
        }

        Card {
            Layout.fillWidth: true
            Layout.fillHeight: true

            ColumnLayout {
                anchors.fill: parent
                spacing: 0

                TableHead {
                    Layout.fillWidth: true
                    spec: root.spec
                    titles: ["العميل", "رقم الحساب", "الهاتف", "جهة العمل", "الحالة", "الرصيد", "المتأخر", ""]
                }

                ListView {
                    id: list
                    objectName: "customersList"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    clip: true
                    boundsBehavior: Flickable.StopAtBounds
                    // No highlight: without this the view resizes an invisible one at every
                    // return to the list and the window redraws for seconds with nothing moving.
                    highlightFollowsCurrentItem: false
                    model: root.page ? root.page.rows : []
                    // Shown whenever the rows pass the card, not only while they scroll.
                    QC.ScrollBar.vertical: QC.ScrollBar { objectName: "customersScrollBar"; policy: QC.ScrollBar.AlwaysOn; visible: size < 1 }

                    delegate: TR {
                        id: row
                        required property var modelData
                        required property int index
                        objectName: "customerRow" + index
                        width: ListView.view.width
                        height: 46
                        action: () => root.page.open(modelData.id)

                        Cols {
                            anchors.fill: parent
                            spec: root.spec

                            Item {
                                implicitHeight: 46
                                RowLayout {
                                    anchors { fill: parent; leftMargin: 12; rightMargin: 12 }
                                    spacing: 10
                                    Rectangle {
                                        implicitWidth: 30; implicitHeight: 30; radius: 15
                                        color: C.blue100
                                        Icon { anchors.centerIn: parent; kind: "user"; size: 15; color: C.primary; stroke: 1.8 }
                                    }
                                    Text {
                                        textFormat: Text.PlainText
                                        objectName: "customerRowName"
                                        Layout.fillWidth: true
                                        Layout.preferredWidth: 0
                                        maximumLineCount: 1
                                        text: row.modelData.fullName
                                        color: C.ink
                                        font: Font.plex(13, Font.SemiBold)
                                        elide: Text.ElideRight
                                        horizontalAlignment: Text.AlignLeft
                                    }
                                }
                            }
                            TD { text: row.modelData.accountNo; trailing: true }
                            TD { text: row.modelData.phone; trailing: true }
                            TD { text: row.modelData.employerName; color: C.ink2 }
                            Item {
                                implicitHeight: 46
                                StatusBadge {
                                    anchors { left: parent.left; leftMargin: 12; verticalCenter: parent.verticalCenter }
                                    status: row.modelData.status
                                    text: row.modelData.statusLabel ? row.modelData.statusLabel : undefined
                                    dot: true
                                }
                            }
                            TN { text: row.modelData.balance; weight: Font.SemiBold }
                            TN { text: row.modelData.overdue; weight: Font.SemiBold; color: C.late }
                            Item {
                                implicitHeight: 46
                                Icon {
                                    anchors { left: parent.left; leftMargin: 8; verticalCenter: parent.verticalCenter }
                                    kind: "chevron-left"; size: 16; color: C.muted; stroke: 1.8
                                }
                            }
                        }
                    }
                }

                Rectangle {
                    Layout.fillWidth: true
                    implicitHeight: 1
                    color: C.line2
                }
                RowLayout {
                    Layout.fillWidth: true
                    Layout.leftMargin: 14; Layout.rightMargin: 14
                    Layout.topMargin: 8; Layout.bottomMargin: 8
                    spacing: 8
                    Spinner { objectName: "customersBusy"; visible: root.page ? root.page.isBusy : false; size: 14; color: C.primary }
                    Item { Layout.fillWidth: true }
                    Small { objectName: "customersPageText"; text: root.page ? root.page.pageText : "" }
                    SquareButton { objectName: "prevPage"; icon: "chevron-right"; onClicked: root.page.prev() }
                    SquareButton { objectName: "nextPage"; icon: "chevron-left"; onClicked: root.page.next() }
                }
            }
        }
    }
}
