import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.UI

// Under the head: the hint while no case is open, else how many clips have arrived; and always
// how far back the shop's recorder still holds video.
RowLayout {
    id: root

    property var m

    readonly property var p: m.progress
    readonly property bool caseOpen: m.caseOpen

    spacing: 12

    Item {
        objectName: "caseHint"
        visible: !root.caseOpen
        Layout.fillWidth: true
        implicitHeight: hint.implicitHeight + 20
        Box { anchors.fill: parent; radius: 12; fill: C.blue50; stroke: C.blue100; strokeWidth: 1 }
        RowLayout {
            id: hint
            anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; leftMargin: 14; rightMargin: 14 }
            spacing: 8
            Icon { Layout.alignment: Qt.AlignTop; kind: "info"; size: 15; color: C.primary; stroke: 1.8 }
            Text {
                Layout.fillWidth: true
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                wrapMode: Text.Wrap
                text: "اختر المدة والدقائق قبل الاطلاع وبعده، ثم «جلب التسجيلات» لسحب مقاطع كل الكاميرات حول كل اطلاع داخل المحل."
                color: C.primary
                font: Font.plex(12.5, Font.Regular)
            }
        }
    }

    Card {
        objectName: "caseClips"
        visible: root.caseOpen
        Layout.fillWidth: true
        radius: 12
        implicitHeight: progressRow.implicitHeight + 20
        RowLayout {
            id: progressRow
            anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; leftMargin: 14; rightMargin: 14 }
            spacing: 10
            Icon { objectName: "clipsIcon"; kind: root.p.icon || "loader"; size: 16; color: C.primary; stroke: 1.8 }
            Text {
                objectName: "clipsText"
                textFormat: Text.PlainText
                text: root.p.text || ""
                color: C.ink
                font: Font.plex(12.5, Font.DemiBold)
            }
            Bar {
                objectName: "clipsBar"
                Layout.fillWidth: true
                Layout.minimumWidth: 60
                height: 7
                value: root.p.percent || 0
                fg: C.primary
                bg: C.blue100
            }
            Small { objectName: "clipsNote"; text: root.p.note || "" }
            QButton {
                id: refreshButton
                objectName: "clipsRefresh"
                kind: "link"
                topPadding: 0; bottomPadding: 0; leadingPadding: 0; trailingPadding: 0
                onClicked: root.m.load(true)
                Icon { kind: "refresh-cw"; size: 15; color: C.muted; stroke: 1.8 }
                Tip { shown: refreshButton.hovered; text: "تحديث" }
            }
        }
    }

    Item {
        objectName: "caseRetention"
        Layout.alignment: Qt.AlignVCenter
        implicitWidth: retention.implicitWidth + 24
        implicitHeight: retention.implicitHeight + 18
        Box { anchors.fill: parent; radius: 12; fill: C.partBg; stroke: Color.hex("#F1D9A8"); strokeWidth: 1 }
        Row {
            id: retention
            anchors.centerIn: parent
            spacing: 6
            Icon { anchors.verticalCenter: parent.verticalCenter; kind: "triangle-alert"; size: 14; color: C.part; stroke: 1.8 }
            Text {
                objectName: "retentionText"
                anchors.verticalCenter: parent.verticalCenter
                textFormat: Text.PlainText
                text: root.m.retentionText
                color: Color.hex("#7A5E1E")
                font: Font.plex(12, Font.Medium)
            }
        }
    }
}
