import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.Pages
import Teravo.UI

// The result of the last recorder check: when and how long, the outcome, the still with the
// two clocks, and each step with its state.
Item {
    id: root

    property var card: ({})
    readonly property bool hasPicture: (card.picture ?? "").length > 0

    objectName: "checkCard"
    implicitHeight: head.height + 1 + bodyColumn.implicitHeight + 28

    Box { anchors.fill: parent; radius: 14; fill: C.surface }
    Item {
        id: head
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: headRow.implicitHeight + 28
        Box { anchors.fill: parent; radius: 14; fill: C.blue50 }
        Rectangle { anchors { left: parent.left; right: parent.right; bottom: parent.bottom } height: 14; color: C.blue50 }
        RowLayout {
            id: headRow
            anchors { left: parent.left; right: parent.right; top: parent.top; margins: 14 }
            spacing: 10
            Icon { Layout.alignment: Qt.AlignTop; Layout.topMargin: 2; kind: "plug-zap"; size: 18; color: C.primary; stroke: 1.8 }
            Column {
                Layout.fillWidth: true
                Layout.minimumWidth: 0
                Layout.preferredWidth: 0
                spacing: 2
                H3 { width: parent.width; text: "نتيجة اختبار الاتصال"; wrapMode: Text.Wrap }
                Small { objectName: "checkLine"; width: parent.width; text: root.card.line ?? ""; textFormat: Text.PlainText; wrapMode: Text.Wrap }
            }
            StatusBadge {
                objectName: "checkBadge"
                Layout.alignment: Qt.AlignTop
                status: root.card.badge ?? ""
                text: root.card.badgeText ?? ""
                dot: true
            }
        }
    }
    Divider1 { id: rule; anchors { left: parent.left; right: parent.right; top: head.bottom } color: C.line }
    Column {
        id: bodyColumn
        anchors { left: parent.left; right: parent.right; top: rule.bottom; margins: 14 }
        spacing: 10
        Item {
            objectName: "checkPicture"
            visible: root.hasPicture
            width: parent.width
            height: 160
            // The still, cut to its box and its rounded corners.
            Box { anchors.fill: parent; radius: 10; fill: C.navy900 }
            CheckStill {
                objectName: "checkStill"
                anchors.fill: parent
                radius: 10
                source: root.card.picture ?? ""
            }
            Item {
                objectName: "pictureTag"
                anchors { left: parent.left; top: parent.top; margins: 8 }
                width: labelText.implicitWidth + 14; height: labelText.implicitHeight + 4
                Box { anchors.fill: parent; radius: 6; fill: Qt.rgba(0, 0, 0, 0.45) }
                Text {
                    id: labelText
                    objectName: "pictureLabel"
                    anchors.centerIn: parent
                    textFormat: Text.PlainText
                    text: root.card.label ?? ""
                    color: "white"
                    font: Font.plex(11, Font.SemiBold)
                }
            }
        }
        Row {
            visible: root.hasPicture
            width: parent.width
            spacing: 6
            Repeater {
                // The two clocks: the recorder's and this computer's.
                model: [["ساعة جهاز التسجيل", root.card.recorderClock ?? ""], ["ساعة هذا الكمبيوتر", root.card.pcClock ?? ""]]
                Item {
                    required property var modelData
                    width: (parent.width - 6) / 2
                    implicitHeight: clockColumn.implicitHeight + 12
                    Box { anchors.fill: parent; radius: 9; fill: C.surface2; stroke: C.line2; strokeWidth: 1 }
                    Column {
                        id: clockColumn
                        anchors { left: parent.left; right: parent.right; leftMargin: 9; rightMargin: 9; verticalCenter: parent.verticalCenter }
                        spacing: 1
                        Text {
                            width: parent.width
                            horizontalAlignment: Text.AlignLeft
                            textFormat: Text.PlainText
                            text: modelData[0]
                            color: C.muted
                            font: Font.plex(10.5, Font.Regular)
                        }
                        Text {
                            objectName: "clockValue"
                            width: parent.width
                            horizontalAlignment: Text.AlignRight
                            LayoutMirroring.enabled: false
                            textFormat: Text.PlainText
                            text: modelData[1]
                            color: C.ink
                            font: Font.plex(13, Font.Bold)
                        }
                    }
                }
            }
        }
        Column {
            width: parent.width
            // The check's four steps.
            Repeater {
                model: root.card.steps ?? []
                Item {
                    id: step
                    required property var modelData
                    required property int index
                    objectName: "checkStep"
                    width: parent.width
                    implicitHeight: stepRow.implicitHeight + 14
                    Rectangle { visible: step.index > 0; anchors { left: parent.left; right: parent.right; top: parent.top } height: 1; color: C.line2 }
                    RowLayout {
                        id: stepRow
                        anchors { left: parent.left; right: parent.right; top: parent.top; topMargin: 7 }
                        spacing: 10
                        Column {
                            Layout.fillWidth: true
                            Layout.minimumWidth: 0
                            Layout.preferredWidth: 0
                            spacing: 2
                            Text {
                                width: parent.width
                                horizontalAlignment: Text.AlignLeft
                                textFormat: Text.PlainText
                                text: step.modelData.title
                                color: C.ink
                                font: Font.plex(13.5, Font.Bold)
                            }
                            Text {
                                objectName: "stepText"
                                width: parent.width
                                horizontalAlignment: Text.AlignLeft
                                textFormat: Text.PlainText
                                text: step.modelData.text
                                color: C[step.modelData.textTone]
                                font: Font.plex(11.5, Font.Regular)
                                wrapMode: Text.Wrap
                            }
                        }
                        Icon {
                            Layout.alignment: Qt.AlignTop
                            Layout.topMargin: 2
                            kind: step.modelData.icon; size: 17; color: C[step.modelData.tone]; stroke: 1.8
                        }
                    }
                }
            }
        }
    }
    Box { anchors.fill: parent; radius: 14; fill: "transparent"; stroke: C.blue200; strokeWidth: 1 }
}
