import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.Pages
import Teravo.UI

// The phone-application settings of the employee: the screenshot and price switches and the
// workplace. A switch shows what the server's record holds, never the click: a change goes to
// the server and the reply moves it.
Card {
    id: root

    required property var m

    radius: 14
    padding: 16

    ColumnLayout {
        anchors { left: parent.left; right: parent.right; top: parent.top }
        spacing: 0

        H3 { Layout.bottomMargin: 8; text: "صلاحيات التطبيق" }

        PerfPermRow {
            Layout.fillWidth: true
            icon: "camera"
            title: "السماح بلقطة الشاشة"
            subtitle: root.m.screenshotSubtitle
            switchName: "empScreenshots"
            on: root.m.allowScreenshots
            allowed: root.m.canScreenshots
            onToggled: (value) => root.m.setScreenshots(value)
        }
        Divider1 { Layout.fillWidth: true; color: C.line2 }
        PerfPermRow {
            Layout.fillWidth: true
            icon: "tags"
            title: "عرض الأسعار"
            subtitle: "داخل المحل فقط وبعد الدخول"
            switchName: "empPrices"
            on: root.m.canViewPrices
            allowed: root.m.canEditApp
            onToggled: (value) => root.m.setPrices(value)
        }
        Divider1 { Layout.fillWidth: true; color: C.line2; visible: root.m.warehouseLine.length > 0 }
        RowLayout {
            objectName: "empWorkplace"
            visible: root.m.warehouseLine.length > 0
            Layout.fillWidth: true
            Layout.topMargin: 10
            Layout.bottomMargin: 10
            spacing: 10
            IconBox { kind: "warehouse"; fg: C.ink2; bg: C.surface2; size: 34; icon: 16; radius: 10 }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 1
                Text {
                    textFormat: Text.PlainText
                    text: "مكان العمل"
                    color: C.ink
                    font: Font.plex(13.5, Font.Bold)
                }
                Small { objectName: "empWarehouse"; Layout.fillWidth: true; wrapMode: Text.Wrap; text: root.m.warehouseLine }
            }
        }
    }
}
