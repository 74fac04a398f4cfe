import Teravo.UI
import QtQuick
import QtQuick.Layouts
import QtQuick.Controls as QC
import Teravo.Pages
import Teravo.UI

// The employee requests desk: the header with the status tabs and the new assignment, the
// note and error strips, the type chips, the request table beside the selected request's
// panel, and the new-assignment sheet.
Item {
    id: root

    required property var page
    readonly property var m: page
    // The type, the date and the stage keep their widths; the employee and the details give way
    // only down to what still reads (the avatar, the title and the start of a name; the title
    // and the first words of the details, an amount whole), and below that, with the rows'
    // 18-point margins, the table scrolls sideways.
    readonly property real nameLeast: 150
    readonly property real detailsLeast: 160
    readonly property string spec: "1.8*>" + nameLeast + ",104,2.2*>" + detailsLeast + ",110,100"
    readonly property real tableLeast: 36 + nameLeast + 104 + detailsLeast + 110 + 100

    objectName: "reqView"

    ColumnLayout {
        anchors { fill: parent; leftMargin: 24; rightMargin: 24; topMargin: 20; bottomMargin: 20 }
        spacing: 0

        // --- header ---
        RowLayout {
            Layout.fillWidth: true
            Layout.bottomMargin: 14
            spacing: 0
            ColumnLayout {
                Layout.alignment: Qt.AlignBottom
                Layout.fillWidth: true
                spacing: 2
                Small { text: "الموظفون ‹ طلبات الموظفين" }
                H1 { objectName: "reqTitle"; text: "طلبات الموظفين" }
                Muted {
                    Layout.fillWidth: true
                    size: 12.5
                    elide: Text.ElideRight
                    text: "كل ما يرسله العمال من تطبيقهم، مرتّب حسب من ينتظر قراره"
                }
            }
            Item { Layout.minimumWidth: 12 }
            Row {
                Layout.alignment: Qt.AlignBottom
                spacing: 10
                RequestsStatusTabs {
                    objectName: "reqTabs"
                    anchors.verticalCenter: parent.verticalCenter
                    status: root.m.status
                    mine: root.m.mineTitle
                    showAdvances: root.m.canAdvances
                    onPick: (key) => root.m.status = key
                    onAdvances: root.m.openAdvances()
                }
                IconButton {
                    objectName: "reqNewAssignment"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: root.m.canAssign
                    kind: "primary"; icon: "send"; iconSize: 16
                    title: "تكليف جديد"
                    onClicked: root.m.openAssign()
                }
            }
        }

        Toast {
            objectName: "reqToast"
            Layout.fillWidth: true
            Layout.bottomMargin: shown ? 12 : 0
            text: root.m.toast
        }
        ErrorBanner {
            objectName: "reqError"
            Layout.fillWidth: true
            Layout.bottomMargin: shown ? 12 : 0
            inline: true
            text: root.m.error
        }

        // --- type chips ---
        FlowRow {
            objectName: "reqChips"
            Layout.fillWidth: true
            Layout.bottomMargin: 12
            spacing: 8
            lineSpacing: 8
            // "الكل" and the nine types.
            Repeater {
                model: root.m.typeChips
                delegate: RequestsTypeChip {
                    required property var modelData
                    objectName: "reqChip_" + (modelData.key.length > 0 ? modelData.key : "all")
                    icon: modelData.icon
                    label: modelData.label
                    count: modelData.count
                    selected: root.m.type === modelData.key
                    onClicked: root.m.type = modelData.key
                }
            }
        }

        // --- the table and the panel ---
        RowLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 14

            Card {
                objectName: "reqTable"
                Layout.fillWidth: true
                Layout.fillHeight: true
                clip: true

                ColumnLayout {
                    anchors.fill: parent
                    spacing: 0

                    // The title and count, then the search (260) and the shop's choice (170) at
                    // the trailing end; a card too narrow for all on one line puts the two
                    // controls on the next, under the title. A layout places them, so the title
                    // always reads at the leading edge whichever way the line goes.
                    GridLayout {
                        id: tableHead
                        objectName: "reqTableHead"
                        Layout.fillWidth: true
                        Layout.leftMargin: 18
                        Layout.rightMargin: 18
                        Layout.topMargin: 12
                        Layout.bottomMargin: 12
                        readonly property bool oneLine: width >= titleRow.implicitWidth + 10 + controls.implicitWidth
                        columns: oneLine ? 2 : 1
                        columnSpacing: 10
                        rowSpacing: 10
                        // It takes the line's width, its texts at the leading end, and leaves the
                        // controls their own.
                        Row {
                            id: titleRow
                            Layout.fillWidth: true
                            Layout.alignment: Qt.AlignVCenter
                            spacing: 10
                            H3 { objectName: "reqListTitle"; anchors.verticalCenter: parent.verticalCenter; text: root.m.listTitle }
                            Muted { objectName: "reqCount"; anchors.verticalCenter: parent.verticalCenter; size: 13; text: root.m.rowCount }
                        }
                        Row {
                            id: controls
                            Layout.alignment: Qt.AlignLeft | Qt.AlignVCenter
                            spacing: 10
                            SearchField {
                                objectName: "reqSearch"
                                anchors.verticalCenter: parent.verticalCenter
                                width: 260
                                placeholder: "ابحث باسم الموظف"
                                text: root.m.query
                                onEdited: (t) => root.m.query = t
                            }
                            Combo {
                                objectName: "reqShop"
                                anchors.verticalCenter: parent.verticalCenter
                                visible: root.m.shopOptions.length > 0
                                // 170, or what the line leaves it beside the search.
                                width: Math.max(0, Math.min(170, tableHead.width - 260 - 10))
                                options: root.m.shopOptions
                                selection: root.m.shopId
                                onEdited: (v) => root.m.shopId = v
                            }
                        }
                    }
                    Divider1 {}

                    SideScroll {
                        objectName: "reqTableScroll"
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        least: root.tableLeast
                        ColumnLayout {
                            anchors.fill: parent
                            spacing: 0
                            Rectangle {
                                Layout.fillWidth: true
                                implicitHeight: heads.implicitHeight + 20
                                color: C.surface2
                                Cols {
                                    id: heads
                                    anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; leftMargin: 18; rightMargin: 18 }
                                    spec: root.spec
                                    // The five column titles.
                                    Repeater {
                                        model: ["الموظف", "النوع", "التفاصيل", "التاريخ", "المرحلة"]
                                        delegate: Text {
                                            required property var modelData
                                            required property int index
                                            // The figures' titles keep a gap from the column before.
                                            leftPadding: index >= 2 ? 10 : 0
                                            rightPadding: index >= 2 ? 10 : 0
                                            textFormat: Text.PlainText
                                            text: modelData
                                            color: C.muted
                                            font: Font.plex(12, Font.DemiBold)
                                            horizontalAlignment: Text.AlignLeft
                                            elide: Text.ElideRight
                                        }
                                    }
                                }
                            }
                            Divider1 {}
                            Busy { objectName: "reqLoading"; visible: root.m.firstLoad }
                            EmptyNote {
                                objectName: "reqEmpty"
                                visible: !root.m.firstLoad && root.m.rowList.length === 0
                                text: "لا توجد طلبات هنا"
                                icon: "inbox"
                            }
                            ListView {
                                id: list
                                objectName: "reqList"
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
                                    readonly property bool chosen: modelData.id === root.m.currentId
                                    objectName: "reqRow" + index
                                    width: ListView.view.width
                                    implicitHeight: Math.max(cells.implicitHeight + 24, 60)
                                    selected: chosen
                                    action: () => root.m.selectRow(modelData.id)
                                    Rectangle {
                                        visible: line.chosen
                                        anchors { left: parent.left; top: parent.top; bottom: parent.bottom }
                                        LayoutMirroring.enabled: false
                                        width: 3
                                        color: C.primary
                                    }
                                    Cols {
                                        id: cells
                                        anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; leftMargin: 18; rightMargin: 18 }
                                        spec: root.spec
                                        alignment: Qt.AlignVCenter
                                        Row {
                                            spacing: 10
                                            // In a narrow column the name keeps the room the avatar would take.
                                            Avatar {
                                                id: face
                                                visible: parent.width >= 110
                                                anchors.verticalCenter: parent.verticalCenter
                                                text: line.modelData.initials
                                                size: 32; font: 12
                                                fg: C.gold600; bg: C.gold100
                                                radius: 0
                                            }
                                            Column {
                                                anchors.verticalCenter: parent.verticalCenter
                                                width: Math.max(0, parent.width - (face.visible ? 42 : 0))
                                                spacing: 1
                                                Text { objectName: "reqName"; width: parent.width; textFormat: Text.PlainText; text: line.modelData.name; color: C.ink; font: Font.plex(13, Font.Bold); elide: Text.ElideRight; maximumLineCount: 1; horizontalAlignment: Text.AlignLeft }
                                                Small { width: parent.width; text: line.modelData.who; elide: Text.ElideRight; maximumLineCount: 1 }
                                            }
                                        }
                                        Item {
                                            implicitHeight: chip.implicitHeight
                                            ReqTypeChip {
                                                id: chip
                                                objectName: "reqRowType"
                                                anchors.left: parent.left
                                                type: line.modelData.type
                                                label: line.modelData.typeLabel
                                            }
                                        }
                                        Text {
                                            objectName: "reqDetails"
                                            // Words with dates in them: the details give way.
                                            readonly property bool figure: false
                                            textFormat: Text.PlainText
                                            text: line.modelData.details
                                            color: C.ink2
                                            font: Font.plex(12.5, Font.Regular)
                                            // Broken only between words: an amount or a date stays whole.
                                            wrapMode: Text.WordWrap
                                            maximumLineCount: 2
                                            elide: Text.ElideRight
                                            leftPadding: 10
                                            rightPadding: 10
                                            horizontalAlignment: Text.AlignLeft
                                        }
                                        Text {
                                            objectName: "reqDate"
                                            textFormat: Text.PlainText
                                            text: line.modelData.date
                                            color: C.ink2
                                            font: Font.plex(12.5, Font.Regular)
                                            leftPadding: 10
                                            rightPadding: 10
                                            horizontalAlignment: Text.AlignLeft
                                        }
                                        Row {
                                            spacing: 6
                                            leftPadding: 10
                                            rightPadding: 10
                                            Dot { anchors.verticalCenter: parent.verticalCenter; size: 7; color: line.modelData.stageColor }
                                            Text {
                                                objectName: "reqStage"
                                                anchors.verticalCenter: parent.verticalCenter
                                                textFormat: Text.PlainText
                                                text: line.modelData.stage
                                                color: C.ink2
                                                font: Font.plex(12, Font.Regular)
                                            }
                                        }
                                    }
                                }
                            }
                        }
                    }
                    Divider1 {}
                    Item {
                        id: foot
                        Layout.fillWidth: true
                        implicitHeight: footNote.implicitHeight + 20
                        Icon { id: footIcon; anchors { left: parent.left; leftMargin: 18; top: parent.top; topMargin: 11 } kind: "info"; size: 14; color: C.muted; stroke: 1.8 }
                        Small {
                            id: footNote
                            objectName: "reqFootNote"
                            anchors { left: footIcon.right; leftMargin: 8; right: parent.right; rightMargin: 18; verticalCenter: parent.verticalCenter }
                            wrapMode: Text.Wrap
                            text: "السلفة والعهدة تمر بالمالية بعد مدير المحل. الإجازة وتسجيل الزوار تمر بالإدارة."
                        }
                    }
                }
            }

            Item {
                Layout.preferredWidth: 420
                Layout.maximumWidth: 420
                Layout.fillHeight: true
                RequestDetail {
                    objectName: "reqDetail"
                    anchors.fill: parent
                    visible: root.m.currentId.length > 0
                    m: root.m
                }
                Card {
                    objectName: "reqNoDetail"
                    anchors.fill: parent
                    visible: root.m.currentId.length === 0
                    EmptyNote {
                        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 18 }
                        text: "اختر طلباً لعرض تفاصيله"
                        icon: "inbox"
                    }
                }
            }
        }
    }

    Loader {
        anchors.fill: parent
        active: root.m.assigning
        sourceComponent: AssignSheet { m: root.m }
    }
}
