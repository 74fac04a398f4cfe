import Teravo.UI
import QtQuick
import QtQuick.Layouts
import QtQuick.Controls as QC
import Teravo.Pages
import Teravo.UI

// The camera test page: the header with the way back, the test-mode banner, the page's
// messages, then the form of four numbered steps beside the results card (440 wide). The form's
// steps scroll; its bar with the summary and the start button stays in sight below them.
Item {
    id: root

    required property var page

    objectName: "camTestView"

    CamTestScreen {
        id: screen
        page: root.page
    }

    Item {
        id: frame
        anchors { fill: parent; leftMargin: 24; rightMargin: 24; topMargin: 20; bottomMargin: 20 }

        Column {
            id: top
            width: frame.width
            spacing: 0

            Item {
                objectName: "camTestHeader"
                width: parent.width
                implicitHeight: Math.max(titles.implicitHeight, back.implicitHeight) + 12
                Column {
                    id: titles
                    anchors { left: parent.left; bottom: parent.bottom; bottomMargin: 12 }
                    Small { text: "الإعدادات ‹ المحلات والكاميرات ‹ وضع التجربة" }
                    H1 { text: "تجربة سحب المقاطع" }
                }
                IconButton {
                    id: back
                    objectName: "camTestBack"
                    anchors { right: parent.right; bottom: parent.bottom; bottomMargin: 12 }
                    title: "رجوع إلى المحلات والكاميرات"
                    icon: "chevron-right"
                    iconSize: 16
                    onClicked: screen.back()
                }
            }

            Item {
                objectName: "testBanner"
                width: parent.width
                implicitHeight: bannerRow.implicitHeight + 22
                Box {
                    anchors.fill: parent
                    radius: 14
                    fill: C.gold100
                    stroke: "#F0DA9E"
                    strokeWidth: 1
                }
                RowLayout {
                    id: bannerRow
                    anchors { left: parent.left; leftMargin: 14; right: parent.right; rightMargin: 14; verticalCenter: parent.verticalCenter }
                    spacing: 12
                    Box {
                        implicitWidth: 38; implicitHeight: 38
                        radius: 10
                        fill: C.gold
                        Icon { anchors.centerIn: parent; kind: "flask-conical"; size: 19; color: "white"; stroke: 1.8 }
                    }
                    Column {
                        Layout.fillWidth: true
                        Layout.minimumWidth: 0
                        Layout.preferredWidth: 0
                        spacing: 2
                        Text {
                            objectName: "bannerTitle"
                            width: parent.width
                            horizontalAlignment: Text.AlignLeft
                            text: "وضع التجربة: نجرّب جهاز التسجيل دون انتظار عملية بيع"
                            color: "#5C430B"
                            font: Font.plex(14, Font.Bold)
                            wrapMode: Text.Wrap
                        }
                        Text {
                            objectName: "bannerText"
                            width: parent.width
                            horizontalAlignment: Text.AlignLeft
                            text: "اختر المكان والكاميرات والأوقات، فيجلبها هذا الكمبيوتر الآن ويحفظها في ملف العميل الذي تختاره بعلامة «تجريبي». الطريقة العادية (المقطع عند طباعة ورقة البيع) تبقى كما هي."
                            color: "#7A6224"
                            font: Font.plex(12.5, Font.Regular)
                            wrapMode: Text.Wrap
                        }
                    }
                }
            }

            Item { width: 1; height: 10 }

            // The page's messages: nothing, and no gap, while neither is set.
            Column {
                objectName: "messageStrip"
                width: parent.width
                spacing: 8
                ErrorBanner { objectName: "camTestError"; width: parent.width; inline: true; text: screen.error }
                Toast { objectName: "camTestToast"; width: parent.width; text: screen.toast }
            }
            Item { width: 1; height: screen.error.length > 0 || screen.toast.length > 0 ? 10 : 0 }
        }

        Cols {
            objectName: "camTestColumns"
            anchors { left: parent.left; right: parent.right; top: top.bottom; bottom: parent.bottom }
            spec: "*,440"
            alignment: Qt.AlignTop

            Margin {
                trailingMargin: 14
                Card {
                    objectName: "formCard"
                    anchors.fill: parent
                    radius: 14
                    Item {
                        anchors.fill: parent

                        Flickable {
                            id: steps
                            objectName: "stepsScroll"
                            anchors { left: parent.left; right: parent.right; top: parent.top; bottom: formLine.top }
                            contentWidth: width
                            contentHeight: stepColumn.implicitHeight + 12
                            boundsBehavior: Flickable.StopAtBounds
                            clip: true
                            QC.ScrollBar.vertical: QC.ScrollBar { policy: QC.ScrollBar.AlwaysOn; visible: steps.contentHeight > steps.height }

                            Column {
                                id: stepColumn
                                x: 20
                                y: 6
                                width: steps.width - 40
                                CamTestStep {
                                    objectName: "step1"
                                    width: parent.width
                                    number: 1
                                    CamTestPlace { s: screen; width: parent.width }
                                }
                                Divider1 { width: parent.width; color: C.line2 }
                                CamTestStep {
                                    objectName: "step2"
                                    width: parent.width
                                    number: 2
                                    CamTestCameras { s: screen; width: parent.width }
                                }
                                Divider1 { width: parent.width; color: C.line2 }
                                CamTestStep {
                                    objectName: "step3"
                                    width: parent.width
                                    number: 3
                                    CamTestTimes { s: screen; width: parent.width }
                                }
                                Divider1 { width: parent.width; color: C.line2 }
                                CamTestStep {
                                    objectName: "step4"
                                    width: parent.width
                                    number: 4
                                    CamTestCustomer { s: screen; width: parent.width }
                                }
                            }
                        }

                        Divider1 { id: formLine; anchors { left: parent.left; right: parent.right; bottom: bar.top } color: C.line2 }

                        // Outside the scrolling steps, so that it always stays in sight.
                        Item {
                            id: bar
                            objectName: "startBar"
                            anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
                            height: barRow.implicitHeight + 28
                            RowLayout {
                                id: barRow
                                anchors { left: parent.left; leftMargin: 20; right: parent.right; rightMargin: 20; verticalCenter: parent.verticalCenter }
                                spacing: 12
                                Column {
                                    Layout.fillWidth: true
                                    Layout.minimumWidth: 0
                                    Layout.preferredWidth: 0
                                    spacing: 2
                                    Text {
                                        objectName: "runSummary"
                                        width: parent.width
                                        horizontalAlignment: Text.AlignLeft
                                        textFormat: Text.PlainText
                                        text: screen.summary
                                        color: C.ink
                                        font: Font.plex(13, Font.SemiBold)
                                        wrapMode: Text.Wrap
                                    }
                                    Small {
                                        width: parent.width
                                        text: "يجلبها هذا الكمبيوتر مباشرة، فيجب أن يكون على شبكة المحل. السحب بسرعة التشغيل العادية."
                                        wrapMode: Text.Wrap
                                    }
                                }
                                QButton {
                                    id: startButton
                                    objectName: "startRun"
                                    Layout.leftMargin: 8
                                    kind: "primary"
                                    topPadding: 11; bottomPadding: 11; leadingPadding: 20; trailingPadding: 20
                                    spacing: 8
                                    enabled: !screen.running
                                    onClicked: screen.start()
                                    Spinner {
                                        anchors.verticalCenter: parent.verticalCenter
                                        visible: screen.running
                                        size: 15
                                        color: "white"
                                    }
                                    Icon {
                                        anchors.verticalCenter: parent.verticalCenter
                                        visible: !screen.running
                                        kind: "play"; size: 15; color: "white"; stroke: 1.8
                                    }
                                    Text {
                                        objectName: "startText"
                                        anchors.verticalCenter: parent.verticalCenter
                                        textFormat: Text.PlainText
                                        text: screen.running ? "جارٍ السحب…" : "ابدأ التجربة"
                                        color: "white"
                                        font: startButton.font
                                    }
                                }
                            }
                        }
                    }
                }
            }

            Card {
                objectName: "resultsCard"
                radius: 14
                CamTestResults { anchors.fill: parent; s: screen }
            }
        }
    }
}
