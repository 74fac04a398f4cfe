import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.UI

// Keep or discard an unsent sale order, or go back to it. Lies over the whole window on the
// kit's modal layer: nothing beneath takes a click or a key while it is open, and Tab goes round
// its own buttons.
ModalLayer {
    id: root

    required property var m
    // The prompt's model goes as soon as it is answered; read it through these.
    readonly property bool busy: m ? m.busy : false
    readonly property bool hasError: m ? m.hasError : false
    readonly property string error: m ? m.error : ""

    backdrop: Qt.rgba(0x0B / 255, 0x1A / 255, 0x33 / 255, 0.4)
    onDismissed: {
        if (!root.busy && root.m)
            root.m.stay()
    }

    Card {
        id: card
        objectName: "leaveCard"
        anchors.centerIn: parent
        width: 460
        leadingPadding: 24; trailingPadding: 24
        topPadding: 22; bottomPadding: 22
        ColumnLayout {
            width: parent.width
            spacing: 14

            RowLayout {
                Layout.fillWidth: true
                spacing: 14
                Rectangle {
                    implicitWidth: 44; implicitHeight: 44
                    Layout.alignment: Qt.AlignTop
                    color: "transparent"
                    Box { anchors.fill: parent; radius: 12; fill: C.gold100 }
                    Icon { anchors.centerIn: parent; kind: "save"; size: 22; color: Color.hex("#7A5E1E"); stroke: 1.8 }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 3
                    Text {
                        Layout.fillWidth: true
                        text: "طلب البيع لم يُرسل للاعتماد بعد"
                        color: C.ink
                        font: Font.plex(14.5, Font.Bold)
                        horizontalAlignment: Text.AlignLeft
                    }
                    Text {
                        textFormat: Text.PlainText
                        Layout.fillWidth: true
                        objectName: "leaveNote"
                        text: root.m ? root.m.note : ""
                        color: C.muted
                        font: Font.plex(11.5, Font.Regular)
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignLeft
                    }
                }
            }

            Item {
                objectName: "leaveError"
                visible: root.hasError
                Layout.fillWidth: true
                implicitHeight: errorText.implicitHeight + 18
                Box { anchors.fill: parent; radius: 10; fill: C.lateBg }
                Text {
                    id: errorText
                    textFormat: Text.PlainText
                    anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter
                              leftMargin: 12; rightMargin: 12 }
                    text: root.error
                    color: C.late
                    font: Font.plex(12, Font.Regular)
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                }
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: 10
                enabled: !root.busy
                QButton {
                    id: keepButton
                    objectName: "leaveKeep"
                    kind: "primary"
                    stretch: true
                    Layout.preferredWidth: 1
                    topPadding: 10; bottomPadding: 10; leadingPadding: 12; trailingPadding: 12
                    spacing: 8
                    onClicked: root.m.keep()
                    Spinner {
                        objectName: "leaveSpinner"
                        visible: root.busy
                        size: 15
                        color: "white"
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    Icon {
                        visible: !root.busy
                        kind: "save"; size: 15; color: "white"; stroke: 1.8
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    Text { text: "إبقاؤه كمسودة"; color: "white"; font: keepButton.font }
                }
                QButton {
                    id: discardButton
                    objectName: "leaveDiscard"
                    kind: "danger"
                    stretch: true
                    Layout.preferredWidth: 1
                    topPadding: 10; bottomPadding: 10; leadingPadding: 12; trailingPadding: 12
                    onClicked: root.m.discard()
                    Text { text: "تجاهل الطلب وحذفه"; color: discardButton.fg; font: discardButton.font }
                }
            }

            QButton {
                id: stayButton
                objectName: "leaveStay"
                kind: "link"
                Layout.alignment: Qt.AlignHCenter
                enabled: !root.busy
                onClicked: root.m.stay()
                Text { text: "الرجوع لإكمال الطلب"; color: stayButton.fg; font: stayButton.font }
            }
        }
    }
}
