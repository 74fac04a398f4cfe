import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.UI

// The case file's head: the employee with the comparison badge and the details, then the
// period and clip-window choices, the camera chip, the fetch button, the reminder and the case
// end of the row (the closing, or the closed case's badge).
Card {
    id: root

    property var m

    readonly property var h: m.head
    readonly property bool caseOpen: m.caseOpen

    radius: 14
    implicitHeight: column.implicitHeight + 32

    ColumnLayout {
        id: column
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 16 }
        spacing: 12

        RowLayout {
            Layout.fillWidth: true
            spacing: 14
            Avatar {
                objectName: "caseAvatar"
                Layout.alignment: Qt.AlignTop
                size: 62
                radius: 16
                font: 20
                bg: root.m.hot ? C.late : C.primary
                text: root.h.initials || ""
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 6
                Flow {
                    Layout.fillWidth: true
                    spacing: 10
                    Text {
                        objectName: "caseName"
                        width: Math.min(implicitWidth, parent.width)
                        elide: Text.ElideRight
                        textFormat: Text.PlainText
                        text: root.h.name || ""
                        color: C.ink
                        font: Font.plex(19, Font.Bold)
                    }
                    StatusBadge {
                        objectName: "caseCompare"
                        dot: true
                        status: root.m.hot ? "late" : "grey"
                        text: root.h.compare || ""
                    }
                }
                Flow {
                    objectName: "caseMeta"
                    Layout.fillWidth: true
                    spacing: 14
                    WatchMeta { icon: "briefcase"; text: root.h.job || "" }
                    WatchMeta { visible: (root.h.shop || "").length > 0; icon: "store"; text: root.h.shop || "" }
                    WatchMeta { icon: "calendar"; text: root.h.period || "" }
                    WatchMeta { icon: "eye"; text: root.h.views || "" }
                    WatchMeta {
                        objectName: "caseOutside"
                        visible: (root.h.outside || "").length > 0
                        icon: "map-pin-off"
                        text: root.h.outside || ""
                        tone: C.late
                        bold: true
                    }
                }
            }
        }

        Divider1 { color: C.line2 }

        Flow {
            objectName: "caseControls"
            Layout.fillWidth: true
            spacing: 10
            Combo {
                objectName: "casePeriod"
                options: root.m.periodOptions
                selection: root.m.period
                onEdited: (v) => root.m.period = v
            }
            Combo {
                objectName: "caseBefore"
                enabled: !root.caseOpen
                options: root.m.beforeOptions
                selection: root.m.before
                onEdited: (v) => root.m.before = v
            }
            Combo {
                objectName: "caseAfter"
                enabled: !root.caseOpen
                options: root.m.afterOptions
                selection: root.m.after
                onEdited: (v) => root.m.after = v
            }
            Item {
                objectName: "caseCameras"
                implicitWidth: camRow.implicitWidth + 24
                implicitHeight: 38
                Box { anchors.fill: parent; radius: 10; fill: C.surface; stroke: C.line; strokeWidth: 1 }
                Row {
                    id: camRow
                    anchors.centerIn: parent
                    spacing: 6
                    Icon { anchors.verticalCenter: parent.verticalCenter; kind: "cctv"; size: 15; color: C.muted; stroke: 1.8 }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        textFormat: Text.PlainText
                        text: root.h.cameras || ""
                        color: C.ink2
                        font: Font.plex(12.5, Font.Medium)
                    }
                }
            }
            IconButton {
                objectName: "caseFetch"
                kind: "primary"
                icon: "download"
                title: "جلب التسجيلات"
                enabled: !root.caseOpen && !root.m.isBusy
                onClicked: root.m.fetchClips()
            }
            Row {
                height: 38
                spacing: 6
                Icon { anchors.verticalCenter: parent.verticalCenter; kind: "star"; size: 14; color: C.gold; stroke: 1.8 }
                Small { anchors.verticalCenter: parent.verticalCenter; text: "مقاطع المتابعة تُحذف بعد الإغلاق إلا ما تحفظه" }
            }
            WatchClose {
                objectName: "caseClose"
                visible: root.caseOpen
                m: root.m
            }
            Item {
                visible: !root.caseOpen && (root.h.closed || "").length > 0
                implicitWidth: closedBadge.implicitWidth
                implicitHeight: 38
                StatusBadge {
                    id: closedBadge
                    objectName: "caseClosed"
                    anchors.verticalCenter: parent.verticalCenter
                    dot: true
                    status: "grey"
                    text: root.h.closed || ""
                }
            }
        }
    }
}
