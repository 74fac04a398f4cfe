import Teravo.UI
import QtQuick
import QtQuick.Layouts
import QtQuick.Controls as QC
import Teravo.Pages
import Teravo.UI

// A desk count: the lines with the system's quantity, a field for what was counted and the
// difference as it is typed; saving, and approving after a confirmation, while the count is open.
Item {
    id: view
    objectName: "deskCountView"

    required property var page
    readonly property var m: page
    readonly property string spec: "2.5*,1*,1*,1.2*"

    ColumnLayout {
        anchors { fill: parent; leftMargin: 24; rightMargin: 24; topMargin: 20; bottomMargin: 20 }
        spacing: 0

        ColumnLayout {
            Layout.fillWidth: true
            Layout.bottomMargin: 14
            spacing: 0
            Small { text: "الجرد ‹ جرد مكتبي" }
            H1 {
                objectName: "deskTitle"
                Layout.fillWidth: true
                elide: Text.ElideRight
                text: view.m.title
            }
            Muted {
                objectName: "deskSubtitle"
                Layout.fillWidth: true
                wrapMode: Text.Wrap
                size: 12.5
                text: view.m.subtitle
            }
        }

        Toast {
            objectName: "deskToast"
            Layout.fillWidth: true
            Layout.bottomMargin: visible ? 12 : 0
            text: view.m.toast
        }

        ErrorBanner {
            objectName: "deskError"
            Layout.fillWidth: true
            Layout.bottomMargin: visible ? 12 : 0
            inline: true
            text: view.m.error
        }

        Card {
            objectName: "deskTable"
            Layout.fillWidth: true
            Layout.fillHeight: true
            radius: 14

            ColumnLayout {
                anchors.fill: parent
                spacing: 0

                TableHead {
                    Layout.fillWidth: true
                    spec: view.spec
                    titles: ["الصنف", "في النظام", "المعدود", "الفرق"]
                }

                ListView {
                    id: list
                    objectName: "deskLines"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    clip: true
                    boundsBehavior: Flickable.StopAtBounds
                    highlightFollowsCurrentItem: false
                    model: view.m.rows
                    QC.ScrollBar.vertical: QC.ScrollBar { policy: QC.ScrollBar.AlwaysOn; visible: size < 1 }

                    delegate: TR {
                        id: line
                        required property var row
                        required property int index
                        objectName: "deskRow" + index
                        width: ListView.view.width
                        height: 46

                        Cols {
                            anchors.fill: parent
                            spec: view.spec

                            Item {
                                implicitWidth: names.implicitWidth + 24
                                Column {
                                    id: names
                                    anchors { left: parent.left; right: parent.right; leftMargin: 12; rightMargin: 12; verticalCenter: parent.verticalCenter }
                                    Text {
                                        objectName: "deskName"
                                        width: parent.width
                                        textFormat: Text.PlainText
                                        text: line.row.name
                                        color: C.ink
                                        font: Font.plex(13, Font.SemiBold)
                                        elide: Text.ElideRight
                                        maximumLineCount: 1
                                        horizontalAlignment: Text.AlignLeft
                                    }
                                    Text {
                                        width: parent.width
                                        textFormat: Text.PlainText
                                        text: line.row.code
                                        color: C.muted
                                        font: Font.plex(11.5, Font.Regular)
                                        elide: Text.ElideRight
                                        horizontalAlignment: Text.AlignLeft
                                    }
                                }
                            }
                            TN {
                                objectName: "deskExpected"
                                text: line.row.expected
                                color: C.ink
                            }
                            Item {
                                implicitWidth: 80 + 20
                                Field {
                                    objectName: "deskCount"
                                    anchors { left: parent.left; leftMargin: 10; verticalCenter: parent.verticalCenter }
                                    width: 80
                                    minHeight: 32
                                    size: 13
                                    ltr: true
                                    fill: C.surface
                                    enabled: view.m.isOpen
                                    text: line.row.typed
                                    onEdited: (t) => view.m.setCountedAt(line.index, t)
                                    // Return saves what is typed, as the save button does.
                                    onSubmit: view.m.save()
                                }
                            }
                            Item {
                                implicitWidth: badge.implicitWidth + 24
                                StatusBadge {
                                    id: badge
                                    objectName: "deskDiff"
                                    anchors { left: parent.left; leftMargin: 12; verticalCenter: parent.verticalCenter }
                                    status: line.row.diffStatus
                                    text: line.row.diffText
                                    dot: true
                                }
                            }
                        }
                    }
                }

                Item {
                    objectName: "deskFooter"
                    visible: view.m.isOpen
                    Layout.fillWidth: true
                    implicitHeight: actions.implicitHeight + 20

                    Divider1 {
                        anchors { left: parent.left; right: parent.right; top: parent.top }
                    }
                    RowLayout {
                        id: actions
                        anchors { left: parent.left; right: parent.right; leftMargin: 18; rightMargin: 18; verticalCenter: parent.verticalCenter }
                        spacing: 10
                        Item { Layout.fillWidth: true }
                        TextButton {
                            objectName: "deskSave"
                            kind: "normal"
                            enabled: !view.m.isBusy
                            text: "حفظ العدّ"
                            onClicked: view.m.save()
                        }
                        IconButton {
                            objectName: "deskApprove"
                            visible: view.m.canApprove
                            kind: "primary"
                            title: "اعتماد الجرد وتسوية المخزون"
                            icon: "check-check"
                            iconSize: 16
                            enabled: !view.m.isBusy
                            onClicked: view.m.confirmApprove = true
                        }
                    }
                }
            }
        }
    }

    CountConfirm {
        objectName: "deskApproveConfirm"
        up: view.m.confirmApprove
        title: "اعتماد الجرد وتسوية المخزون؟"
        message: "يُسوّى المخزون بالكميات المعتمدة، وتُسجَّل الوحدات المفقودة. لا يمكن التراجع عن الاعتماد."
        confirmText: "اعتماد"
        busy: view.m.isBusy
        onConfirmed: view.m.approve()
        onDismissed: view.m.confirmApprove = false
    }
}
