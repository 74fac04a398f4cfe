import Teravo.UI
import QtQuick
import QtQuick.Layouts
import QtQuick.Controls as QC
import Teravo.Pages
import Teravo.UI

// The daily attendance board: the header with the day switch, the error strip, the count tiles
// that choose the rows, the shop chips and the staff table.
Item {
    id: root

    required property var page
    readonly property var m: page
    // The column widths share the row in these proportions; the status badge, the check-in times
    // and the month's figures keep their widths, and below them the table scrolls sideways.
    readonly property string spec: "2*,1.1*>100,0.9*>108,1*>118,0.8*>72,0.8*>72,0.9*,1.6*>196"
    readonly property real tableLeast: 870

    objectName: "attView"

    ColumnLayout {
        anchors { fill: parent; leftMargin: 24; rightMargin: 24; topMargin: 20; bottomMargin: 20 }
        spacing: 0

        // --- header ---
        RowLayout {
            objectName: "attHeader"
            Layout.fillWidth: true
            Layout.bottomMargin: 14
            spacing: 0
            ColumnLayout {
                Layout.alignment: Qt.AlignBottom
                Layout.fillWidth: true
                spacing: 0
                Small { text: "الموظفون ‹ الحضور" }
                H1 { objectName: "attTitle"; text: "الحضور والانصراف" }
                Muted {
                    objectName: "attRule"
                    Layout.fillWidth: true
                    size: 12.5
                    elide: Text.ElideRight
                    text: root.m.rule
                }
            }
            Item { Layout.minimumWidth: 12 }
            Row {
                objectName: "attDaySwitch"
                Layout.alignment: Qt.AlignBottom
                spacing: 8
                QButton {
                    objectName: "attPrevDay"
                    anchors.verticalCenter: parent.verticalCenter
                    square: true
                    onClicked: root.m.prevDay()
                    Icon { kind: "chevron-right"; size: 15; stroke: 1.8; color: C.ink }
                }
                Item {
                    anchors.verticalCenter: parent.verticalCenter
                    implicitWidth: dayRow.implicitWidth + 28
                    implicitHeight: dayRow.implicitHeight + 14
                    Box { anchors.fill: parent; radius: 10; fill: C.surface; stroke: C.line; strokeWidth: 1 }
                    Row {
                        id: dayRow
                        anchors.centerIn: parent
                        spacing: 7
                        Icon { anchors.verticalCenter: parent.verticalCenter; kind: "calendar"; size: 15; stroke: 1.8; color: C.primary }
                        Text {
                            objectName: "attDay"
                            anchors.verticalCenter: parent.verticalCenter
                            textFormat: Text.PlainText
                            text: root.m.dayText
                            color: C.ink
                            font: Font.plex(13, Font.Bold)
                        }
                    }
                }
                QButton {
                    objectName: "attNextDay"
                    anchors.verticalCenter: parent.verticalCenter
                    square: true
                    enabled: !root.m.isToday
                    onClicked: root.m.nextDay()
                    Icon { objectName: "attNextIcon"; kind: "chevron-left"; size: 15; stroke: 1.8; color: root.m.isToday ? C.muted : C.ink }
                }
            }
        }

        ErrorBanner {
            objectName: "attError"
            Layout.fillWidth: true
            Layout.bottomMargin: shown ? 12 : 0
            inline: true
            text: root.m.error
        }

        // --- tiles ---
        Row {
            id: tiles
            objectName: "attTiles"
            Layout.fillWidth: true
            Layout.preferredHeight: 88
            Layout.bottomMargin: 12
            spacing: 12
            readonly property real share: (width - spacing * 4) / 5

            GradientRect {
                objectName: "attPresentTile"
                width: tiles.share
                height: tiles.height
                gradient: C.heroGradient
                radius: 14
                Column {
                    anchors { left: parent.left; right: parent.right; top: parent.top; leftMargin: 18; rightMargin: 18; topMargin: 12 }
                    Text { textFormat: Text.PlainText; text: "حاضرون"; color: Color.hex("#A7B5D0"); font: Font.plex(12, Font.Regular) }
                    Item { width: 1; height: 2 }
                    Row {
                        spacing: 6
                        Text { id: presentText; objectName: "attPresent"; textFormat: Text.PlainText; text: root.m.present; color: "white"; font: Font.plex(26, Font.Bold) }
                        Text {
                            objectName: "attStaffCount"
                            anchors.baseline: presentText.baseline
                            textFormat: Text.PlainText
                            text: root.m.staffCount
                            color: Color.hex("#D6DEEC")
                            font: Font.plex(13, Font.Regular)
                        }
                    }
                }
            }
            Item {
                width: tiles.share; height: tiles.height
                AttendanceTile {
                    objectName: "attLateTile"
                    anchors { left: parent.left; verticalCenter: parent.verticalCenter }
                    width: Math.min(implicitWidth, parent.width)
                    title: "متأخرون"; value: root.m.late; dot: C.part; valueColor: C.part
                    onClicked: root.m.filter = "late"
                }
            }
            Item {
                width: tiles.share; height: tiles.height
                AttendanceTile {
                    objectName: "attAbsentTile"
                    anchors { left: parent.left; verticalCenter: parent.verticalCenter }
                    width: Math.min(implicitWidth, parent.width)
                    title: "غائبون"; value: root.m.absent; dot: C.late; valueColor: C.late
                    onClicked: root.m.filter = "absent"
                }
            }
            Item {
                width: tiles.share; height: tiles.height
                AttendanceTile {
                    objectName: "attLeaveTile"
                    anchors { left: parent.left; verticalCenter: parent.verticalCenter }
                    width: Math.min(implicitWidth, parent.width)
                    title: "في إجازة"; value: root.m.onLeave; dot: C.violet; valueColor: C.violet
                    onClicked: root.m.filter = "leave"
                }
            }
            Item {
                width: tiles.share; height: tiles.height
                AttendanceTile {
                    objectName: "attAllTile"
                    anchors { left: parent.left; verticalCenter: parent.verticalCenter }
                    width: Math.min(implicitWidth, parent.width)
                    title: "عرض الكل"; value: root.m.staff; dot: C.primary; valueColor: C.ink
                    onClicked: root.m.filter = "all"
                }
            }
        }

        // --- shop chips ---
        Flickable {
            objectName: "attShops"
            Layout.fillWidth: true
            Layout.preferredHeight: chips.implicitHeight + 4
            Layout.bottomMargin: 10
            contentWidth: chips.implicitWidth + 4
            contentHeight: height
            flickableDirection: Flickable.HorizontalFlick
            boundsBehavior: Flickable.StopAtBounds
            interactive: contentWidth > width
            clip: true
            // At rest the chips start at the leading edge: the right-hand end in a right-to-left window.
            function toLeading() { contentX = LayoutMirroring.enabled ? Math.max(0, contentWidth - width) : 0 }
            onContentWidthChanged: toLeading()
            onWidthChanged: toLeading()
            Row {
                id: chips
                x: 2; y: 2
                spacing: 6
                // The shops of the company: a handful.
                Repeater {
                    model: root.m.shopChips
                    delegate: AttendanceChipButton {
                        id: chip
                        required property var modelData
                        required property int index
                        objectName: "attShop" + index
                        anchors.verticalCenter: parent.verticalCenter
                        selected: modelData.selected
                        onClicked: root.m.shopKey = modelData.key
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            width: Math.min(implicitWidth, 120)   // a long name gives way
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            textFormat: Text.PlainText
                            text: chip.modelData.name
                            color: C.ink
                            font: Font.plex(12, Font.DemiBold)
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            textFormat: Text.PlainText
                            text: chip.modelData.count
                            color: C.muted
                            font: Font.plex(12, Font.DemiBold)
                        }
                    }
                }
            }
        }

        // --- table ---
        Card {
            objectName: "attTable"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true

            ColumnLayout {
                anchors.fill: parent
                spacing: 0
                SideScroll {
                    objectName: "attTableScroll"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    least: root.tableLeast
                    ColumnLayout {
                        anchors.fill: parent
                        spacing: 0
                        TableHead {
                            objectName: "attHead"
                            Layout.fillWidth: true
                            spec: root.spec
                            titles: ["الموظف", "المحل والدوام", "الحالة", "الدخول ← الخروج", "تأخر", "إضافي", "المسافة", "هذا الشهر"]
                        }
                        ListView {
                            objectName: "attList"
                            Layout.fillWidth: true
                            Layout.fillHeight: true
                            clip: true
                            boundsBehavior: Flickable.StopAtBounds
                            highlightFollowsCurrentItem: false
                            model: root.m.rowList
                            QC.ScrollBar.vertical: QC.ScrollBar { policy: QC.ScrollBar.AsNeeded }
                            delegate: TR {
                                id: line
                                required property var modelData
                                required property int index
                                objectName: "attRow" + index
                                width: ListView.view.width
                                height: 48
                                Cols {
                                    anchors.fill: parent
                                    spec: root.spec
                                    alignment: Qt.AlignVCenter
                                    Item {
                                        implicitHeight: 48
                                        Row {
                                            anchors { left: parent.left; leftMargin: 12; verticalCenter: parent.verticalCenter }
                                            width: parent.width - 24
                                            spacing: 10
                                            Avatar { anchors.verticalCenter: parent.verticalCenter; text: line.modelData.initials; size: 30; fg: C.primary; bg: C.blue100; font: 11 }
                                            Column {
                                                anchors.verticalCenter: parent.verticalCenter
                                                width: parent.width - 40
                                                Text { objectName: "attName"; width: parent.width; textFormat: Text.PlainText; text: line.modelData.fullName; color: C.ink; font: Font.plex(13, Font.DemiBold); elide: Text.ElideRight; maximumLineCount: 1; horizontalAlignment: Text.AlignLeft }
                                                Small { width: parent.width; text: line.modelData.jobTitle; elide: Text.ElideRight; maximumLineCount: 1 }
                                            }
                                        }
                                    }
                                    Item {
                                        implicitHeight: 48
                                        Column {
                                            anchors { left: parent.left; right: parent.right; leftMargin: 12; rightMargin: 12; verticalCenter: parent.verticalCenter }
                                            Text { width: parent.width; textFormat: Text.PlainText; text: line.modelData.shopName; color: C.ink; font: Font.plex(12, Font.Regular); elide: Text.ElideRight; maximumLineCount: 1; horizontalAlignment: Text.AlignLeft }
                                            Small { width: parent.width; text: line.modelData.shift; elide: Text.ElideRight; maximumLineCount: 1; horizontalAlignment: Text.AlignRight }
                                        }
                                    }
                                    Item {
                                        implicitHeight: 48
                                        StatusBadge { objectName: "attStatus"; anchors { left: parent.left; leftMargin: 12; verticalCenter: parent.verticalCenter } status: line.modelData.status; dot: true }
                                    }
                                    Item {
                                        implicitHeight: 48
                                        // Times read left to right whatever the page's direction.
                                        Row {
                                            objectName: "attTimes"
                                            LayoutMirroring.enabled: false
                                            LayoutMirroring.childrenInherit: true
                                            anchors { left: parent.left; leftMargin: 12; verticalCenter: parent.verticalCenter }
                                            Text { objectName: "attIn"; textFormat: Text.PlainText; text: line.modelData.checkIn; color: C.ink; font: Font.plex(13, Font.Bold) }
                                            Text { textFormat: Text.PlainText; text: "  →  "; color: C.muted; font: Font.plex(13, Font.Regular) }
                                            Text { objectName: "attOut"; textFormat: Text.PlainText; text: line.modelData.checkOut; color: C.ink; font: Font.plex(13, Font.Regular) }
                                        }
                                    }
                                    TD { objectName: "attLate"; text: line.modelData.late; color: C.part; figure: true }
                                    TD { objectName: "attOvertime"; text: line.modelData.overtime; color: C.primary; figure: true }
                                    TD { objectName: "attDistance"; text: line.modelData.distance; color: C.muted; size: 11.5; figure: true }
                                    Item {
                                        implicitHeight: 48
                                        Row {
                                            objectName: "attMonth"
                                            anchors { left: parent.left; leftMargin: 12; verticalCenter: parent.verticalCenter }
                                            Text { textFormat: Text.PlainText; text: "تأخر "; color: C.ink; font: Font.plex(11.5, Font.Regular) }
                                            Text { textFormat: Text.PlainText; text: line.modelData.monthLate; color: C.part; font: Font.plex(11.5, Font.Bold) }
                                            Text { textFormat: Text.PlainText; text: " · غياب "; color: C.ink; font: Font.plex(11.5, Font.Regular) }
                                            Text { textFormat: Text.PlainText; text: line.modelData.monthAbsent; color: C.late; font: Font.plex(11.5, Font.Bold) }
                                            Text { textFormat: Text.PlainText; text: " · إضافي "; color: C.ink; font: Font.plex(11.5, Font.Regular) }
                                            Text { textFormat: Text.PlainText; text: line.modelData.monthOvertime; color: C.primary; font: Font.plex(11.5, Font.Bold) }
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
                BusyLine {
                    objectName: "attBusy"
                    Layout.fillWidth: true
                    running: root.m.isBusy
                }
            }
        }
    }
}
