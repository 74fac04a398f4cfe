import Teravo.UI
import QtQuick
import Teravo.UI

// The box cards in lines, each at its own ideal size: the kit's wrapping row with no spacing,
// since the cards carry their own margins.
FlowRow {
}
