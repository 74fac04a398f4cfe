import Teravo.UI
import QtQuick
import QtQuick.Layouts
import QtQuick.Controls as QC
import Teravo.UI

// The file's "deductions" tab: the customer's deduction orders, the result of each month of the
// year with its legend, and the post's attempts (the older months on request).
Item {
    id: root

    required property var m
    // The current month, "yyyy-MM": its cell gets the blue bar.
    property string now: m ? m.nowMonth : ""

    objectName: "deductionsPanel"
    implicitHeight: !m ? 0 : (!m.loaded ? 80 : (!m.present ? failed.implicitHeight + 36
                                                 : (m.hasData ? content.implicitHeight + 32 : empty.implicitHeight + 100)))

    Busy {
        anchors.centerIn: parent
        visible: root.m && !root.m.loaded
    }

    ErrorBanner {
        id: failed
        objectName: "deductionsError"
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 18 }
        visible: root.m && root.m.loaded && !root.m.present
        inline: true
        text: root.m ? root.m.error : ""
    }

    ColumnLayout {
        id: empty
        objectName: "deductionsEmpty"
        anchors { left: parent.left; right: parent.right; top: parent.top; topMargin: 50 }
        visible: root.m && root.m.loaded && root.m.present && !root.m.hasData
        spacing: 8
        IconBox { Layout.alignment: Qt.AlignHCenter; kind: "landmark"; fg: C.idle; bg: C.idleBg; size: 46; icon: 22; radius: 13 }
        Text {
            Layout.alignment: Qt.AlignHCenter
            text: "لم تُرفع نتائج البريد بعد"
            color: C.ink2
            font: Font.plex(14, Font.Bold)
        }
        Muted {
            Layout.fillWidth: true
            size: 12.5
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            text: "تظهر هنا نتيجة كل أمر اقتطاع شهراً بشهر بعد رفع ملفات البريد في «الاقتطاع والمطابقة»."
        }
    }

    ColumnLayout {
        id: content
        objectName: "deductionsContent"
        anchors { left: parent.left; right: parent.right; top: parent.top; leftMargin: 18; rightMargin: 18; topMargin: 16 }
        visible: root.m && root.m.loaded && root.m.present && root.m.hasData
        spacing: 0

        // The orders: two a row where there is room.
        Flow {
            objectName: "orderCards"
            Layout.fillWidth: true
            visible: root.m && root.m.orderCards.length > 0
            spacing: 10
            Repeater {
                model: root.m ? root.m.orderCards : []
                delegate: DeductionOrderCard {
                    required property var modelData
                    order: modelData
                    // Two a row while each keeps its reference and state whole; one a row below that.
                    width: parent.width >= 640 ? (parent.width - 10) / 2 : parent.width
                }
            }
        }
        Muted {
            visible: root.m && root.m.orderCards.length === 0
            size: 12.5
            text: "لا يظهر لهذا العميل أي أمر اقتطاع في ملفات البريد."
        }

        Section {
            Layout.topMargin: 18
            title: "نتيجة الاقتطاع شهراً بشهر · " + (root.m ? root.m.year : "")
            subtitle: "من ملفات «رزلطة» الشهرية للبريد"
        }
        // Twelve months at most, each wide enough for its amount; below that the months scroll
        // sideways.
        SideScroll {
            objectName: "monthScroll"
            Layout.fillWidth: true
            Layout.preferredHeight: monthRow.implicitHeight + (contentWidth > width ? 12 : 0)
            least: monthRow.n * 78 + Math.max(0, monthRow.n - 1) * monthRow.spacing
            Row {
                id: monthRow
                objectName: "monthCells"
                width: parent.width
                spacing: 6
                readonly property int n: root.m ? root.m.monthCells.length : 0
                Repeater {
                    model: root.m ? root.m.monthCells : []
                    delegate: MonthCell {
                        required property var modelData
                        cell: modelData
                        isNow: modelData.month === root.now
                        width: monthRow.n > 0 ? (monthRow.width - monthRow.spacing * (monthRow.n - 1)) / monthRow.n : 0
                    }
                }
            }
        }

        FlowRow {
            Layout.fillWidth: true
            Layout.topMargin: 14
            spacing: 14
            lineSpacing: 6
            // The seven fixed statuses of the legend.
            Repeater {
                model: [["ok", "اقتُطع في الموعد"], ["retry", "اقتُطع بعد محاولات"], ["partial", "جزئي"], ["rejected", "رُفض: لا رصيد"],
                        ["other", "رُفض لسبب آخر (رمز البريد)"], ["none", "لم يُقدَّم أمر"], ["waiting", "بانتظار ملف الشهر"]]
                delegate: Row {
                    required property var modelData
                    spacing: 5
                    DedDot { anchors.verticalCenter: parent.verticalCenter; status: modelData[0] }
                    Text { textFormat: Text.PlainText; anchors.verticalCenter: parent.verticalCenter; text: modelData[1]; color: C.ink2; font: Font.plex(11.5, Font.Regular) }
                }
            }
        }

        Section {
            Layout.topMargin: 18
            title: "التفاصيل"
            subtitle: "كل اقتطاع مربوط بالدفعة المسجلة في الحسابات"
        }
        // Below its least width the table scrolls sideways: a reference, a day or a file's name
        // is never cut.
        SideScroll {
            objectName: "attemptsScroll"
            Layout.fillWidth: true
            Layout.preferredHeight: attempts.implicitHeight + (contentWidth > width ? 12 : 0)
            least: attempts.least
            AttemptsTable {
                id: attempts
                width: parent.width
                m: root.m
            }
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: 10
            visible: root.m && root.m.hiddenMonths > 0
            Item { Layout.fillWidth: true }
            IconButton {
                objectName: "showOlder"
                small: true
                title: root.m ? root.m.olderText : ""
                icon: "chevrons-down"
                iconSize: 14
                onClicked: root.m.showAll = true
            }
            Item { Layout.fillWidth: true }
        }
    }

    component Section: RowLayout {
        property string title
        property string subtitle
        Layout.fillWidth: true
        Layout.bottomMargin: 10
        Text { textFormat: Text.PlainText; text: parent.title; color: C.ink; font: Font.plex(13.5, Font.Bold) }
        Item { Layout.fillWidth: true }
        Small { text: parent.subtitle }
    }
}
