import Teravo.UI
import QtQuick
import QtQuick.Controls as QC
import Teravo.Pages
import Teravo.UI

// The map block of the location and warehouse tabs: the area map with the way into the map
// picker, the tab's note, and the latitude, longitude and radius of the chosen row.
Column {
    id: root

    property var m
    property string note

    spacing: 10

    Item {
        id: mapFrame
        objectName: "areaMapSlot"
        width: parent.width
        height: 330
        // The map keeps its tiles and circle inside the frame; the pin and the handle may stand
        // a little outside it, over the frame.
        AreaMapView {
            objectName: "areaMapView"
            anchors.fill: parent
            lat: root.m.pinLat
            lon: root.m.pinLng
            radius: root.m.radius
            focusKey: root.m.selection
            osm: false
            onCenterEdited: (lat, lon) => root.m.setPin(lat, lon)
            onRadiusEdited: (r) => root.m.radius = r

            // The soft corners: a band of the card's white around the frame, its inner edge
            // rounded, hides the map's square corners; the border lies over it.
            Box {
                anchors { fill: parent; margins: -12 }
                radius: 14 + 12
                stroke: C.surface
                strokeWidth: 12
            }
            Box { anchors.fill: parent; radius: 14; stroke: C.line; strokeWidth: 1 }
        }
        IconButton {
            objectName: "pickOnMap"
            anchors { right: parent.right; top: parent.top; margins: 10 }
            title: "تحديد على الخريطة"
            icon: "map-pin"
            small: true
            iconSize: 14
            onClicked: root.m.pickOnMap()
        }
    }

    Small { objectName: "mapNote"; width: parent.width; wrapMode: Text.Wrap; textFormat: Text.PlainText; text: root.note }

    Cols {
        width: parent.width
        spec: "*,*,*"
        alignment: Qt.AlignBottom
        ShopsLabeled {
            title: "خط العرض"; gap: 10
            Field {
                objectName: "latField"
                width: parent.width
                ltr: true
                size: 13
                text: root.m.latText
                onEdited: (t) => root.m.latText = t
            }
        }
        ShopsLabeled {
            title: "خط الطول"; gap: 10
            Field {
                objectName: "lngField"
                width: parent.width
                ltr: true
                size: 13
                text: root.m.lngText
                onEdited: (t) => root.m.lngText = t
            }
        }
        ShopsLabeled {
            title: "نصف قطر النطاق"
            Item {
                width: parent.width
                height: 38
                QC.Slider {
                    id: slider
                    objectName: "radiusSlider"
                    anchors { left: parent.left; right: radiusLabel.left; rightMargin: 10; verticalCenter: parent.verticalCenter }
                    from: 20
                    to: 500
                    stepSize: 5
                    value: root.m.radius
                    onMoved: root.m.slideRadius(value)
                    background: Rectangle {
                        x: slider.leftPadding
                        y: slider.topPadding + slider.availableHeight / 2 - height / 2
                        width: slider.availableWidth
                        height: 4
                        radius: 2
                        color: C.line
                        Rectangle {
                            // The filled part runs from the low end, which mirroring puts at the right.
                            x: slider.mirrored ? parent.width - width : 0
                            width: slider.position * parent.width
                            height: parent.height
                            radius: 2
                            color: C.primary
                        }
                    }
                    handle: Rectangle {
                        x: slider.leftPadding + slider.visualPosition * (slider.availableWidth - width)
                        y: slider.topPadding + slider.availableHeight / 2 - height / 2
                        width: 18; height: 18
                        radius: 9
                        color: "white"
                        border.color: slider.activeFocus ? C.blue500 : C.primary
                        border.width: 2
                    }
                }
                Text {
                    id: radiusLabel
                    objectName: "radiusText"
                    anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                    width: 52
                    horizontalAlignment: Text.AlignRight
                    textFormat: Text.PlainText
                    text: root.m.radiusText
                    color: C.ink
                    font: Font.plex(13, Font.Bold)
                }
            }
        }
    }
}
