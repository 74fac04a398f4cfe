import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.UI

// A Field for search boxes: stretches to the width offered unless given a width.
Field {
    icon: "search"
    minHeight: 38
    size: 13
    fill: C.surface
    Layout.fillWidth: true
}
