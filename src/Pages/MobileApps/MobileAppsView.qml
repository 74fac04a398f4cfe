import Teravo.UI
import QtQuick
import QtQuick.Layouts
import QtQuick.Controls as QC
import Teravo.Pages
import Teravo.UI

// The phone application's page: one card per phone system with its QR code, the link to select
// or copy, and a button that opens it; under them the line that confirms a copy.
Item {
    id: root

    required property var page
    readonly property var m: page

    objectName: "mobileAppsView"

    Flickable {
        id: scroller
        objectName: "appsScroll"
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
            spacing: 18

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 4
                H1 { text: "تطبيق الهاتف" }
                Muted {
                    Layout.fillWidth: true
                    size: 14
                    wrapMode: Text.Wrap
                    text: "تطبيق الموظفين والمدراء: الحضور بالموقع، الطلبات، والاعتمادات. اطلب من الموظف أن يمسح الرمز بكاميرا هاتفه، أو أرسل له الرابط."
                }
            }

            // Android on the leading side; the pair never wider than 900.
            Row {
                id: cards
                objectName: "appsCards"
                Layout.preferredWidth: Math.min(900, body.width)
                spacing: 18
                Repeater {
                    // The two phone systems.
                    model: root.m.apps
                    Card {
                        id: card
                        required property var modelData
                        required property int index
                        objectName: "appCard" + index
                        readonly property string rowKey: modelData.link
                        width: (cards.width - cards.spacing) / 2
                        implicitHeight: content.implicitHeight + 48
                        radius: 14

                        ColumnLayout {
                            id: content
                            anchors { left: parent.left; right: parent.right; top: parent.top; margins: 24 }
                            spacing: 14

                            RowLayout {
                                Layout.fillWidth: true
                                spacing: 12
                                IconBox { kind: "phone"; fg: C.gold600; bg: C.gold100; size: 44; icon: 22; radius: 12 }
                                ColumnLayout {
                                    Layout.fillWidth: true
                                    spacing: 0
                                    H2 { Layout.fillWidth: true; text: card.modelData.title }
                                    Muted { Layout.fillWidth: true; size: 12.5; wrapMode: Text.Wrap; text: card.modelData.requirement }
                                }
                            }

                            // Left to right whatever the window's direction: a code is never mirrored.
                            Box {
                                Layout.alignment: Qt.AlignHCenter
                                LayoutMirroring.enabled: false
                                LayoutMirroring.childrenInherit: true
                                implicitWidth: 220
                                implicitHeight: 220
                                radius: 14
                                fill: "white"
                                stroke: C.line
                                strokeWidth: 1
                                QRShape {
                                    objectName: "appQR"
                                    anchors { fill: parent; margins: 14 }
                                    picture: card.modelData.picture
                                    color: C.navy900
                                }
                            }

                            TextEdit {
                                objectName: "appLink"
                                Layout.alignment: Qt.AlignHCenter
                                readOnly: true
                                selectByMouse: true
                                textFormat: TextEdit.PlainText
                                text: card.modelData.link
                                color: C.primary
                                selectionColor: C.blue200
                                selectedTextColor: C.ink
                                font.family: "monospace"
                                font.pixelSize: 13
                            }

                            Row {
                                Layout.alignment: Qt.AlignHCenter
                                spacing: 8
                                QButton {
                                    id: copyButton
                                    objectName: "appCopy"
                                    kind: "primary"
                                    onClicked: root.m.copy(card.modelData.link)
                                    Text { text: "نسخ الرابط"; color: copyButton.fg; font: copyButton.font }
                                }
                                QButton {
                                    id: openButton
                                    objectName: "appOpen"
                                    onClicked: root.m.open(card.modelData.link)
                                    Text { text: "فتح"; color: openButton.fg; font: openButton.font }
                                }
                            }
                        }
                    }
                }
            }

            Text {
                objectName: "appsStatus"
                Layout.fillWidth: true
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                wrapMode: Text.Wrap
                text: root.m.status
                color: C.muted
                font: Font.plex(13, Font.Regular)
            }
        }
    }
}
