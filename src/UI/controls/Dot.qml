import QtQuick

// A filled circle.
Rectangle {
    property real size: 8
    implicitWidth: size
    implicitHeight: size
    radius: size / 2
}
