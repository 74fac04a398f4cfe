import Teravo.UI
import QtQuick
import Teravo.Pages
import Teravo.UI

// The recorder check's cards: the running card while a check runs, then its result.
Column {
    id: root

    property var m

    spacing: 12

    Item {
        objectName: "checkingCard"
        width: parent.width
        visible: root.m.checking
        implicitHeight: checkingRow.implicitHeight + 32
        Box { anchors.fill: parent; radius: 14; fill: C.surface; stroke: C.line; strokeWidth: 1 }
        Row {
            id: checkingRow
            anchors { left: parent.left; right: parent.right; margins: 16; verticalCenter: parent.verticalCenter }
            spacing: 10
            Spinner { anchors.verticalCenter: parent.verticalCenter; size: 16 }
            Column {
                width: parent.width - 26
                spacing: 2
                Text {
                    width: parent.width
                    horizontalAlignment: Text.AlignLeft
                    text: "جارٍ اختبار الاتصال…"
                    color: C.ink
                    font: Font.plex(13.5, Font.Bold)
                }
                Text {
                    width: parent.width
                    horizontalAlignment: Text.AlignLeft
                    text: "الشبكة، ثم الدخول، ثم عشر ثوانٍ من تسجيل الكاميرا الأساسية قبل دقيقة"
                    color: C.muted
                    font: Font.plex(11.5, Font.Regular)
                    wrapMode: Text.Wrap
                }
            }
        }
    }

    ShopsCheckCard {
        width: parent.width
        visible: root.m.checkCard.steps !== undefined
        card: root.m.checkCard
    }
}
