import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.UI

// A one-point line as wide as it is offered.
Rectangle {
    implicitHeight: 1
    color: C.line
    Layout.fillWidth: true
}
