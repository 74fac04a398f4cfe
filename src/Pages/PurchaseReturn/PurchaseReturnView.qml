import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.Pages
import Teravo.UI

// The purchase return page: the header, the banners, then either the invoice picker or two
// columns (the source and the lines, or the finished return; the summary beside them).
Item {
    id: view
    objectName: "purchaseReturnView"

    required property var page
    readonly property var m: page

    ColumnLayout {
        anchors { fill: parent; leftMargin: 24; rightMargin: 24; topMargin: 18; bottomMargin: 20 }
        spacing: 0

        RowLayout {
            objectName: "returnHeader"
            Layout.fillWidth: true
            Layout.bottomMargin: 14
            spacing: 12
            // The header's room is the title's: it elides before the buttons, the badge keeps
            // its own width up to a bound.
            ColumnLayout {
                Layout.alignment: Qt.AlignTop
                Layout.fillWidth: true
                Layout.minimumWidth: 0
                spacing: 4
                PBack {
                    objectName: "returnBack"
                    text: "المشتريات والموردون"
                    onClicked: view.m.goBack()
                }
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 12
                    H1 {
                        objectName: "returnTitle"
                        Layout.fillWidth: true
                        Layout.maximumWidth: Math.ceil(implicitWidth)
                        textFormat: Text.PlainText
                        text: view.m.titleText
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                    StatusBadge {
                        objectName: "returnStatus"
                        maximumWidth: 200
                        Layout.maximumWidth: maximumWidth
                        status: view.m.statusKey
                        text: view.m.statusText
                        dot: true
                    }
                    Item { Layout.fillWidth: true }
                }
            }
            IconButton {
                objectName: "printButton"
                visible: view.m.hasSource && !view.m.isReadOnly
                Layout.alignment: Qt.AlignTop
                title: "طباعة"
                icon: "printer"
                iconSize: 15
                onClicked: view.m.printIt()
            }
        }

        PBanners {
            Layout.fillWidth: true
            toast: view.m.hasToast ? view.m.toast : null
            error: view.m.hasError ? view.m.error : null
        }

        Item {
            objectName: "pickerArea"
            visible: view.m.picking
            Layout.fillWidth: true
            Layout.fillHeight: true
            ReturnPicker {
                m: view.m
                width: Math.min(900, parent.width)
                height: Math.min(implicitHeight, parent.height)
                anchors.horizontalCenter: parent.horizontalCenter
            }
        }

        Cols {
            objectName: "returnColumns"
            visible: !view.m.picking
            Layout.fillWidth: true
            Layout.fillHeight: true
            // At the smallest windows the summary gives up some room so that the lines keep the
            // item's name on two lines beside their figures.
            spec: width >= 960 ? "*,330" : "*,280"
            alignment: Qt.AlignTop

            // Each column takes the row's full height (a cell without a height of its own does).
            Item {
                ColumnLayout {
                    anchors.fill: parent
                    anchors.rightMargin: 16   // the gap to the summary; anchors follow the mirroring
                    spacing: 12
                    ReturnSource {
                        visible: view.m.hasSource && !view.m.isReadOnly
                        Layout.fillWidth: true
                        m: view.m
                    }
                    ReturnLines {
                        visible: view.m.hasSource && !view.m.isReadOnly
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        m: view.m
                    }
                    ReturnDone {
                        visible: view.m.isReadOnly
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        m: view.m
                    }
                    Item { visible: !view.m.hasSource && !view.m.isReadOnly; Layout.fillHeight: true }
                }
            }
            Item {
                ReturnSummary {
                    anchors.fill: parent
                    m: view.m
                }
            }
        }
    }
}
