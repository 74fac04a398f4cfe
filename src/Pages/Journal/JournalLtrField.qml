import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.UI

// An amount of the manual entry: the kit's field laid out left to right, so that figures and
// the placeholder start at the left edge inside the right-to-left page.
Field {
    id: root
    ltr: true
    minHeight: 38
    size: 13
    fill: C.surface
}
