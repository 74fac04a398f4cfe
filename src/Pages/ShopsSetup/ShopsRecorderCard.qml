import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.Pages
import Teravo.UI

// The recorder card: which recorder the form describes, the shop's recorder status as the
// server last told it, and the connection test; the server's error under it while offline.
Item {
    id: root

    property var m
    readonly property var card: m.recorder
    readonly property bool strip: card.errorStrip.length > 0

    objectName: "recorderCard"
    implicitHeight: cardRow.implicitHeight + 28 + (strip ? 40 : 0)

    Item {
        id: body
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: cardRow.implicitHeight + 28
        Box { anchors.fill: parent; radius: 14; fill: C.surface; stroke: C.line; strokeWidth: 1 }
        RowLayout {
            id: cardRow
            anchors { left: parent.left; right: parent.right; margins: 14; verticalCenter: parent.verticalCenter }
            spacing: 14
            Box {
                Layout.preferredWidth: 46; Layout.preferredHeight: 46
                radius: 12
                fill: C.navy900
                Icon { anchors.centerIn: parent; kind: "hard-drive"; size: 20; color: "white"; stroke: 1.8 }
            }
            Column {
                Layout.fillWidth: true
                Layout.minimumWidth: 120
                spacing: 2
                Text {
                    objectName: "recorderTitle"
                    width: parent.width
                    horizontalAlignment: Text.AlignLeft
                    textFormat: Text.PlainText
                    text: root.card.title
                    color: C.ink
                    font: Font.plex(14.5, Font.Bold)
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                }
                Small {
                    objectName: "recorderSubtitle"
                    width: parent.width
                    text: root.card.subtitle
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                }
            }
            Item {
                objectName: "statusPill"
                Layout.preferredWidth: pill.implicitWidth + 20
                Layout.preferredHeight: pill.implicitHeight + 8
                Box { anchors.fill: parent; radius: height / 2; fill: Qt.rgba(C[root.card.tone].r, C[root.card.tone].g, C[root.card.tone].b, 0.12) }
                Row {
                    id: pill
                    anchors.centerIn: parent
                    spacing: 6
                    Dot { anchors.verticalCenter: parent.verticalCenter; size: 8; color: C[root.card.tone] }
                    Text {
                        objectName: "pillText"
                        textFormat: Text.PlainText
                        text: root.card.pill
                        color: C[root.card.tone]
                        font: Font.plex(12.5, Font.SemiBold)
                    }
                }
            }
            QButton {
                id: test
                objectName: "testButton"
                kind: "primary"
                enabled: root.m.canTest
                onClicked: root.m.testConnection()
                Spinner { anchors.verticalCenter: parent.verticalCenter; visible: root.m.checking; size: 15; color: "white" }
                Icon { anchors.verticalCenter: parent.verticalCenter; visible: !root.m.checking; kind: "plug-zap"; size: 15; color: "white"; stroke: 1.8 }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    textFormat: Text.PlainText
                    text: root.m.checking ? "جارٍ الاختبار…" : "اختبار الاتصال"
                    color: "white"
                    font: test.font
                }
                HoverHandler { id: testHover }
                Tip { shown: testHover.hovered; text: "يختبر الشبكة والدخول والتسجيل والتوقيت من هذا الكمبيوتر، بالقيم المكتوبة في النموذج" }
            }
        }
    }

    Item {
        objectName: "errorStrip"
        visible: root.strip
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        height: 32
        Box { anchors.fill: parent; radius: 10; fill: C.lateBg }
        Row {
            anchors { left: parent.left; right: parent.right; leftMargin: 12; rightMargin: 12; verticalCenter: parent.verticalCenter }
            spacing: 6
            Icon { anchors.verticalCenter: parent.verticalCenter; kind: "circle-x"; size: 14; color: C.late; stroke: 1.8 }
            Text {
                objectName: "errorStripText"
                width: parent.width - 20
                anchors.verticalCenter: parent.verticalCenter
                horizontalAlignment: Text.AlignLeft
                textFormat: Text.PlainText
                text: root.card.errorStrip
                color: C.late
                font: Font.plex(12, Font.SemiBold)
                wrapMode: Text.Wrap
                maximumLineCount: 3
                elide: Text.ElideRight
            }
        }
    }
}
