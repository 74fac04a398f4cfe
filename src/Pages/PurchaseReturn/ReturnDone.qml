import Teravo.UI
import QtQuick
import QtQuick.Layouts
import QtQuick.Controls as QC
import Teravo.Pages
import Teravo.UI

// An approved or cancelled return: who and which invoice, why, and what went back.
Card {
    id: root
    objectName: "returnDone"
    required property var m
    // At the smallest windows the cost keeps its digits; names and serials wrap.
    readonly property string spec: width >= 760 ? "2.4*,0.7*,1.2*,2.4*" : "1.6*,0.6*,1.3*,1.6*"

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        ColumnLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 18; Layout.rightMargin: 18; Layout.topMargin: 14; Layout.bottomMargin: 14
            spacing: 3
            H3 {
                objectName: "doneTitle"
                Layout.fillWidth: true
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                text: root.m.doneTitle
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            // The reason as the user wrote it, up to three lines.
            Small {
                objectName: "doneSub"
                Layout.fillWidth: true
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                wrapMode: Text.Wrap
                maximumLineCount: 3
                elide: Text.ElideRight
                text: root.m.doneSub
            }
        }
        Divider1 { Layout.fillWidth: true }
        TableHead {
            Layout.fillWidth: true
            spec: root.spec
            titles: ["الصنف", "الكمية", "تكلفة القطعة", "القطع"]
        }
        Divider1 { Layout.fillWidth: true }
        ListView {
            objectName: "doneList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            model: root.m.doneRows
            highlightFollowsCurrentItem: false
            boundsBehavior: Flickable.StopAtBounds
            QC.ScrollBar.vertical: QC.ScrollBar { policy: QC.ScrollBar.AsNeeded }
            delegate: Item {
                id: row
                required property var modelData
                required property int index
                objectName: "doneRow" + index
                width: ListView.view.width
                implicitHeight: Math.max(44, cols.implicitHeight)
                Cols {
                    id: cols
                    anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter }
                    spec: root.spec
                    alignment: Qt.AlignVCenter
                    Text {
                        leftPadding: 12; rightPadding: 12
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignLeft
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                        text: row.modelData.name
                        color: C.ink
                        font: Font.plex(13.5, Font.DemiBold)
                    }
                    TD { text: row.modelData.qty; weight: Font.DemiBold; size: 13.5 }
                    TD { text: row.modelData.cost; size: 13.5 }
                    Item {
                        implicitHeight: flow.implicitHeight + 12
                        FlowRow {
                        id: flow
                        objectName: "doneSerials"
                        x: 12; y: 6
                        width: parent.width - 24
                        spacing: 4
                        lineSpacing: 3
                        Repeater {   // the serials of one returned line
                            model: row.modelData.serials
                            delegate: Item {
                                required property string modelData
                                // A serial longer than the cell elides within it.
                                implicitWidth: Math.min(serial.implicitWidth, flow.width - 12) + 12
                                implicitHeight: serial.implicitHeight + 2
                                Box { anchors.fill: parent; radius: 5; fill: C.blue50 }
                                Text {
                                    id: serial
                                    anchors.centerIn: parent
                                    width: Math.min(implicitWidth, parent.width - 12)
                                    elide: Text.ElideRight
                                    maximumLineCount: 1
                                    textFormat: Text.PlainText
                                    text: parent.modelData
                                    color: C.ink2
                                    font: Font.plex(11, Font.Regular)
                                }
                            }
                        }
                    }
                    }
                }
                Divider1 { anchors.left: parent.left; anchors.right: parent.right; anchors.bottom: parent.bottom; color: C.line2 }
            }
        }
    }
}
