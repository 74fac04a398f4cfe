import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.UI

// One shop of the agreement editor: a click ticks it or takes the tick off.
Item {
    id: root
    property string name
    property bool on: false
    signal clicked()

    implicitHeight: 40

    Box {
        anchors.fill: parent
        radius: 10
        fill: root.on ? C.blue50 : C.surface
        stroke: root.on ? C.primary : C.line
        strokeWidth: root.on ? 1.5 : 1
    }
    RowLayout {
        anchors { fill: parent; leftMargin: 12; rightMargin: 12 }
        spacing: 8
        AgrTick { on: root.on }
        Text {
            Layout.fillWidth: true
            textFormat: Text.PlainText
            text: root.name
            color: C.ink
            font: Font.plex(13, root.on ? Font.Bold : Font.Regular)
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }
    KeyTap {
        anchors.fill: parent
        onActivated: root.clicked()
    }
}
