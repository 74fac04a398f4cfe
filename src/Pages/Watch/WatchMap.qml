import Teravo.UI
import QtQuick
import Teravo.UI

// The look-up map: the shop's circle and marker and, when a look-up is given, its marker,
// framed together. Until the kit's tile map is here it draws the plain ground.
Item {
    id: root

    property real shopLat: 0
    property real shopLng: 0
    property real radius: 0
    property bool hasPoint: false
    property real lat: 0
    property real lng: 0
}
