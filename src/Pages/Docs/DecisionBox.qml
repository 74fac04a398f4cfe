import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.Pages
import Teravo.UI

// The management's decision on the file: a note for the shop and three decisions. The model
// trims and sends the note; the buttons wait while any of the model's work runs.
Item {
    id: root

    required property var m

    implicitHeight: body.implicitHeight

    // The card frame, its border in gold.
    CardShadow { radius: 14 }
    Box {
        anchors.fill: parent
        radius: 14
        fill: C.surface
        stroke: C.gold
        strokeWidth: 1
    }

    ColumnLayout {
        id: body
        width: parent.width
        spacing: 10

        Item { implicitHeight: 4 }
        RowLayout {
            Layout.leftMargin: 16; Layout.rightMargin: 16
            spacing: 8
            Icon { kind: "shield-check"; size: 17; color: C.gold600; stroke: 1.8 }
            H3 { text: "قرار الإدارة" }
        }
        Small {
            Layout.leftMargin: 16; Layout.rightMargin: 16
            Layout.fillWidth: true
            wrapMode: Text.Wrap
            text: "راجِع الوثائق والمؤشرات ثم قرّر. عند الإعادة أو الرفض اكتب السبب ليراه المحل."
        }
        TextArea {
            objectName: "decisionNote"
            Layout.leftMargin: 16; Layout.rightMargin: 16
            Layout.fillWidth: true
            implicitHeight: 64
            placeholder: "ملاحظة للمحل (مطلوبة عند الإعادة أو الرفض)"
            text: root.m.reviewNote
            onEdited: (t) => root.m.reviewNote = t
        }
        Row {
            Layout.leftMargin: 16; Layout.rightMargin: 16
            spacing: 8
            IconButton {
                objectName: "decisionApprove"
                enabled: !root.m.isBusy
                kind: "primary"
                icon: "check"
                iconSize: 15
                title: "اعتماد الملف"
                onClicked: root.m.decide("Approve")
            }
            IconButton {
                objectName: "decisionReturn"
                enabled: !root.m.isBusy
                icon: "refresh-cw"
                iconSize: 15
                title: "إعادة لاستكمال الوثائق"
                onClicked: root.m.decide("NeedsInfo")
            }
            QButton {
                id: reject
                objectName: "decisionReject"
                enabled: !root.m.isBusy
                kind: "danger"
                onClicked: root.m.decide("Reject")
                Icon { kind: "x"; size: 15; color: reject.enabled ? C.late : reject.fg; stroke: 1.8 }
                Text { text: "رفض"; color: reject.enabled ? C.late : reject.fg; font: reject.font }
            }
        }
        Item { implicitHeight: 4 }
    }
}
