import Teravo.UI
import QtQuick
import Teravo.UI

// An amount of the manual entry: the kit's field laid out left to right, so that figures and
// the placeholder start at the left edge inside the right-to-left page.
Field {
    ltr: true
}
