import Teravo.UI
import QtQuick
import Teravo.UI

// An icon and a title on a QButton; with `iconAfter` the icon follows the title.
QButton {
    id: root

    property string title
    property string icon
    property real iconSize: small ? 14 : 15
    property bool iconAfter: false

    Icon {
        visible: !root.iconAfter
        anchors.verticalCenter: parent.verticalCenter
        kind: root.icon; size: root.iconSize; stroke: 1.8
        color: QButtonLook.iconColor(root.kind)
    }
    Text {
        textFormat: Text.PlainText
        anchors.verticalCenter: parent.verticalCenter
        text: root.title
        color: root.fg
        font: root.font
    }
    Icon {
        visible: root.iconAfter
        anchors.verticalCenter: parent.verticalCenter
        kind: root.icon; size: root.iconSize; stroke: 1.8
        color: QButtonLook.iconColor(root.kind)
    }
}
