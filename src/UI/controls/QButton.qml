import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.UI

// The kit's button look over any content: put icons, texts or a spinner inside, colour texts
// with `fg` and set them in `font`.
//
//   QButton { kind: "primary"; onClicked: model.save()
//       Busy { ... }  Text { text: "حفظ"; color: parent.fg; font: parent.font } }
Item {
    id: root

    property string kind: "normal"
    property bool small: false
    property bool square: false
    property bool stretch: false
    // The content starts at the leading edge instead of the middle (a list of choices).
    property bool alignLeading: false
    property real spacing: small ? 6 : 7
    // The computed insets and corner; a caller that gives its own replaces them.
    readonly property var metrics: QButtonLook.metrics(small, square)
    property real topPadding: metrics.top
    property real leadingPadding: metrics.leading
    property real bottomPadding: metrics.bottom
    property real trailingPadding: metrics.trailing
    property real radius: metrics.radius

    // A hover handler, unlike a mouse area, still sees the pointer over a disabled button: the
    // gold, danger, nav and ghost kinds look the same enabled or not, hover included.
    readonly property bool hovered: hover.hovered
    readonly property bool pressed: mouse.pressed
    readonly property var look: QButtonLook.colors(kind, enabled, hovered)
    readonly property color fg: look.foreground
    // Colours that stand for the kind's fill and border, and the border's width (the price
    // watch's red open button and its mark buttons); transparent and -1 keep the kind's own.
    property color tint: "transparent"
    property color edge: "transparent"
    property real edgeWidth: -1
    readonly property font font: Font.plex(small ? 12 : 13, Font.SemiBold)
    default property alias content: row.data

    signal clicked()

    implicitWidth: square ? 30 : row.implicitWidth + leadingPadding + trailingPadding
    implicitHeight: square ? 30 : row.implicitHeight + topPadding + bottomPadding
    Layout.fillWidth: stretch
    opacity: pressed ? 0.85 : 1
    activeFocusOnTab: true

    // Space and Return act as a click while the button holds the keyboard focus.
    Keys.onPressed: (event) => {
        if (event.isAutoRepeat || event.modifiers & (Qt.ControlModifier | Qt.AltModifier))
            return
        if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
            event.accepted = true
            root.clicked()
        }
    }

    SoftShadow {
        anchors { fill: body; margins: -spread }
        visible: root.look.shadow
        color: "#4014417E"
        radius: root.radius
        blur: 6
        dy: 4
    }

    Box {
        id: body
        anchors.fill: parent
        radius: root.radius
        fill: root.tint.a > 0 ? root.tint : root.look.background
        stroke: root.edge.a > 0 ? root.edge : root.look.border
        strokeWidth: root.edgeWidth >= 0 ? root.edgeWidth : root.look.borderWidth
        // Only a button in sight fades: a change made while it is hidden (enabled once its page
        // has loaded) would otherwise still be fading from the old colours when it appears.
        Behavior on fill { enabled: root.visible; ColorAnimation { duration: 120; easing.type: Easing.OutQuad } }
        Behavior on stroke { enabled: root.visible; ColorAnimation { duration: 120; easing.type: Easing.OutQuad } }
    }

    Row {
        id: row
        // Leading padding sits on the right in a right-to-left window.
        x: root.alignLeading
           ? (LayoutMirroring.enabled ? root.width - root.leadingPadding - implicitWidth : root.leadingPadding)
           : (LayoutMirroring.enabled ? root.trailingPadding : root.leadingPadding)
             + Math.max(0, (root.width - root.leadingPadding - root.trailingPadding - implicitWidth) / 2)
        y: root.topPadding + Math.max(0, (root.height - root.topPadding - root.bottomPadding - implicitHeight) / 2)
        spacing: root.spacing
    }

    FocusRing { cornerRadius: root.radius }

    HoverHandler { id: hover }

    MouseArea {
        id: mouse
        anchors.fill: parent
        cursorShape: root.enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
        onClicked: root.clicked()
    }
}
