import Teravo.UI
import QtQuick
import Teravo.UI

// An icon and a title on a QButton; with `iconAfter` the icon follows the title. Given less
// than its own width (a layout that lets it give way), the title ends in an ellipsis and the
// icon stays whole.
QButton {
    id: root

    property string title
    property string icon
    property real iconSize: small ? 14 : 15
    property bool iconAfter: false

    // The row's width with the whole title, read from the parts rather than from the row: the
    // row follows the shortened title, and a layout that caps the button at its own width would
    // shrink it again at every pass. The row leaves out a part with no width, and its gap.
    readonly property real iconPart: iconAfter ? afterIcon.implicitWidth : leadIcon.implicitWidth
    readonly property real titlePart: titleText.implicitWidth
    implicitWidth: square ? 30 : iconPart + titlePart + (iconPart > 0 && titlePart > 0 ? spacing : 0) + leadingPadding + trailingPadding

    Icon {
        id: leadIcon
        visible: !root.iconAfter
        anchors.verticalCenter: parent.verticalCenter
        kind: root.icon; size: root.iconSize; stroke: 1.8
        color: QButtonLook.iconColor(root.kind)
    }
    Text {
        id: titleText
        textFormat: Text.PlainText
        anchors.verticalCenter: parent.verticalCenter
        width: Math.min(implicitWidth, Math.max(0, root.width - root.leadingPadding - root.trailingPadding
                                                   - (root.iconPart > 0 ? root.iconPart + root.spacing : 0)))
        elide: Text.ElideRight
        text: root.title
        color: root.fg
        font: root.font
    }
    Icon {
        id: afterIcon
        visible: root.iconAfter
        anchors.verticalCenter: parent.verticalCenter
        kind: root.icon; size: root.iconSize; stroke: 1.8
        color: QButtonLook.iconColor(root.kind)
    }
}
