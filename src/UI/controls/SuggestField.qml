import Teravo.UI
import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Teravo.UI

// A field with a chevron that opens a list of suggested values. Typing is free; picking an
// option reports it in `edited`, like a keystroke. The caller owns the text.
Item {
    id: root

    property alias text: field.text
    property var options: []
    property string placeholder
    readonly property bool open: popup.visible

    signal edited(string text)

    implicitWidth: 220
    implicitHeight: 38
    Layout.fillWidth: true

    Field {
        id: field
        anchors.fill: parent
        placeholder: root.placeholder
        minHeight: 38
        size: 13
        fill: C.surface
        onEdited: (t) => root.edited(t)
    }

    // At the trailing edge: the left end in a right-to-left window.
    Item {
        id: chevron
        objectName: "suggestChevron"
        anchors { right: parent.right; verticalCenter: parent.verticalCenter }
        width: 34
        height: 36
        Icon {
            anchors.centerIn: parent
            kind: "chevron-down"; size: 14; color: C.muted; stroke: 1.8
        }
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: popup.visible ? popup.close() : popup.open()
        }
    }

    T.Popup {
        id: popup
        parent: chevron
        y: chevron.height + 2
        x: root.LayoutMirroring.enabled ? 0 : chevron.width - width
        width: Math.max(implicitWidth, 180)
        padding: 6
        implicitWidth: contentWidth + leftPadding + rightPadding
        implicitHeight: contentHeight + topPadding + bottomPadding
        closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutsideParent

        background: Item {
            SoftShadow {
                anchors { fill: panel; margins: -spread }
                color: "#1A0E1A2E"
                radius: 10
                blur: 8
                dy: 3
            }
            Box {
                id: panel
                anchors.fill: parent
                radius: 10
                fill: C.surface
                stroke: C.line
                strokeWidth: 1
            }
        }
        contentItem: Stack {
            LayoutMirroring.enabled: true
            LayoutMirroring.childrenInherit: true
            spacing: 2
            Repeater {
                model: root.options
                Item {
                    required property var modelData
                    implicitWidth: option.implicitWidth + 20
                    implicitHeight: option.implicitHeight + 14
                    Text {
                        id: option
                        textFormat: Text.PlainText
                        anchors { left: parent.left; right: parent.right; leftMargin: 10; rightMargin: 10; verticalCenter: parent.verticalCenter }
                        text: modelData
                        color: C.ink
                        font: Font.plex(13, Font.Regular)
                        horizontalAlignment: Text.AlignLeft
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: {
                            root.edited(modelData)
                            popup.close()
                        }
                    }
                }
            }
        }
    }
}
