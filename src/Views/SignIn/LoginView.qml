import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.UI
import Teravo.Views

// The sign-in page: the form on the right, the brand pane on the left. Everything it shows
// comes from the sign-in model; every action writes one of its fields or calls it.
FocusScope {
    id: root

    required property var page

    readonly property var cards: { root.page.companies; return LoginScreen.cards(root.page) }

    // Return anywhere on the page is the sign-in button, while it is enabled.
    function submit() {
        if (!root.page.isBusy)
            root.page.login()
    }

    focus: true
    // A returning user's name is filled in: the first keys they type are the password.
    Component.onCompleted: (root.page.username.length > 0 ? passwordField : usernameField).focus = true
    Keys.onReturnPressed: (event) => { event.accepted = true; root.submit() }
    Keys.onEnterPressed: (event) => { event.accepted = true; root.submit() }

    RowLayout {
        anchors.fill: parent
        spacing: 0

        // --- form ---
        Rectangle {
            objectName: "loginForm"
            Layout.preferredWidth: 560
            Layout.fillHeight: true
            color: C.surface

            ColumnLayout {
                id: form
                anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter }
                anchors { leftMargin: 80; rightMargin: 80 }
                spacing: 0

                Text {
                    Layout.alignment: Qt.AlignLeft
                    text: "تسجيل الدخول"
                    color: C.ink
                    font: Font.plex(28, Font.Bold)
                }
                Text {
                    Layout.alignment: Qt.AlignLeft
                    Layout.topMargin: 6
                    text: "اختر الشركة ثم أدخل بيانات حسابك"
                    color: C.muted
                    font: Font.plex(14, Font.Regular)
                }

                Row {
                    id: companyRow
                    objectName: "companyRow"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 0
                    Layout.topMargin: 26
                    spacing: 10
                    visible: root.cards.length > 0
                    // Every card as tall as the tallest: a name on two lines makes its card taller.
                    readonly property real cardHeight: {
                        let tallest = 0
                        for (let i = 0; i < children.length; ++i)
                            tallest = Math.max(tallest, children[i].implicitHeight)
                        return tallest
                    }

                    Repeater {
                        model: root.cards
                        delegate: Item {
                            id: card
                            required property var modelData
                            readonly property bool selected: root.page.selectedCompany.length > 0
                                                             && root.page.selectedCompany === modelData.id
                            objectName: "companyCard-" + modelData.id
                            // The cards share the row evenly and narrow as companies are added.
                            width: (companyRow.width - companyRow.spacing * (root.cards.length - 1))
                                   / root.cards.length
                            implicitHeight: cardRow.implicitHeight + 26
                            height: companyRow.cardHeight
                            // A stop of the Tab chain; Space and Return choose it, as a click does.
                            activeFocusOnTab: true
                            Keys.onPressed: (event) => {
                                if (event.isAutoRepeat || event.modifiers & (Qt.ControlModifier | Qt.AltModifier))
                                    return
                                if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                                    event.accepted = true
                                    root.page.selectedCompany = card.modelData.id
                                }
                            }

                            Box {
                                anchors.fill: parent
                                radius: 14
                                fill: card.selected ? C.blue50 : C.surface
                                stroke: card.selected ? C.primary : C.line
                                strokeWidth: 1.5
                            }
                            RowLayout {
                                id: cardRow
                                anchors { fill: parent; margins: 13 }
                                spacing: 10
                                Box {
                                    Layout.preferredWidth: 36
                                    Layout.preferredHeight: 36
                                    Layout.alignment: Qt.AlignVCenter
                                    radius: 10
                                    fill: card.selected ? C.primary : C.surface2
                                    Icon {
                                        anchors.centerIn: parent
                                        kind: card.modelData.icon
                                        size: 18
                                        stroke: 1.8
                                        color: card.selected ? "white" : C.muted
                                    }
                                }
                                ColumnLayout {
                                    Layout.alignment: Qt.AlignVCenter
                                    Layout.fillWidth: true
                                    Layout.maximumWidth: 140
                                    spacing: 0
                                    Text {
                                        textFormat: Text.PlainText
                                        Layout.fillWidth: true
                                        text: card.modelData.name
                                        color: C.ink
                                        font: Font.plex(12.5, Font.Bold)
                                        wrapMode: Text.Wrap
                                        maximumLineCount: 2
                                        elide: Text.ElideRight
                                        horizontalAlignment: Text.AlignLeft
                                    }
                                    Text {
                                        textFormat: Text.PlainText
                                        Layout.fillWidth: true
                                        text: card.modelData.sub
                                        color: C.muted
                                        font: Font.plex(11.5, Font.Regular)
                                        elide: Text.ElideRight
                                        horizontalAlignment: Text.AlignLeft
                                    }
                                }
                                Item { Layout.fillWidth: true; Layout.minimumWidth: 0 }
                            }
                            FocusRing { cornerRadius: 14 }
                            MouseArea {
                                anchors.fill: parent
                                cursorShape: Qt.PointingHandCursor
                                onClicked: root.page.selectedCompany = card.modelData.id
                            }
                        }
                    }
                }

                FieldLabel {
                    Layout.alignment: Qt.AlignLeft
                    Layout.topMargin: 18
                    Layout.bottomMargin: 6
                    text: "اسم المستخدم"
                }
                Field {
                    id: usernameField
                    objectName: "usernameField"
                    Layout.fillWidth: true
                    text: root.page.username
                    onEdited: (text) => root.page.username = text
                    minHeight: 46
                    size: 14
                    ltr: true
                    fill: C.surface
                }

                FieldLabel {
                    Layout.alignment: Qt.AlignLeft
                    Layout.topMargin: 16
                    Layout.bottomMargin: 6
                    text: "كلمة المرور"
                }
                // Return here reaches the page's default action (submit), which skips it while busy.
                Field {
                    id: passwordField
                    objectName: "passwordField"
                    Layout.fillWidth: true
                    text: root.page.password
                    onEdited: (text) => root.page.password = text
                    minHeight: 46
                    size: 14
                    secure: true
                    ltr: true
                    fill: C.surface
                }

                Check {
                    objectName: "rememberCheck"
                    Layout.alignment: Qt.AlignLeft
                    Layout.topMargin: 12
                    title: "تذكّر اسم المستخدم"
                    on: root.page.remember
                    onEdited: (value) => root.page.remember = value
                }

                ErrorBanner {
                    objectName: "loginError"
                    Layout.topMargin: 14
                    inline: true
                    text: root.page.error
                }

                QButton {
                    id: signIn
                    objectName: "signInButton"
                    Layout.topMargin: 18
                    kind: "primary"
                    stretch: true
                    topPadding: 14; bottomPadding: 14; leadingPadding: 14; trailingPadding: 14
                    radius: 12
                    spacing: 8
                    enabled: !root.page.isBusy
                    onClicked: root.submit()

                    Spinner {
                        objectName: "signInSpinner"
                        visible: root.page.isBusy
                        anchors.verticalCenter: parent.verticalCenter
                        size: 14
                        color: "white"
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "دخول"
                        color: signIn.fg
                        font: Font.plex(15, Font.Bold)
                    }
                    Icon {
                        anchors.verticalCenter: parent.verticalCenter
                        kind: "arrow-left"
                        size: 18
                        color: "white"
                        stroke: 1.8
                    }
                }

                RowLayout {
                    Layout.fillWidth: true
                    Layout.topMargin: 22
                    spacing: 8
                    Row {
                        Layout.alignment: Qt.AlignVCenter
                        spacing: 6
                        Dot {
                            objectName: "serverDot"
                            anchors.verticalCenter: parent.verticalCenter
                            size: 8
                            color: root.page.connected ? C.ok : C.late
                        }
                        Text {
                            textFormat: Text.PlainText
                            objectName: "serverHost"
                            anchors.verticalCenter: parent.verticalCenter
                            text: root.page.serverLine
                            color: C.muted
                            font: Font.plex(11.5, Font.Regular)
                        }
                    }
                    Item { Layout.fillWidth: true }
                    QButton {
                        id: changeServer
                        objectName: "changeServerButton"
                        Layout.alignment: Qt.AlignVCenter
                        kind: "link"
                        topPadding: 0; bottomPadding: 0; leadingPadding: 0; trailingPadding: 0
                        onClicked: root.page.showServer = !root.page.showServer
                        Text { text: "تغيير الخادم"; color: changeServer.fg; font: changeServer.font }
                    }
                }

                ColumnLayout {
                    objectName: "serverEditor"
                    Layout.fillWidth: true
                    Layout.topMargin: 10
                    visible: root.page.showServer
                    spacing: 8
                    Field {
                        objectName: "serverField"
                        Layout.fillWidth: true
                        placeholder: LoginScreen.defaultServer
                        text: root.page.serverUrl
                        onEdited: (text) => root.page.serverUrl = text
                        minHeight: 38
                        size: 13
                        ltr: true
                        fill: C.surface
                        onSubmit: root.page.applyServer()
                        // Return here applies the server; it must not also sign in.
                        Keys.onReturnPressed: (event) => event.accepted = true
                        Keys.onEnterPressed: (event) => event.accepted = true
                    }
                    QButton {
                        id: saveServer
                        objectName: "saveServerButton"
                        Layout.alignment: Qt.AlignLeft
                        kind: "normal"
                        small: true
                        onClicked: root.page.applyServer()
                        Text { text: "حفظ والاتصال"; color: saveServer.fg; font: saveServer.font }
                    }
                }
            }
        }

        // --- brand pane ---
        Item {
            objectName: "loginArt"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true

            LoginArtFill { anchors.fill: parent }
            GeoPattern { anchors.fill: parent; opacity: 0.9 }

            // Top trailing: the left-hand corner of the right-to-left window.
            ColumnLayout {
                width: 460
                anchors { top: parent.top; topMargin: 56; right: parent.right; rightMargin: 64 }
                spacing: 0

                BrandMark { Layout.alignment: Qt.AlignLeft; size: 84; crown: 46; ring: 2 }
                Text {
                    Layout.alignment: Qt.AlignLeft
                    Layout.topMargin: 28
                    text: "الحل بسيط مع"
                    color: "white"
                    font: Font.plex(42, Font.Bold)
                }
                Text {
                    Layout.alignment: Qt.AlignLeft
                    text: "تيرافو للتقسيط."
                    color: C.goldLight
                    font: Font.plex(42, Font.Bold)
                }
                Text {
                    id: blurb
                    Layout.fillWidth: true
                    Layout.topMargin: 12
                    text: "البيع بالتقسيط، الاقتطاع والمطابقة، المتابعة، المخزون، والموظفون. لشركتين وكل المحلات، بسرعة ووضوح."
                    color: Color.hex("#A7B5D0")
                    font: Font.plex(15, Font.Regular)
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                    lineHeightMode: Text.FixedHeight
                    lineHeight: blurbMetrics.height + 7
                    FontMetrics { id: blurbMetrics; font: blurb.font }
                }
            }

            Row {
                anchors { bottom: parent.bottom; bottomMargin: 56; right: parent.right; rightMargin: 64 }
                spacing: 10
                Repeater {
                    model: LoginScreen.chips
                    delegate: Rectangle {
                        required property var modelData
                        implicitWidth: chipRow.implicitWidth + 28
                        implicitHeight: chipRow.implicitHeight + 16
                        radius: height / 2
                        color: "#12FFFFFF"
                        border { width: 1; color: "#1FFFFFFF" }
                        Row {
                            id: chipRow
                            anchors.centerIn: parent
                            spacing: 8
                            Icon {
                                anchors.verticalCenter: parent.verticalCenter
                                kind: modelData.icon; size: 16; color: C.goldLight; stroke: 1.8
                            }
                            Text {
                                textFormat: Text.PlainText
                                anchors.verticalCenter: parent.verticalCenter
                                text: modelData.text
                                color: Color.hex("#DCE3EF")
                                font: Font.plex(13, Font.Regular)
                            }
                        }
                    }
                }
            }
        }
    }
}
