import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.UI

// Every control of the kit in its states, right to left as in the program's window.
Rectangle {
    id: root
    width: 1280
    height: 1560
    color: C.bg
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

    component Caption: Text {
        color: C.muted
        font: Font.plex(11, Font.Regular)
        Layout.preferredWidth: 110
    }

    ColumnLayout {
        anchors { fill: parent; margins: 20 }
        spacing: 14

        RowLayout {
            spacing: 10
            Caption { text: "buttons" }
            Repeater {
                model: ["normal", "primary", "gold", "danger", "link", "nav", "ghost"]
                Rectangle {
                    required property string modelData
                    color: modelData === "nav" ? C.navy900 : "transparent"
                    implicitWidth: b.implicitWidth + 8
                    implicitHeight: b.implicitHeight + 8
                    radius: 10
                    IconButton {
                        id: b
                        objectName: "button-" + modelData
                        anchors.centerIn: parent
                        kind: modelData; title: modelData; icon: "save"
                    }
                }
            }
        }
        RowLayout {
            spacing: 10
            Caption { text: "disabled" }
            Repeater {
                model: ["normal", "primary", "gold", "danger", "link", "ghost"]
                IconButton {
                    required property string modelData
                    enabled: false
                    kind: modelData; title: modelData; icon: "save"
                }
            }
        }
        RowLayout {
            spacing: 10
            objectName: "zoom-buttons"
            Caption { text: "small, square" }
            IconButton { small: true; title: "السابق"; icon: "chevron-right"; iconSize: 14 }
            IconButton { small: true; title: "التالي"; icon: "chevron-left"; iconSize: 14; iconAfter: true }
            SquareButton { icon: "download"; help: "تنزيل" }
            SquareButton { icon: "log-out"; kind: "primary" }
            QButton {
                id: signIn
                kind: "primary"
                Spinner { size: 14; color: "white"; anchors.verticalCenter: parent.verticalCenter }
                Text { text: "دخول"; color: signIn.fg; font: signIn.font }
                Icon { kind: "arrow-left"; size: 15; color: "white"; stroke: 1.8; anchors.verticalCenter: parent.verticalCenter }
            }
            QButton { id: plain; radius: 0; Text { text: "radius 0"; color: plain.fg; font: plain.font } }
            SoftGoldButton { title: "وضع التجربة"; icon: "flask-conical" }
            SoftGoldButton { title: "محاكاة طباعة"; icon: "printer"; small: true }
            IconButton { objectName: "stretched"; stretch: true; title: "stretch"; icon: "check"; Layout.preferredWidth: 200 }
        }
        RowLayout {
            spacing: 10
            objectName: "zoom-marks"
            Caption { text: "marks" }
            IconBox { kind: "store" }
            IconBox { kind: "zap"; fg: C.gold600; bg: C.gold100; size: 30; icon: 15; radius: 8 }
            Avatar { text: "مع" }
            Avatar { text: "AB"; size: 28; font: 11; bg: C.gold100; fg: C.gold600 }
            Dot { color: C.ok }
            Dot { color: C.late; size: 12 }
            Divider1 { Layout.preferredWidth: 120; Layout.fillWidth: false }
            AwaitBadge { }
            AwaitBadge { text: "بانتظار"; size: 13 }
            TestBadge { }
            TestBadge { small: true }
            CheckSymbol { on: true }
            CheckSymbol { color: C.muted }
        }
        Flow {
            Layout.fillWidth: true
            spacing: 6
            Caption { text: "badges" }
            Repeater {
                model: ["Paid", "PartiallyPaid", "Due", "AwaitingPost", "Late", "Upcoming", "Rescheduled",
                    "Cancelled", "Regular", "Completed", "Matched", "Suggested", "Ambiguous", "Unknown",
                    "Rejected", "Excess", "Pending", "Approved", "Review", "FollowUp", "Notified",
                    "Blacklisted", "BadDebt", "Deceased", "Sent", "Received", "Open", "Posted", "Draft",
                    "InStock", "InTransit", "Reserved", "Sold", "Lost", "ok", "low", "out", "present",
                    "late", "absent", "leave", "holiday", "manual", "gold", "blue", "grey", "Mystery"]
                StatusBadge { required property string modelData; status: modelData }
            }
            StatusBadge { status: "gold"; text: "ذهبي" }
            StatusBadge { status: "Late"; dot: true }
            StatusBadge { status: "Paid"; text: "" }
        }
        RowLayout {
            spacing: 10
            Caption { text: "fields" }
            Field { placeholder: "اسم المستخدم"; icon: "store" }
            Field { objectName: "focusedField"; placeholder: "مركّز"; focus: true }
            Field { placeholder: "user"; icon: "monitor"; ltr: true; text: "admin" }
            Field { placeholder: "كلمة السر"; secure: true; text: "secret"; icon: "shield-check" }
            Field { placeholder: "معطل"; enabled: false; fill: C.surface2 }
        }
        RowLayout {
            spacing: 10
            objectName: "zoom-fields"
            Caption { text: "search, area" }
            SearchField { placeholder: "بحث عن عميل" }
            TextArea { placeholder: "ملاحظات"; implicitHeight: 70 }
            TextArea { text: "سطر أول\nسطر ثان\nسطر ثالث\nسطر رابع\nسطر خامس"; implicitHeight: 70 }
            ColumnLayout {
                FieldLabel { text: "المبلغ" }
                MoneyField { }
            }
            MoneyField { text: "12500" }
        }
        RowLayout {
            spacing: 14
            Caption { text: "check, combo" }
            Check { title: "تذكرني"; on: true }
            Check { title: "غير محدد" }
            Check { title: "معطل"; enabled: false; on: true }
            Combo {
                objectName: "combo"
                selection: "b"
                options: [["a", "المتجر الأول"], ["b", "المتجر الثاني"], ["c", "المخزن"]]
                minWidth: 180
                dot: C.ok
                bold: true
            }
            Combo { selection: "zz"; options: [["a", "أ"]] }
            SuggestField { placeholder: "المورد"; options: ["مورد ١", "مورد ٢"]; Layout.preferredWidth: 200; Layout.fillWidth: false }
        }
        RowLayout {
            spacing: 14
            Caption { text: "switches" }
            Segmented { selection: "month"; items: [["day", "يوم"], ["week", "أسبوع"], ["month", "شهر"]] }
            Segmented { selection: "none"; items: [["x", "الكل"], ["y", "المفتوحة"]] }
            TabStrip {
                selection: "inst"
                items: [["acc", "الحساب"], ["inst", "الأقساط"], ["pay", "المدفوعات"], ["docs", "الوثائق"]]
                tags: ({ "inst": "12", "docs": "" })
            }
        }
        RowLayout {
            spacing: 14
            Caption { text: "bars" }
            Bar { value: 0; Layout.preferredWidth: 150; Layout.fillWidth: false }
            Bar { value: 37.5; Layout.preferredWidth: 150; Layout.fillWidth: false }
            Bar { value: 140; implicitHeight: 10; fg: C.ok; bg: C.okBg; Layout.preferredWidth: 150; Layout.fillWidth: false }
            Busy { Layout.preferredWidth: 80; Layout.fillWidth: false }
        }
        RowLayout {
            spacing: 10
            Layout.fillWidth: true
            Caption { text: "banners" }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 6
                ErrorBanner { text: "تعذر الاتصال بالخادم" }
                ErrorBanner { inline: true; text: "نص خطأ طويل جداً يلتف على عدة أسطر داخل الشريط دون أن يقطع، ويبقى الرمز في منتصف النص عمودياً مهما طال. نص خطأ طويل جداً يلتف على عدة أسطر داخل الشريط دون أن يقطع." }
                ErrorBanner { text: "" }
                Toast { text: "تم الحفظ بنجاح" }
                Toast { text: undefined }
            }
            EmptyNote { text: "لا توجد نتائج"; icon: "search"; Layout.preferredWidth: 220; Layout.fillWidth: false }
            EmptyNote { text: "بدون رمز"; Layout.preferredWidth: 140; Layout.fillWidth: false }
        }
        RowLayout {
            spacing: 10
            Layout.fillWidth: true
            Caption { text: "table, pager" }
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: table.implicitHeight
                color: C.surface
                border.color: C.line
                radius: 14
                clip: true
                ColumnLayout {
                    id: table
                    anchors { left: parent.left; right: parent.right }
                    spacing: 0
                    property string spec: "2*,1.2*,auto,120"
                    TableHead {
                        Layout.fillWidth: true
                        spec: table.spec
                        titles: ["العميل", "المتجر", "الحالة", "المبلغ"]
                        trailing: [3]
                    }
                    Repeater {
                        model: [["محمد بن علي", "المتجر الأول", "Paid", "12,500.00"],
                                ["اسم طويل جداً لا يتسع في عموده فيقطع بنقاط في آخره", "المخزن", "Late", "3,200.00"],
                                ["سارة", "المتجر الثاني", "Due", "900.00"]]
                        TR {
                            required property var modelData
                            required property int index
                            Layout.fillWidth: true
                            objectName: "row" + index
                            selected: index === 1
                            action: index === 2 ? null : () => {}
                            Cols {
                                anchors.fill: parent
                                spec: table.spec
                                TD { text: modelData[0]; weight: Font.SemiBold }
                                TD { text: modelData[1]; color: C.ink2 }
                                Item {
                                    implicitWidth: badge.implicitWidth + 24
                                    implicitHeight: badge.implicitHeight
                                    StatusBadge { id: badge; anchors.centerIn: parent; status: modelData[2] }
                                }
                                TN { text: modelData[3]; color: C.ink }
                            }
                        }
                    }
                    Pager { objectName: "zoom-pager"; page: 3; size: 20; total: 45 }
                    Pager { page: 1; size: 50; total: 1250 }
                    Pager { page: 1; size: 20; total: 20 }
                }
            }
        }
        RowLayout {
            spacing: 10
            Layout.fillWidth: true
            Caption { text: "cards, drop" }
            OptionCard { icon: "store"; title: "مباشرة"; subtitle: "جاء الزبون بنفسه"; on: true; big: true }
            OptionCard { icon: "building-2"; title: "عن طريق وسيط"; subtitle: "أحضره وسيط"; big: true }
            OptionCard { icon: "calendar-days"; title: "عادي"; subtitle: "بطاقة صغيرة"; on: true }
            OptionCard { icon: "clock"; title: "عادي"; subtitle: "غير مختار" }
            DropArea {
                id: drop
                onFiles: (urls) => {}
                Layout.preferredWidth: 160
                Layout.preferredHeight: 60
                Rectangle {
                    width: 160; height: 60; radius: 10
                    color: drop.hovering ? C.blue50 : C.surface
                    border.color: drop.hovering ? C.primary : C.line
                    border.width: drop.hovering ? 1.5 : 1
                    Text { anchors.centerIn: parent; text: "أسقط الملفات هنا"; color: C.muted; font: Font.plex(12, Font.Regular) }
                }
            }
        }
        Item { Layout.fillHeight: true }
    }
}
