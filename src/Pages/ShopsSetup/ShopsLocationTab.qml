import Teravo.UI
import QtQuick
import Teravo.Pages
import Teravo.UI

// The location tab of a shop: the map block and the figures of the zone, beside the attendance
// and sale settings with their notes and the save (400 wide). Where the two cannot stand side by
// side with the map at least 420 wide, the settings go under the map.
Item {
    id: root

    property var m
    readonly property bool wide: width >= 420 + 16 + 400

    objectName: "locationTab"
    implicitHeight: wide ? Math.max(first.implicitHeight, side.implicitHeight)
                         : first.implicitHeight + 14 + side.implicitHeight

    Column {
        id: first
        anchors { left: parent.left; top: parent.top }
        width: root.wide ? parent.width - 400 - 16 : parent.width
        spacing: 12

        ShopsMapBlock { width: parent.width; m: root.m; note: root.m.place.note }

        Item {
            objectName: "zoneFigures"
            width: parent.width
            implicitHeight: Math.max(inside.implicitHeight, staff.implicitHeight)
            Row {
                id: inside
                anchors.left: parent.left
                spacing: 14
                Row {
                    spacing: 6
                    Dot { anchors.verticalCenter: parent.verticalCenter; color: C.ok; size: 8 }
                    Small { textFormat: Text.PlainText; text: root.m.place.inside }
                }
                Row {
                    spacing: 6
                    Dot { anchors.verticalCenter: parent.verticalCenter; color: Color.hex("#B8740B"); size: 8 }
                    Small { textFormat: Text.PlainText; text: root.m.place.mission }
                }
            }
            Small { id: staff; anchors.right: parent.right; textFormat: Text.PlainText; text: root.m.place.employees }
        }
    }

    Column {
        id: side
        objectName: "locationSettings"
        anchors { right: parent.right; top: parent.top; topMargin: root.wide ? 0 : first.implicitHeight + 14 }
        width: root.wide ? 400 : parent.width
        spacing: 12

        Item {
            width: parent.width
            implicitHeight: rows.implicitHeight
            Box { anchors.fill: parent; radius: 14; fill: C.surface; stroke: C.line; strokeWidth: 1 }
            Column {
                id: rows
                anchors { left: parent.left; right: parent.right; leftMargin: 16; rightMargin: 16 }
                ShopsSetting {
                    width: parent.width
                    icon: "wifi"; title: "شبكة WiFi المحل"; hint: "اختياري · تأكيد إضافي داخل المبنى"
                    Field {
                        objectName: "wifiField"
                        width: 150
                        ltr: true
                        size: 13
                        placeholder: "TERAVO-…"
                        text: root.m.wifi
                        onEdited: (t) => root.m.wifi = t
                    }
                }
                ShopsSetting {
                    width: parent.width
                    icon: "log-in"; title: "الدخول التلقائي"; hint: "يُسجَّل الحضور حين يدخل العامل النطاق في وقت ورديته"
                    Toggle { objectName: "autoSwitch"; on: root.m.autoCheckIn; onEdited: (v) => root.m.autoCheckIn = v }
                }
                ShopsSetting {
                    width: parent.width
                    icon: "hand"; title: "السماح بالدخول اليدوي"; hint: "زر تسجيل الحضور يبقى متاحاً داخل النطاق"
                    Toggle { objectName: "manualSwitch"; on: root.m.manualCheckIn; onEdited: (v) => root.m.manualCheckIn = v }
                }
                ShopsSetting {
                    width: parent.width
                    icon: "tags"; title: "عرض الأسعار داخل النطاق فقط"; hint: "خارج المحل، حتى في مهمة، لا يظهر أي سعر"
                    Toggle { objectName: "pricesSwitch"; on: root.m.pricesInside; onEdited: (v) => root.m.pricesInside = v }
                }
                ShopsSetting {
                    width: parent.width
                    icon: "bell"; title: "مهلة سؤال الخروج"; hint: "«مهمة عمل» أم «انتهى عملي»"
                    last: !root.m.canStatementRule
                    Combo {
                        objectName: "exitCombo"
                        minWidth: 110
                        selection: root.m.exitMinutes
                        options: root.m.exitOptions()
                        onEdited: (v) => root.m.exitMinutes = v
                    }
                }
                ShopsSetting {
                    objectName: "statementRow"
                    width: parent.width
                    visible: root.m.canStatementRule
                    icon: "landmark"; title: "البيع دون كشف الحساب"; hint: "السماح بإرسال طلب البيع للاعتماد دون كشف الحساب البريدي"
                    last: true
                    // Shows the server's rule: a click asks, the answer moves it.
                    Toggle {
                        objectName: "statementSwitch"
                        on: root.m.statementOn
                        onEdited: (v) => root.m.setStatementRule(root.m.place.shopId, v)
                    }
                }
            }
        }

        ShopsNote {
            width: parent.width
            icon: "clock-alert"
            fg: Color.hex("#7A5E1E")
            bg: C.gold100
            text: "عند عدم الرد: يُسجَّل الخروج بوقت مغادرة النطاق، لا بوقت انتهاء المهلة."
        }
        ShopsNote {
            width: parent.width
            icon: "shield-check"
            text: "يُرفض الموقع الصادر من تطبيقات تزييف الموقع، ويُسجَّل في نشاط العامل."
        }
        ShopsSaveButton {
            objectName: "saveLocation"
            width: parent.width
            title: "حفظ الموقع والإعدادات"
            busy: root.m.saving
            onClicked: root.m.saveLocation()
        }
    }
}
