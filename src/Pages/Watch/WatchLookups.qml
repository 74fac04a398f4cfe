import Teravo.UI
import QtQuick
import QtQuick.Layouts
import QtQuick.Controls as QC
import Teravo.UI

// The list of look-ups: the count of all of them, the filter, and a row per look-up the filter
// keeps, in a scrolling place of its own. A row selects its look-up.
Card {
    id: root

    property var m

    radius: 14
    clip: true
    implicitHeight: column.implicitHeight

    ColumnLayout {
        id: column
        anchors { left: parent.left; right: parent.right; top: parent.top }
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 12
            Layout.leftMargin: 14
            Layout.rightMargin: 14
            spacing: 6
            H3 { text: "الاطلاعات" }
            Muted { objectName: "lookupCount"; size: 12.5; text: root.m.itemCount }
            Item { Layout.fillWidth: true }
            Segmented {
                objectName: "lookupFilter"
                items: [["all", "الكل"], ["outside", "من الخارج"], ["todo", "غير مراجَع"]]
                selection: root.m.filter
                onEdited: (key) => root.m.filter = key
            }
        }
        Divider1 { color: C.line2 }
        Item {
            Layout.fillWidth: true
            implicitHeight: 440
            EmptyNote {
                objectName: "lookupsEmpty"
                visible: list.count === 0
                anchors { left: parent.left; right: parent.right; top: parent.top }
                text: "لا اطلاعات هنا"
            }
            ListView {
                id: list
                objectName: "lookupList"
                anchors.fill: parent
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                highlightFollowsCurrentItem: false
                // Rows change in place on a reload or a new selection, so the list keeps its place.
                model: root.m.lookupRows
                QC.ScrollBar.vertical: QC.ScrollBar { policy: QC.ScrollBar.AlwaysOn; visible: size < 1 }
                delegate: WatchLookupRow {
                    objectName: "lookupRow" + index
                    width: ListView.view.width
                    action: () => root.m.selectKey(row.key)
                }
            }
        }
    }
}
