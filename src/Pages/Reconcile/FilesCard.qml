import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.UI

// The month's files, one small card per postal account, with the drop zone beside them, the
// import link, the five figures and the bar of how the money divides.
Card {
    id: root

    required property var m

    objectName: "filesCard"
    implicitHeight: content.implicitHeight

    ColumnLayout {
        id: content
        anchors { left: parent.left; right: parent.right; top: parent.top }
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 18; Layout.rightMargin: 18; Layout.topMargin: 14; Layout.bottomMargin: 12
            // A long month name ends in an ellipsis; the note beside it stays whole.
            H3 {
                objectName: "filesTitle"
                Layout.fillWidth: true
                Layout.minimumWidth: 0
                Layout.preferredWidth: Math.ceil(implicitWidth)
                Layout.maximumWidth: Math.ceil(implicitWidth)
                elide: Text.ElideRight
                text: "ملفات " + root.m.label
            }
            Item { Layout.fillWidth: true }
            Small { text: "ملف لكل حساب بريدي للشركة" }
        }

        // One column a file (the post sends one a postal account), then the drop zone.
        Cols {
            objectName: "fileGrid"
            Layout.fillWidth: true
            Layout.preferredHeight: 78
            Layout.leftMargin: 18; Layout.rightMargin: 18; Layout.bottomMargin: 8
            spec: {
                let parts = []
                for (let i = 0, n = root.m.fileCards.length; i < n; ++i)
                    parts.push("1*")
                parts.push("150")
                return parts.join(",")
            }
            alignment: Qt.AlignTop
            Repeater {
                model: root.m.fileCards
                delegate: FileCard {
                    required property var modelData
                    file: modelData
                    height: 78
                }
            }
            RecDropZone { m: root.m; height: 78 }
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 18; Layout.rightMargin: 18; Layout.bottomMargin: 8
            Item { Layout.fillWidth: true }
            TextLink {
                objectName: "filesImport"
                kind: "link"
                small: true
                topPadding: 2; bottomPadding: 2; leadingPadding: 0; trailingPadding: 0
                onClicked: root.m.importing = true
                text: "ملف بصيغة أخرى (Excel/CSV)؟ الاستيراد بربط الأعمدة"
            }
        }

        Divider1 { Layout.fillWidth: true }

        // The five figures of the month.
        Cols {
            objectName: "figures"
            Layout.fillWidth: true
            spec: "*,*,*,*,*"
            alignment: Qt.AlignTop
            implicitHeight: 84
            Repeater {
                model: root.m.figures
                delegate: Item {
                    id: cell
                    required property var modelData
                    required property int index
                    implicitHeight: figure.implicitHeight + 28
                    Rectangle {
                        visible: cell.index > 0
                        anchors { top: parent.top; bottom: parent.bottom; left: parent.left }
                        width: 1
                        color: C.line
                    }
                    ColumnLayout {
                        id: figure
                        anchors { left: parent.left; right: parent.right; top: parent.top; leftMargin: 16; rightMargin: 16; topMargin: 14 }
                        spacing: 0
                        RowLayout {
                            spacing: 6
                            Icon { kind: cell.modelData.icon; size: 14; color: C[cell.modelData.tone]; stroke: 1.8 }
                            Text {
                                Layout.fillWidth: true
                                textFormat: Text.PlainText
                                text: cell.modelData.caption
                                color: C.muted
                                font: Font.plex(12, Font.Regular)
                                elide: Text.ElideRight
                            }
                        }
                        // Amounts read left to right whatever the window's direction.
                        Row {
                            Layout.topMargin: 3
                            Layout.alignment: Qt.AlignLeft
                            LayoutMirroring.enabled: false
                            spacing: 4
                            Text {
                                id: big
                                objectName: "figure_" + cell.modelData.key
                                textFormat: Text.PlainText
                                text: cell.modelData.value
                                color: C[cell.modelData.valueTone]
                                font: Font.plex(21, Font.Bold)
                            }
                            Text {
                                anchors.baseline: big.baseline
                                textFormat: Text.PlainText
                                text: "DA"
                                color: C[cell.modelData.valueTone]
                                font: Font.plex(12, Font.DemiBold)
                            }
                        }
                        Text {
                            Layout.fillWidth: true
                            textFormat: Text.PlainText
                            text: cell.modelData.sub
                            color: C.muted
                            font: Font.plex(11.5, Font.Regular)
                            elide: Text.ElideRight
                        }
                    }
                }
            }
        }

        // The collection bar: four shares at most, over a grey track.
        Item {
            objectName: "meter"
            Layout.fillWidth: true
            Layout.preferredHeight: 10
            Layout.leftMargin: 18; Layout.rightMargin: 18; Layout.bottomMargin: 16
            Box { anchors.fill: parent; radius: 6; fill: C.line2 }
            Item {
                anchors.fill: parent
                clip: true
                Row {
                    anchors.fill: parent
                    Repeater {
                        model: root.m.meter
                        delegate: Rectangle {
                            required property var modelData
                            width: parent.width * modelData.share
                            height: 10
                            color: C[modelData.tone]
                        }
                    }
                }
            }
        }
    }
}
