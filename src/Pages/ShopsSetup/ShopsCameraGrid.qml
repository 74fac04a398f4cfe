import Teravo.UI
import QtQuick
import Teravo.Pages
import Teravo.UI

// The recorder's cameras: the header with the edit and add buttons, then the empty note, the
// edit list or the grid of tiles (four a row), by the state of the form.
Column {
    id: root

    property var m

    objectName: "cameraGrid"
    spacing: 10

    Item {
        width: parent.width
        implicitHeight: Math.max(heading.implicitHeight, buttons.implicitHeight)
        Row {
            id: heading
            anchors { left: parent.left; right: buttons.left; rightMargin: 8; verticalCenter: parent.verticalCenter }
            spacing: 8
            Icon { anchors.verticalCenter: parent.verticalCenter; kind: "cctv"; size: 17; color: C.primary; stroke: 1.8 }
            H3 { id: camTitle; anchors.verticalCenter: parent.verticalCenter; text: "الكاميرات" }
            Small {
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, heading.width - camTitle.width - 41)
                text: "· اختر الكاميرا الأساسية التي تصوّر مكان توقيع العميل"
                elide: Text.ElideRight
            }
        }
        Row {
            id: buttons
            anchors { right: parent.right; verticalCenter: parent.verticalCenter }
            spacing: 8
            QButton {
                id: edit
                objectName: "editCameras"
                small: true
                onClicked: root.m.editingCameras = !root.m.editingCameras
                Text { textFormat: Text.PlainText; text: root.m.editingCameras ? "تم" : "تعديل القنوات"; color: edit.fg; font: edit.font }
            }
            QButton {
                id: add
                objectName: "addCamera"
                small: true
                spacing: 4
                onClicked: root.m.addCamera()
                Icon { anchors.verticalCenter: parent.verticalCenter; kind: "plus"; size: 13; color: C.primary; stroke: 1.8 }
                Text { anchors.verticalCenter: parent.verticalCenter; text: "قناة"; color: add.fg; font: add.font }
            }
        }
    }

    Item {
        objectName: "noCameras"
        width: parent.width
        visible: root.m.camKeys.length === 0
        implicitHeight: emptyText.implicitHeight + 36
        Box { anchors.fill: parent; radius: 12; fill: C.surface2; stroke: C.line; strokeWidth: 1 }
        Small {
            id: emptyText
            anchors { left: parent.left; right: parent.right; margins: 18; verticalCenter: parent.verticalCenter }
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: "لا توجد قنوات بعد. أضف قنوات جهاز التسجيل (CH 1، CH 2…) وسمّ كل كاميرا بمكانها."
        }
    }

    // The edit list: a recorder has a handful of channels.
    Column {
        objectName: "cameraEditList"
        width: parent.width
        visible: root.m.camKeys.length > 0 && root.m.editingCameras
        spacing: 6
        Repeater {
            model: root.m.camKeys
            Row {
                id: editRow
                required property var modelData
                readonly property var cam: root.m.cams[String(modelData)] ?? ({})
                objectName: "cameraEditRow"
                width: parent.width
                spacing: 10
                Text {
                    width: 46
                    anchors.verticalCenter: parent.verticalCenter
                    horizontalAlignment: Text.AlignLeft
                    textFormat: Text.PlainText
                    text: editRow.cam.badge ?? ""
                    color: C.ink2
                    font: Font.plex(12, Font.Bold)
                }
                Field {
                    objectName: "cameraNameField"
                    width: parent.width - 46 - toggle.width - remove.width - 30
                    anchors.verticalCenter: parent.verticalCenter
                    minHeight: 32
                    size: 12.5
                    placeholder: "اسم الكاميرا"
                    text: editRow.cam.name ?? ""
                    onEdited: (t) => root.m.setCameraName(editRow.modelData, t)
                }
                Toggle {
                    id: toggle
                    objectName: "cameraToggle"
                    anchors.verticalCenter: parent.verticalCenter
                    on: editRow.cam.enabled ?? false
                    onEdited: (v) => root.m.setCameraOn(editRow.modelData, v)
                }
                QButton {
                    id: remove
                    objectName: "removeCamera"
                    anchors.verticalCenter: parent.verticalCenter
                    kind: "link"
                    topPadding: 4; bottomPadding: 4; leadingPadding: 4; trailingPadding: 4
                    onClicked: root.m.removeCamera(editRow.modelData)
                    Icon { kind: "x"; size: 15; color: C.late; stroke: 1.8 }
                }
            }
        }
    }

    // The tiles, four a row from the leading side.
    Grid {
        id: grid
        objectName: "cameraTiles"
        width: parent.width
        visible: root.m.camKeys.length > 0 && !root.m.editingCameras
        columns: 4
        columnSpacing: 10
        rowSpacing: 10
        readonly property real cell: Math.max(10, (width - 3 * columnSpacing) / 4)
        Repeater {
            model: root.m.camKeys
            ShopsCameraTile {
                required property var modelData
                width: grid.cell
                cam: root.m.cams[String(modelData)] ?? ({})
                onPicked: root.m.makeMain(modelData)
            }
        }
    }
}
