import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.Pages
import Teravo.UI

// One entry of a timeline: a ringed marker beside a column of the entry's content.
RowLayout {
    id: root

    property color color: C.blue500
    default property alias content: column.data

    spacing: 12

    Rectangle {
        Layout.alignment: Qt.AlignTop
        Layout.topMargin: 5
        implicitWidth: 11; implicitHeight: 11
        radius: 5.5
        color: "white"
        border.color: root.color
        border.width: 2.5
    }
    ColumnLayout {
        id: column
        Layout.alignment: Qt.AlignTop
        Layout.fillWidth: true
        spacing: 2
    }
}
