import Teravo.UI
import QtQuick
import Teravo.UI

// Figures, rates and cheque numbers read from the left inside the right-to-left page: the kit's
// field laid out left to right. Every keystroke is reported as typed.
Field {
    ltr: true
}
