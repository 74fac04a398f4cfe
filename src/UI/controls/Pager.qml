import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.UI

// The footer of a list that the server sends page by page. It keeps no page of its own:
// `go` asks the caller for a page, and the caller shows the pager again with the new one.
Item {
    id: root

    property int page: 1
    property int size: 0
    property int total: 0

    signal go(int page)

    readonly property bool shown: PagerRules.shown(size, total)
    readonly property int pages: PagerRules.pages(size, total)
    readonly property int current: PagerRules.current(page, size, total)

    visible: shown
    implicitHeight: shown ? row.implicitHeight + 20 : 0
    implicitWidth: row.implicitWidth + 32
    Layout.fillWidth: true

    function jump() {
        const j = PagerRules.jumpFor(box.text, page, size, total)
        box.text = j.box
        if (j.go > 0)
            root.go(j.go)
    }

    // The box shows the current page, also after a page change and when it loses the
    // focus, so a number typed but not confirmed is dropped.
    onCurrentChanged: box.text = String(current)
    Component.onCompleted: box.text = String(current)

    Divider1 {
        anchors { left: parent.left; right: parent.right; top: parent.top }
        color: C.line
    }

    RowLayout {
        id: row
        anchors { fill: parent; leftMargin: 16; rightMargin: 16; topMargin: 10; bottomMargin: 10 }
        spacing: 8

        IconButton {
            objectName: "pagerPrevious"
            title: "السابق"
            icon: "chevron-right"
            iconSize: 14
            small: true
            enabled: root.current >= 2
            onClicked: root.go(root.current - 1)
        }
        Row {
            spacing: 6
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "صفحة"
                color: C.ink2
                font: Font.plex(12.5, Font.Regular)
            }
            Box {
                width: 46; height: 28
                radius: 8
                fill: C.surface
                stroke: box.activeFocus ? C.primary : C.line
                strokeWidth: box.activeFocus ? 1.5 : 1
                LayoutMirroring.enabled: false
                LayoutMirroring.childrenInherit: true
                TextInput {
                    id: box
                    objectName: "pagerBox"
                    anchors.fill: parent
                    anchors.margins: 2
                    clip: true
                    color: C.ink
                    font: Font.plex(12.5, Font.SemiBold)
                    horizontalAlignment: TextInput.AlignHCenter
                    verticalAlignment: TextInput.AlignVCenter
                    selectByMouse: true
                    onAccepted: root.jump()
                    onActiveFocusChanged: if (!activeFocus) text = String(root.current)
                }
            }
            Text {
                textFormat: Text.PlainText
                anchors.verticalCenter: parent.verticalCenter
                text: PagerRules.of(root.size, root.total)
                color: C.ink2
                font: Font.plex(12.5, Font.Regular)
            }
        }
        IconButton {
            objectName: "pagerNext"
            title: "التالي"
            icon: "chevron-left"
            iconSize: 14
            iconAfter: true
            small: true
            enabled: root.current < Math.max(root.pages, 1)
            onClicked: root.go(root.current + 1)
        }
        Item { Layout.fillWidth: true; Layout.minimumWidth: 12 }
        Text {
            textFormat: Text.PlainText
            text: PagerRules.range(root.page, root.size, root.total)
            color: C.muted
            font: Font.plex(12, Font.Regular)
        }
    }
}
