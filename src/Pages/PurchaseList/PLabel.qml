import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.Pages
import Teravo.UI

// A field's label: 11.5 semibold muted, 5 above the field under it.
Item {
    property alias text: label.text
    implicitWidth: label.implicitWidth
    implicitHeight: label.implicitHeight + 5
    Text {
        id: label
        width: parent.width
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: C.muted
        font: Font.plex(11.5, Font.DemiBold)
    }
}
