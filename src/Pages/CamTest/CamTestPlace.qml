import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.Pages
import Teravo.UI

// Step 1: the place (its kind and which one) and the recorder to try, the saved one or an
// address typed for this test only.
Column {
    id: root

    required property CamTestScreen s

    spacing: 10

    CamTestHeading { title: "المكان وجهاز التسجيل" }

    RowLayout {
        width: root.width
        spacing: 10
        Segmented {
            objectName: "placeKind"
            items: root.s.placeKinds()
            selection: root.s.placeKind
            onEdited: (key) => root.s.setPlaceKind(key)
        }
        Combo {
            objectName: "placeCombo"
            Layout.fillWidth: true
            Layout.minimumWidth: 0
            stretch: true
            options: root.s.placeOptions
            selection: root.s.placeId
            onEdited: (v) => root.s.setPlaceId(v)
        }
    }

    RowLayout {
        width: root.width
        spacing: 10
        CamTestSource {
            objectName: "savedCard"
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            Layout.alignment: Qt.AlignTop
            enabled: root.s.canUseSaved
            on: root.s.savedChosen
            title: "جهاز تسجيل المكان المحفوظ"
            sub: root.s.savedText
            onClicked: root.s.chooseSaved(true)
        }
        CamTestSource {
            objectName: "otherCard"
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            Layout.alignment: Qt.AlignTop
            on: !root.s.savedChosen
            title: "عنوان آخر للتجربة فقط"
            sub: "نكتب العنوان وكلمة المرور هنا، ولا يُحفظ في إعدادات المكان"
            onClicked: root.s.chooseSaved(false)
        }
    }

    // The address box: typed for this test, never saved. Addresses, ports, names and passwords
    // read from the left.
    Item {
        objectName: "addressBox"
        visible: !root.s.savedChosen
        width: root.width
        implicitHeight: boxRows.implicitHeight + 20
        height: visible ? implicitHeight : 0

        Box {
            anchors.fill: parent
            radius: 10
            fill: C.surface2
            stroke: C.line2
            strokeWidth: 1
        }

        Column {
            id: boxRows
            anchors { left: parent.left; right: parent.right; top: parent.top; margins: 10 }
            spacing: 8

            Cols {
                width: parent.width
                height: implicitHeight
                spec: "1.1*,1.5*,0.6*"
                alignment: Qt.AlignBottom
                Margin {
                    trailingMargin: 8
                    CamTestLabeled {
                        label: "النوع"
                        Combo {
                            objectName: "brandCombo"
                            width: parent.width
                            options: root.s.brands()
                            selection: root.s.brand
                            onEdited: (v) => root.s.setBrand(v)
                        }
                    }
                }
                Margin {
                    trailingMargin: 8
                    CamTestLabeled {
                        label: "العنوان على الشبكة"
                        Field {
                            objectName: "hostField"
                            width: parent.width
                            ltr: true
                            placeholder: "192.168.1.64"
                            text: root.s.host
                            onEdited: (t) => root.s.setHost(t)
                        }
                    }
                }
                CamTestLabeled {
                    label: "المنفذ"
                    Field {
                        objectName: "portField"
                        width: parent.width
                        ltr: true
                        placeholder: "554"
                        text: root.s.port
                        onEdited: (t) => root.s.setPort(t)
                    }
                }
            }
            Cols {
                width: parent.width
                height: implicitHeight
                spec: "*,*,*"
                alignment: Qt.AlignBottom
                Margin {
                    trailingMargin: 8
                    CamTestLabeled {
                        label: "اسم المستخدم"
                        Field {
                            objectName: "userField"
                            width: parent.width
                            ltr: true
                            placeholder: "admin"
                            text: root.s.user
                            onEdited: (t) => root.s.setUser(t)
                        }
                    }
                }
                Margin {
                    trailingMargin: 8
                    CamTestLabeled {
                        label: "كلمة المرور"
                        Field {
                            objectName: "passwordField"
                            width: parent.width
                            ltr: true
                            secure: true
                            placeholder: "كلمة مرور الجهاز"
                            text: root.s.password
                            onEdited: (t) => root.s.setPassword(t)
                        }
                    }
                }
                CamTestLabeled {
                    label: "فرق توقيت الجهاز"
                    Combo {
                        objectName: "offsetCombo"
                        width: parent.width
                        options: root.s.offsets()
                        selection: root.s.offset
                        onEdited: (v) => root.s.setOffset(v)
                    }
                }
            }
        }
    }
}
