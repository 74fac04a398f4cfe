import Teravo.UI
import QtQuick
import Teravo.UI

// A filled circle.
Rectangle {
    property real size: 8
    implicitWidth: size
    implicitHeight: size
    radius: size / 2
}
