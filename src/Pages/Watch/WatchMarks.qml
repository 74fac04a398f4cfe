import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.UI

// The marking row of the selected look-up: sound and suspicious (while a case is open and the
// look-up was granted), keeping its clips, the note and "save and next". The buttons that write
// wait while the page works, so that a second press never sends twice.
ColumnLayout {
    id: root

    property var m
    property var v

    readonly property bool idle: !m.isBusy

    spacing: 10

    Divider1 { color: C.line2 }

    Flow {
        Layout.fillWidth: true
        spacing: 8
        Text {
            height: 38
            verticalAlignment: Text.AlignVCenter
            textFormat: Text.PlainText
            text: "علامة على هذا الاطلاع:"
            color: C.ink
            font: Font.plex(12.5, Font.DemiBold)
        }
        WatchMarkButton {
            objectName: "markSound"
            title: "سليم"
            icon: "circle-check"
            tone: C.ok
            soft: C.okBg
            on: root.v.sound === true
            enabled: root.v.markable === true && root.idle
            onClicked: root.m.mark("sound")
        }
        WatchMarkButton {
            objectName: "markSuspicious"
            title: "مشبوه"
            icon: "flag"
            tone: C.late
            soft: C.lateBg
            on: root.v.suspicious === true
            enabled: root.v.markable === true && root.idle
            onClicked: root.m.mark("suspicious")
        }
        WatchMarkButton {
            objectName: "markKeep"
            title: root.v.keepTitle || ""
            icon: "star"
            tone: C.gold600
            soft: C.gold100
            on: root.v.kept === true
            enabled: root.v.hasClips === true && root.idle
            onClicked: root.m.keepClips()
        }
        Field {
            objectName: "markNote"
            width: 200
            minHeight: 38
            placeholder: "ملاحظة…"
            icon: "message-square"
            fill: C.surface
            text: root.m.note
            onEdited: (t) => root.m.note = t
            onSubmit: root.m.saveAndNext()
        }
        IconButton {
            objectName: "markNext"
            icon: "arrow-left"
            iconAfter: true
            title: "حفظ والتالي"
            onClicked: root.m.saveAndNext()
        }
    }
}
