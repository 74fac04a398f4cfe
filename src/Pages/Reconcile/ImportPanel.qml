import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.UI

// Finishing a column-mapped import: the file, the postal account and the month, the six column
// choices once a file is loaded, the import's own error, and the import button.
Card {
    id: root

    required property var i
    signal close()

    implicitHeight: content.implicitHeight + 32

    Box { anchors.fill: parent; radius: 14; stroke: C.blue200; strokeWidth: 1 }

    ColumnLayout {
        id: content
        anchors { left: parent.left; right: parent.right; top: parent.top; leftMargin: 18; rightMargin: 18; topMargin: 16 }
        spacing: 12

        RowLayout {
            Layout.fillWidth: true
            ColumnLayout {
                Layout.alignment: Qt.AlignTop
                spacing: 2
                H3 { text: "استيراد نتيجة الاقتطاع" }
                Small { text: "يُحفظ الملف الأصلي كما هو. حدّد الأعمدة مرة واحدة، ولا يُعدَّل أي قسط قبل الاعتماد." }
            }
            Item { Layout.fillWidth: true }
            TextLink {
                objectName: "importClose"
                Layout.alignment: Qt.AlignTop
                small: true
                onClicked: root.close()
                text: "إغلاق"
            }
        }

        Cols {
            Layout.fillWidth: true
            spec: "*,200,160"
            alignment: Qt.AlignVCenter
            implicitHeight: 40

            Item {
                implicitHeight: 40
                Item {
                    objectName: "importFile"
                    anchors { fill: parent; rightMargin: 10 }
                    Box { anchors.fill: parent; radius: 10; fill: C.surface; stroke: C.blue200; strokeWidth: 1.5 }
                    RowLayout {
                        anchors { fill: parent; leftMargin: 14; rightMargin: 14 }
                        spacing: 8
                        Icon { kind: "file-spreadsheet"; size: 18; color: C.primary; stroke: 1.8 }
                        Text {
                            objectName: "importFileName"
                            Layout.fillWidth: true
                            textFormat: Text.PlainText
                            text: root.i.hasFile ? root.i.fileShown : "اختر ملف Excel أو CSV…"
                            color: C.ink
                            font: Font.plex(13, Font.DemiBold)
                            elide: Text.ElideMiddle
                            horizontalAlignment: Text.AlignLeft
                        }
                    }
                    KeyTap {
                        anchors.fill: parent
                        onActivated: root.i.pickFile()
                    }
                }
            }
            Item {
                implicitHeight: 38
                Item {
                    anchors { fill: parent; rightMargin: 10 }
                    visible: root.i.accountOptions.length === 0
                    Box { anchors.fill: parent; radius: 10; fill: C.surface; stroke: C.line; strokeWidth: 1 }
                    Text {
                        anchors { left: parent.left; leftMargin: 12; verticalCenter: parent.verticalCenter }
                        text: "الحساب البريدي"
                        color: C.muted
                        font: Font.plex(13, Font.Regular)
                    }
                }
                Combo {
                    objectName: "importAccount"
                    anchors { left: parent.left; right: parent.right; rightMargin: 10; verticalCenter: parent.verticalCenter }
                    visible: root.i.accountOptions.length > 0
                    stretch: true
                    options: root.i.accountOptions
                    selection: root.i.postalAccount
                    onEdited: (v) => root.i.postalAccount = v
                }
            }
            Field {
                objectName: "importMonth"
                placeholder: "yyyy-MM"
                minHeight: 38
                size: 13
                ltr: true
                text: root.i.month
                onEdited: (t) => root.i.month = t
            }
        }

        // Six fixed columns.
        Row {
            objectName: "importColumns"
            Layout.fillWidth: true
            visible: root.i.hasFile
            spacing: 8
            readonly property real cell: (width - spacing * 5) / 6
            Repeater {
                model: [["رقم الحساب البريدي *", "accountColumn"], ["المبلغ *", "amountColumn"], ["المرجع", "referenceColumn"],
                        ["الاسم", "nameColumn"], ["تاريخ الاقتطاع", "dateColumn"], ["الحالة", "statusColumn"]]
                delegate: Column {
                    required property var modelData
                    width: parent.cell
                    spacing: 4
                    Small { text: modelData[0] }
                    Combo {
                        objectName: "column_" + modelData[1]
                        width: parent.width
                        stretch: true
                        options: root.i.columnOptions
                        selection: root.i[modelData[1]]
                        onEdited: (v) => root.i[modelData[1]] = v
                    }
                }
            }
        }

        ErrorBanner {
            objectName: "importError"
            visible: root.i.hasError
            inline: true
            icon: ""
            text: root.i.error
        }

        IconButton {
            objectName: "importGo"
            kind: "primary"
            title: "استيراد ومطابقة"
            icon: "upload"
            iconSize: 16
            enabled: root.i.hasFile && !root.i.isBusy
            onClicked: root.i.importFile()
        }
        Item { implicitHeight: 4 }
    }
}
