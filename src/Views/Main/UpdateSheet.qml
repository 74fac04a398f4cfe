import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.UI

// The update dialog's plain stand-in: what the update model offers (version, date, notes) and a
// way to close it. The real dialog replaces this file.
Rectangle {
    id: root

    required property var model
    signal close()

    readonly property bool done: root.model && root.model.stage === "done"

    implicitWidth: 580
    implicitHeight: column.implicitHeight
    color: C.surface

    ColumnLayout {
        id: column
        width: parent.width
        spacing: 0

        GradientRect {
            Layout.fillWidth: true
            Layout.preferredHeight: header.implicitHeight + 46
            gradient: C.heroGradient
            RowLayout {
                id: header
                anchors { fill: parent; topMargin: 24; bottomMargin: 22; leftMargin: 28; rightMargin: 28 }
                spacing: 16
                ColumnLayout {
                    spacing: 4
                    Text {
                        textFormat: Text.PlainText
                        objectName: "updateTitle"
                        text: root.done ? "تمّ تحديث البرنامج" : "يتوفّر إصدار جديد"
                        color: "white"
                        font: Font.plex(21, Font.Bold)
                    }
                    Text {
                        textFormat: Text.PlainText
                        objectName: "updateVersion"
                        text: root.model ? "الإصدار " + root.model.version + " · " + root.model.date : ""
                        color: Color.hex("#B9C6DD")
                        font: Font.plex(12.5, Font.Regular)
                    }
                }
                Item { Layout.fillWidth: true }
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.margins: 28
            Layout.topMargin: 22
            Layout.bottomMargin: 20
            spacing: 12
            Row {
                spacing: 8
                Icon { anchors.verticalCenter: parent.verticalCenter; kind: "sparkles"; size: 17; color: C.gold600; stroke: 1.8 }
                Text { text: "ما الجديد"; color: C.ink; font: Font.plex(14.5, Font.Bold) }
            }
            Column {
                id: versions
                Layout.fillWidth: true
                visible: versionNotes.count > 0
                spacing: 12
                Repeater {
                    id: versionNotes
                    model: root.model ? root.model.notes : []
                    delegate: Column {
                        id: note
                        required property var modelData
                        width: versions.width
                        spacing: 8
                        Text {
                            textFormat: Text.PlainText
                            text: "الإصدار " + note.modelData.version
                            color: C.primary
                            font: Font.plex(12, Font.Bold)
                        }
                        Repeater {
                            model: note.modelData.notes
                            delegate: RowLayout {
                                required property string modelData
                                width: note.width
                                spacing: 10
                                Icon { Layout.alignment: Qt.AlignTop; kind: "check"; size: 12; color: C.gold600; stroke: 1.8 }
                                Text {
                                    textFormat: Text.PlainText
                                    Layout.fillWidth: true
                                    text: modelData
                                    color: C.ink2
                                    font: Font.plex(13, Font.Regular)
                                    wrapMode: Text.Wrap
                                    horizontalAlignment: Text.AlignLeft
                                }
                            }
                        }
                    }
                }
            }
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: footer.implicitHeight + 32
            color: C.surface2
            Rectangle { width: parent.width; height: 1; color: C.line }
            RowLayout {
                id: footer
                anchors { fill: parent; topMargin: 16; bottomMargin: 16; leftMargin: 28; rightMargin: 28 }
                Item { Layout.fillWidth: true }
                QButton {
                    id: closeButton
                    objectName: "updateClose"
                    kind: root.done ? "primary" : "normal"
                    onClicked: root.close()
                    Text { textFormat: Text.PlainText; text: root.done ? "حسناً" : "لاحقاً"; color: closeButton.fg; font: closeButton.font }
                }
            }
        }
    }
}
