import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.Pages
import Teravo.UI

// A purchase page's strips: the green success note above the red error, nothing when neither.
Item {
    id: root
    property var toast: null
    property var error: null
    readonly property bool hasToast: toast !== null && toast !== undefined
    readonly property bool hasError: error !== null && error !== undefined && String(error).length > 0
    visible: hasToast || hasError
    // Each new message is brought into view, as the kit's strips are.
    // What the user had pressed when the strip was made (read once: it notifies nothing).
    readonly property double madeAt: InView.acts()
    onToastChanged: if (visible) InView.showOutcome(root, madeAt)
    onErrorChanged: if (visible) InView.showOutcome(root, madeAt)
    onVisibleChanged: if (visible) InView.showOutcome(root, madeAt)
    implicitHeight: visible ? column.implicitHeight + 12 : 0
    implicitWidth: 300
    Layout.fillWidth: true

    Column {
        id: column
        width: parent.width
        spacing: 8
        Item {
            objectName: "toastStrip"
            visible: root.hasToast
            width: parent.width
            implicitHeight: toastText.implicitHeight + 18
            Box { anchors.fill: parent; radius: 10; fill: C.okBg }
            Icon {
                x: root.LayoutMirroring.enabled ? parent.width - 12 - width : 12
                anchors.verticalCenter: parent.verticalCenter
                kind: "circle-check"; size: 16; color: C.ok; stroke: 1.8
            }
            Text {
                id: toastText
                x: root.LayoutMirroring.enabled ? 12 : 36
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 48
                textFormat: Text.PlainText
                text: root.hasToast ? String(root.toast) : ""
                wrapMode: Text.Wrap
                color: C.ok
                font: Font.plex(13, Font.DemiBold)
            }
        }
        ErrorBanner {
            objectName: "errorStrip"
            width: parent.width
            inline: true
            text: root.hasError ? root.error : ""
        }
    }
}
