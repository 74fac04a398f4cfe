import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.UI

// One month of the cheque's range: its label and the months offered, shown as MM/yyyy.
RowLayout {
    id: root
    property string label
    property var options: []
    property var selection
    signal edited(var value)

    spacing: 6
    Text {
        textFormat: Text.PlainText
        text: root.label
        color: C.muted
        font: Font.plex(12.5, Font.Regular)
    }
    Combo {
        objectName: root.objectName + "Combo"
        Layout.fillWidth: true
        stretch: true
        bold: true
        options: root.options
        selection: root.selection
        onEdited: (v) => root.edited(v)
    }
}
