import Teravo.UI
import QtQuick
import Teravo.Pages
import Teravo.UI

// The cameras tab of a shop: the recorder card and form, the cameras, the clip settings, the
// retention note and the save button, beside the recorder check, the storage and the upload
// queue (380 wide). Where the two cannot stand side by side with the form at least 520 wide,
// the second column goes under the first.
Item {
    id: root

    property var m
    readonly property bool wide: width >= 520 + 16 + 380

    objectName: "camerasTab"
    implicitHeight: wide ? Math.max(formPart.implicitHeight, side.implicitHeight)
                         : formPart.implicitHeight + 14 + side.implicitHeight

    Item {
        id: formPart
        objectName: "cameraForm"
        anchors { left: parent.left; top: parent.top }
        width: root.wide ? parent.width - 380 : parent.width
        implicitHeight: form.implicitHeight
        Column {
            id: form
            anchors { left: parent.left; right: parent.right; rightMargin: root.wide ? 16 : 0 }
            spacing: 14

            ShopsRecorderCard { width: parent.width; m: root.m }
            // Under the recorder card while the second column stands below the form.
            ShopsCheckPart { width: parent.width; visible: !root.wide && (root.m.checking || root.m.checkCard.steps !== undefined); m: root.m }

            Cols {
                width: parent.width
                spec: "1.3*,1.3*,0.8*,1.1*"
                alignment: Qt.AlignBottom
                ShopsLabeled {
                    title: "نوع الجهاز"; gap: 8
                    Combo {
                        objectName: "brandCombo"
                        width: parent.width
                        stretch: true
                        selection: root.m.brand
                        options: root.m.brandOptions()
                        onEdited: (v) => root.m.brand = v
                    }
                }
                ShopsLabeled {
                    title: "عنوان الجهاز (IP)"; gap: 8
                    Field {
                        objectName: "hostField"
                        width: parent.width
                        ltr: true
                        placeholder: "192.168.1.64"
                        text: root.m.host
                        onEdited: (t) => root.m.host = t
                    }
                }
                ShopsLabeled {
                    title: "المنفذ"; gap: 8
                    Field {
                        objectName: "portField"
                        width: parent.width
                        ltr: true
                        placeholder: "554"
                        text: root.m.port
                        onEdited: (t) => root.m.port = t
                    }
                }
                ShopsLabeled {
                    title: "مدة الاحتفاظ في الجهاز"
                    Combo {
                        objectName: "retentionCombo"
                        width: parent.width
                        stretch: true
                        selection: root.m.retention
                        options: root.m.retentionOptions()
                        onEdited: (v) => root.m.retention = v
                    }
                }
            }

            Cols {
                width: parent.width
                spec: "1*,1.15*,1.1*"
                alignment: Qt.AlignBottom
                ShopsLabeled {
                    title: "اسم المستخدم"; gap: 10
                    Field {
                        objectName: "userField"
                        width: parent.width
                        ltr: true
                        icon: "user"
                        placeholder: "admin"
                        text: root.m.user
                        onEdited: (t) => root.m.user = t
                    }
                }
                ShopsLabeled {
                    title: "كلمة المرور"; gap: 10
                    Row {
                        width: parent.width
                        spacing: 8
                        Field {
                            id: passwordField
                            objectName: "passwordField"
                            width: parent.width - eye.width - 8 - (shield.visible ? shield.width + 8 : 0)
                            anchors.verticalCenter: parent.verticalCenter
                            ltr: true
                            secure: !root.m.showPassword
                            placeholder: root.m.recorder.passwordHint
                            // The dots give way before the words that say an empty field keeps
                            // the password.
                            placeholderElide: Text.ElideLeft
                            text: root.m.password
                            onEdited: (t) => root.m.password = t
                        }
                        QButton {
                            id: eye
                            objectName: "eyeButton"
                            anchors.verticalCenter: parent.verticalCenter
                            kind: "link"
                            topPadding: 4; bottomPadding: 4; leadingPadding: 4; trailingPadding: 4
                            onClicked: root.m.showPassword = !root.m.showPassword
                            Icon { kind: root.m.showPassword ? "eye-off" : "eye"; size: 16; color: C.muted; stroke: 1.8 }
                        }
                        Icon {
                            id: shield
                            objectName: "passwordShield"
                            anchors.verticalCenter: parent.verticalCenter
                            visible: root.m.recorder.hasPassword
                            kind: "shield-check"; size: 16; color: C.ok; stroke: 1.8
                            HoverHandler { id: shieldHover }
                            Tip { shown: shieldHover.hovered; text: "محفوظة مشفّرة. لا تُعرض كلمة المرور المحفوظة؛ اكتب كلمة جديدة لاستبدالها." }
                        }
                    }
                }
                ShopsLabeled {
                    title: "فرق توقيت الجهاز"
                    Combo {
                        objectName: "offsetCombo"
                        width: parent.width
                        stretch: true
                        selection: root.m.offset
                        options: root.m.offsetOptions
                        onEdited: (v) => root.m.offset = v
                    }
                }
            }

            Text {
                width: parent.width
                horizontalAlignment: Text.AlignLeft
                text: "فرق التوقيت: إذا جاء المقطع متأخراً أو متقدماً بساعة كاملة، اختر \u200E+1 أو \u200E−1 ساعة. اختبار الاتصال يقترحه وحده."
                color: C.muted
                font: Font.plex(11.5, Font.Regular)
                wrapMode: Text.Wrap
            }

            ShopsCameraGrid { width: parent.width; m: root.m }
            ShopsClipSettings { width: parent.width; m: root.m }

            ShopsNote {
                objectName: "retentionNote"
                width: parent.width
                icon: "info"
                fg: C.primary
                bg: C.blue50
                text: root.m.clipLine.retentionNote
            }

            ShopsSaveButton {
                objectName: "saveCameras"
                width: parent.width
                title: "حفظ إعدادات الكاميرات"
                busy: root.m.saving
                onClicked: root.m.saveCameras()
            }
        }
    }

    Column {
        id: side
        objectName: "cameraSide"
        anchors { right: parent.right; top: parent.top; topMargin: root.wide ? 0 : formPart.implicitHeight + 14 }
        width: root.wide ? 380 : parent.width
        spacing: 12

        // The check's cards head this column where it stands beside the form.
        ShopsCheckPart { width: parent.width; visible: root.wide; m: root.m }

        ShopsStorageCard { width: parent.width; card: root.m.storageCard }

        ShopsNote {
            objectName: "storageWarning"
            width: parent.width
            icon: "triangle-alert"
            fg: "#7A5E1E"
            bg: C.gold100
            text: "البيع بالتقسيط يمتد لسنتين، والحذف التلقائي يضيّع الدليل. نوصي بالخطة الدائمة: تخزين محلي في المقر + نسخة سحابية رخيصة."
        }

        ShopsQueueCard { width: parent.width; card: root.m.queueCard }
    }
}
