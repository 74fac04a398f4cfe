import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.UI

// The map picker's panel over its `MapPickerModel` `m`: the title and hint, the map with the
// address search, its results and the zoom and re-centre buttons laid over it, the latitude,
// longitude and radius row, and the save and cancel buttons. It never closes itself: its
// buttons and Escape call the model, whose owner then drops it. Its owner shows it on a
// backdrop (`MapPickerSheet`).
Card {
    id: panel

    required property var m

    objectName: "mapPicker"
    radius: 14
    implicitWidth: 980
    implicitHeight: body.implicitHeight
    Sheet.marked: true

    Keys.onEscapePressed: (event) => {
        event.accepted = true
        panel.m.cancel()
    }

    // One square map button: its icon in a white square, its tooltip, its action.
    component MapButton: Item {
        id: button
        property string icon
        property string help
        property color tint: C.ink
        signal activated()
        width: 38
        height: 38
        SoftShadow { anchors { fill: parent; margins: -spread } color: Color.hex("#4D0E1A2E"); radius: 8; blur: 6; dy: 2 }
        Box { anchors.fill: parent; fill: "white"; radius: 8; stroke: C.line }
        Icon { anchors.centerIn: parent; kind: button.icon; size: 17; color: button.tint; stroke: 2 }
        KeyTap {
            id: tap
            anchors.fill: parent
            hoverEnabled: true
            onActivated: button.activated()
        }
        Tip { shown: tap.containsMouse; text: button.help }
    }

    Column {
        id: body
        width: parent.width

        // Header: the title and hint at the leading side, the close button at the trailing one.
        Item {
            width: parent.width
            height: 66
            Column {
                anchors { left: parent.left; right: close.left; verticalCenter: parent.verticalCenter; leftMargin: 20; rightMargin: 12 }
                spacing: 3
                Text {
                    objectName: "mapPickerTitle"
                    width: parent.width
                    text: panel.m.title
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignLeft
                    elide: Text.ElideRight
                    font: Font.plex(16, Font.Bold)
                    color: C.ink
                }
                Small {
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: "اضغط على المكان في الخريطة أو اسحب العلامة. الدائرة هي النطاق الذي يُسجَّل فيه حضور العمال."
                }
            }
            Item {
                id: close
                objectName: "mapPickerClose"
                anchors { right: parent.right; rightMargin: 14; verticalCenter: parent.verticalCenter }
                width: 32
                height: 32
                Icon { anchors.centerIn: parent; kind: "x"; size: 18; color: C.muted; stroke: 2 }
                KeyTap { anchors.fill: parent; onActivated: panel.m.cancel() }
            }
        }

        Divider1 { width: parent.width; color: C.line }

        // The map block.
        Column {
            width: parent.width
            topPadding: 16
            bottomPadding: 16
            spacing: 14

            Item {
                id: mapFrame
                x: 20
                width: parent.width - 40
                height: 430
                clip: true

                AreaMapView {
                    objectName: "mapPickerMap"
                    anchors.fill: parent
                    lat: panel.m.lat
                    lon: panel.m.lng
                    radius: panel.m.radius
                    focusKey: panel.m.focus
                    osm: true
                    commands: panel.m.commands
                    onCenterEdited: (lat, lon) => panel.m.setCenter(lat, lon)
                    onRadiusEdited: (r) => panel.m.radius = r
                }

                // Top leading: the address search with its results or note.
                Column {
                    anchors { top: parent.top; left: parent.left; margins: 12 }
                    width: 380
                    spacing: 8

                    Item {
                        width: parent.width
                        height: 42
                        SoftShadow { anchors { fill: parent; margins: -spread } color: Color.hex("#4D0E1A2E"); radius: 10; blur: 8; dy: 2 }
                        Box { anchors.fill: parent; fill: "white"; radius: 10; stroke: C.line }
                        Icon {
                            id: searchIcon
                            anchors { left: parent.left; leftMargin: 12; verticalCenter: parent.verticalCenter }
                            kind: "search"; size: 16; color: C.muted; stroke: 1.8
                        }
                        Small {
                            id: working
                            anchors { right: parent.right; rightMargin: 12; verticalCenter: parent.verticalCenter }
                            visible: panel.m.searching
                            text: "جارٍ البحث…"
                        }
                        TextInput {
                            id: queryInput
                            objectName: "mapPickerQuery"
                            anchors {
                                left: searchIcon.right; leftMargin: 8
                                right: working.visible ? working.left : parent.right; rightMargin: 12
                                verticalCenter: parent.verticalCenter
                            }
                            activeFocusOnTab: true
                            clip: true
                            text: panel.m.query
                            onTextEdited: panel.m.query = text
                            font: Font.plex(13, Font.Regular)
                            color: C.ink
                            selectByMouse: true
                            horizontalAlignment: TextInput.AlignLeft
                            Keys.onReturnPressed: panel.m.search()
                            Keys.onEnterPressed: panel.m.search()
                            Text {
                                anchors.fill: parent
                                visible: panel.m.query === ""
                                enabled: false
                                text: "ابحث عن عنوان أو حي… (مثلاً: حي بلوزداد، باب الزوار)"
                                textFormat: Text.PlainText
                                horizontalAlignment: Text.AlignLeft
                                verticalAlignment: Text.AlignVCenter
                                elide: Text.ElideRight
                                font: queryInput.font
                                color: C.muted
                            }
                        }
                    }

                    Item {
                        objectName: "mapPickerHits"
                        visible: panel.m.hits.length > 0
                        width: parent.width
                        height: hitColumn.height
                        SoftShadow { anchors { fill: parent; margins: -spread } color: Color.hex("#4D0E1A2E"); radius: 10; blur: 8; dy: 2 }
                        Box { anchors.fill: parent; fill: "white"; radius: 10; stroke: C.line }
                        Column {
                            id: hitColumn
                            width: parent.width
                            topPadding: 4
                            bottomPadding: 4
                            // Bounded by the search's own limit of six results.
                            Repeater {
                                model: panel.m.hits
                                delegate: Item {
                                    id: hit
                                    required property var modelData
                                    required property int index
                                    width: hitColumn.width
                                    height: 50
                                    Rectangle {
                                        anchors { fill: parent; leftMargin: 4; rightMargin: 4 }
                                        radius: 8
                                        color: hitTap.containsMouse ? C.surface : "transparent"
                                    }
                                    Icon {
                                        id: pinIcon
                                        anchors { left: parent.left; leftMargin: 14; verticalCenter: parent.verticalCenter }
                                        kind: "map-pin"; size: 16; color: C.primary; stroke: 1.8
                                    }
                                    Column {
                                        anchors { left: pinIcon.right; leftMargin: 10; right: parent.right; rightMargin: 14; verticalCenter: parent.verticalCenter }
                                        spacing: 1
                                        Text {
                                            width: parent.width
                                            text: hit.modelData.name
                                            textFormat: Text.PlainText
                                            horizontalAlignment: Text.AlignLeft
                                            elide: Text.ElideRight
                                            font: Font.plex(13, Font.SemiBold)
                                            color: C.ink
                                        }
                                        Small {
                                            width: parent.width
                                            text: hit.modelData.area
                                            elide: Text.ElideRight
                                        }
                                    }
                                    KeyTap {
                                        id: hitTap
                                        objectName: "mapPickerHit" + hit.index
                                        anchors.fill: parent
                                        hoverEnabled: true
                                        onActivated: panel.m.pick(hit.index)
                                    }
                                }
                            }
                        }
                    }

                    Item {
                        objectName: "mapPickerNote"
                        visible: panel.m.note !== ""
                        width: parent.width
                        height: noteText.implicitHeight + 20
                        Box { anchors.fill: parent; fill: "white"; radius: 10; stroke: C.line }
                        Small {
                            id: noteText
                            anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; margins: 12 }
                            wrapMode: Text.Wrap
                            text: panel.m.note
                        }
                    }
                }

                // Top trailing: zoom in, zoom out, back to the marker.
                Column {
                    anchors { top: parent.top; right: parent.right; margins: 12 }
                    spacing: 8
                    MapButton {
                        objectName: "mapPickerZoomIn"
                        icon: "plus"; help: "تكبير"
                        onActivated: panel.m.commands.zoom(0.5)
                    }
                    MapButton {
                        objectName: "mapPickerZoomOut"
                        icon: "minus"; help: "تصغير"
                        onActivated: panel.m.commands.zoom(2)
                    }
                    MapButton {
                        objectName: "mapPickerRecenter"
                        icon: "locate-fixed"; help: "العودة إلى العلامة"; tint: C.primary
                        onActivated: panel.m.commands.recenter()
                    }
                }

                // Bottom leading: the hint chip, which lets clicks through to the map.
                Item {
                    objectName: "mapPickerChip"
                    enabled: false
                    anchors { bottom: parent.bottom; left: parent.left; margins: 12 }
                    width: chipRow.implicitWidth + 24
                    height: 34
                    Box { anchors.fill: parent; fill: Color.hex("#DB08183A"); radius: 9 }
                    Row {
                        id: chipRow
                        anchors.centerIn: parent
                        spacing: 7
                        Icon { anchors.verticalCenter: parent.verticalCenter; kind: "move"; size: 15; color: "white"; stroke: 1.8 }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: "اسحب العلامة لضبط المكان بدقة"
                            textFormat: Text.PlainText
                            font: Font.plex(12, Font.Medium)
                            color: "white"
                        }
                    }
                }

                Box { anchors.fill: parent; radius: 10; stroke: C.line; enabled: false }
            }

            // Latitude, longitude and the radius, aligned at their bottoms.
            Cols {
                x: 20
                width: parent.width - 40
                height: implicitHeight
                spec: "1.2*,1*,1.3*"
                alignment: Qt.AlignBottom
                Captioned {
                    caption: "خط العرض"
                    gap: 14
                    Field {
                        objectName: "mapPickerLat"
                        width: parent.width
                        text: panel.m.latText
                        onEdited: (t) => panel.m.latText = t
                        minHeight: 38
                        fill: C.surface
                    }
                }
                Captioned {
                    caption: "خط الطول"
                    gap: 14
                    Field {
                        objectName: "mapPickerLng"
                        width: parent.width
                        text: panel.m.lngText
                        onEdited: (t) => panel.m.lngText = t
                        minHeight: 38
                        fill: C.surface
                    }
                }
                Captioned {
                    caption: "نطاق الحضور"
                    Item {
                        width: parent.width
                        height: 38
                        Text {
                            id: radiusShown
                            objectName: "mapPickerRadius"
                            anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                            text: panel.m.radiusText
                            textFormat: Text.PlainText
                            font: Font.plex(13, Font.Bold)
                            color: C.ink
                        }
                        ValueSlider {
                            objectName: "mapPickerSlider"
                            anchors { left: parent.left; right: radiusShown.left; rightMargin: 12; verticalCenter: parent.verticalCenter }
                            from: 20
                            to: 400
                            keyStep: 10
                            value: panel.m.radius
                            onEdited: (v) => panel.m.slide(v)
                        }
                    }
                }
            }
        }

        Divider1 { width: parent.width; color: C.line }

        // Footer: save and cancel at the leading side, the map's credit at the trailing one.
        Item {
            width: parent.width
            height: 66
            Row {
                anchors { left: parent.left; leftMargin: 20; verticalCenter: parent.verticalCenter }
                spacing: 10
                IconButton {
                    objectName: "mapPickerSave"
                    title: "حفظ الموقع"
                    icon: "check"
                    kind: "primary"
                    onClicked: panel.m.confirm()
                }
                QButton {
                    id: cancelButton
                    objectName: "mapPickerCancel"
                    kind: "normal"
                    onClicked: panel.m.cancel()
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "إلغاء"
                        textFormat: Text.PlainText
                        font: cancelButton.font
                        color: cancelButton.fg
                    }
                }
            }
            Small {
                anchors { right: parent.right; rightMargin: 20; verticalCenter: parent.verticalCenter }
                text: panel.m.credit
            }
        }
    }
}
