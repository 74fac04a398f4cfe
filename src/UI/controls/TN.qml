import Teravo.UI
import QtQuick
import Teravo.UI

// A number cell: a text cell at 13, at the trailing edge.
TD {
    weight: Font.SemiBold
    size: 13
    trailing: true
}
