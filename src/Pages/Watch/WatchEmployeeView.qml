import Teravo.UI
import QtQuick
import QtQuick.Layouts
import QtQuick.Controls as QC
import Teravo.Pages
import Teravo.UI

// One employee's case file: the way back, the error and success lines, the head with the
// period and clip choices, the fetch button and the closing, the progress of the clips, then
// the selected look-up's viewer beside the list of look-ups and the map. Every text comes from
// the model; leaving the page pauses the clips.
Item {
    id: root

    required property var page
    readonly property var m: page

    objectName: "watchEmployeeView"

    onVisibleChanged: if (!visible) root.m.pauseAll()
    Component.onDestruction: root.m.pauseAll()

    Flickable {
        id: scroller
        objectName: "caseScroll"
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

            RowLayout {
                Layout.fillWidth: true
                Small { Layout.fillWidth: true; elide: Text.ElideRight; text: "مراقبة الأسعار ‹ ملف متابعة" }
                QButton {
                    id: backButton
                    objectName: "caseBack"
                    kind: "link"
                    topPadding: 0
                    bottomPadding: 0
                    leadingPadding: 0
                    trailingPadding: 0
                    spacing: 6
                    onClicked: root.m.back()
                    Text { textFormat: Text.PlainText; text: "مراقبة الأسعار"; color: C.primary; font: Font.plex(13, Font.SemiBold) }
                    Icon { kind: "arrow-left"; size: 14; color: C.primary; stroke: 1.8 }
                }
            }

            ErrorBanner { objectName: "caseError"; inline: true; text: root.m.error }
            Toast { objectName: "caseToast"; Layout.fillWidth: true; text: root.m.toast }

            Busy {
                objectName: "caseBusy"
                Layout.fillWidth: true
                visible: !root.m.hasPage && root.m.isBusy
            }

            WatchHead {
                objectName: "caseHead"
                visible: root.m.hasPage
                Layout.fillWidth: true
                m: root.m
            }

            WatchProgress {
                objectName: "caseProgress"
                visible: root.m.hasPage
                Layout.fillWidth: true
                m: root.m
            }

            Cols {
                objectName: "caseBody"
                visible: root.m.hasPage
                Layout.fillWidth: true
                Layout.preferredHeight: Math.max(viewer.implicitHeight, side.implicitHeight)
                spec: "*,400"
                alignment: Qt.AlignTop

                Margin {
                    implicitHeight: viewer.implicitHeight
                    trailingMargin: 14
                    WatchViewer {
                        id: viewer
                        objectName: "caseViewer"
                        anchors { left: parent.left; right: parent.right; top: parent.top }
                        m: root.m
                    }
                }

                Column {
                    id: side
                    spacing: 14
                    WatchLookups {
                        id: lookups
                        width: parent.width
                        m: root.m
                    }
                    // The shop's circle and the selected look-up, with the legend strip over its foot.
                    Item {
                        id: mapBox
                        objectName: "caseMap"
                        width: parent.width
                        height: 230
                        readonly property var info: root.m.mapInfo
                        Rectangle {
                            id: mapFrame
                            anchors.fill: parent
                            radius: 14
                            clip: true
                            color: C.blue50
                            WatchMap {
                                anchors.fill: parent
                                shopLat: mapBox.info.shopLat || 0
                                shopLng: mapBox.info.shopLng || 0
                                radius: mapBox.info.radius || 0
                                hasPoint: mapBox.info.hasPoint === true
                                lat: mapBox.info.lat || 0
                                lng: mapBox.info.lng || 0
                                frame: mapBox.info.frame || []
                                bottomInset: mapLegend.visible ? mapLegend.height + 10 : 0
                            }
                        }
                        Box { anchors.fill: parent; radius: 14; stroke: C.line; strokeWidth: 1 }
                        Item {
                            id: mapLegend
                            objectName: "mapLegend"
                            visible: mapBox.info.legend === true
                            anchors { left: parent.left; right: parent.right; bottom: parent.bottom; margins: 10 }
                            height: legendRow.implicitHeight + 14
                            Box { anchors.fill: parent; radius: 10; fill: C.surface }
                            RowLayout {
                                id: legendRow
                                anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; leftMargin: 12; rightMargin: 12 }
                                Text {
                                    objectName: "legendStatus"
                                    textFormat: Text.PlainText
                                    text: mapBox.info.legendStatus || ""
                                    color: mapBox.info.legendColor || C.ink
                                    font: Font.plex(12.5, Font.Bold)
                                }
                                Item { Layout.fillWidth: true }
                                Text {
                                    objectName: "legendDetail"
                                    textFormat: Text.PlainText
                                    text: mapBox.info.legendDetail || ""
                                    color: C.muted
                                    font: Font.plex(12, Font.Regular)
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
