import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.Pages
import Teravo.UI

// The invoice the goods go back from: its title, four facts, and the way to another invoice.
// The title keeps its room first; the facts give theirs up before it is cut.
Card {
    id: root
    objectName: "returnSource"
    required property var m
    implicitHeight: content.implicitHeight + 28
    // In a narrow column the four facts go under the title rather than cut their figures.
    readonly property bool narrow: width < 860

    // One fact: its label over its value; it shrinks (and cuts) before the title does.
    component Stat: ColumnLayout {
        required property int at
        readonly property var fact: root.m.sourceStats.length > at ? root.m.sourceStats[at] : ({ label: "", value: "" })
        // Figures keep every digit; only the warehouse's name may give way.
        property bool shrinks: false
        Layout.fillWidth: true
        Layout.maximumWidth: implicitWidth
        Layout.minimumWidth: shrinks ? 40 : implicitWidth
        spacing: 3
        Small { Layout.fillWidth: true; textFormat: Text.PlainText; elide: Text.ElideRight; text: parent.fact.label }
        Text {
            Layout.fillWidth: true
            textFormat: Text.PlainText
            elide: Text.ElideRight
            text: parent.fact.value
            color: C.ink
            font: Font.plex(14, Font.Bold)
        }
    }

    ColumnLayout {
        id: content
        anchors { fill: parent; leftMargin: 18; rightMargin: 18; topMargin: 14; bottomMargin: 14 }
        spacing: 10
    RowLayout {
        id: row
        Layout.fillWidth: true
        spacing: 14

        Item {
            implicitWidth: 44
            implicitHeight: 44
            Box { anchors.fill: parent; radius: 11; fill: C.blue50 }
            Icon { anchors.centerIn: parent; kind: "file-text"; size: 21; color: C.primary; stroke: 1.8 }
        }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.minimumWidth: Math.min(title.implicitWidth, 120)
            Layout.preferredWidth: title.implicitWidth + 4
            Layout.rightMargin: 4
            spacing: 3
            Small { textFormat: Text.PlainText; text: "يُرَدّ من فاتورة الشراء" }
            Text {
                id: title
                objectName: "sourceTitle"
                Layout.fillWidth: true
                textFormat: Text.PlainText
                // One line while the facts share its row; in a narrow card it wraps rather than
                // cut the invoice number.
                elide: root.narrow ? Text.ElideNone : Text.ElideRight
                wrapMode: root.narrow ? Text.Wrap : Text.NoWrap
                maximumLineCount: root.narrow ? 3 : 1
                text: root.m.sourceTitle
                color: C.ink
                font: Font.plex(15, Font.Bold)
            }
        }
        Stat { visible: !root.narrow; at: 0 }
        Stat { visible: !root.narrow; at: 1; shrinks: true }
        Stat { visible: !root.narrow; at: 2 }
        Stat { visible: !root.narrow; at: 3 }
        Item { visible: root.narrow; Layout.fillWidth: true }
        IconButton {
            objectName: "otherInvoice"
            Layout.minimumWidth: implicitWidth
            small: true
            title: "فاتورة أخرى"
            icon: "refresh-cw"
            iconSize: 13
            onClicked: root.m.otherInvoice()
        }
    }
    RowLayout {
        visible: root.narrow
        Layout.fillWidth: true
        Layout.leftMargin: 58
        spacing: 18
        Stat { at: 0 }
        Stat { at: 1; shrinks: true }
        Stat { at: 2 }
        Stat { at: 3 }
        Item { Layout.fillWidth: true }
    }
    }
}
