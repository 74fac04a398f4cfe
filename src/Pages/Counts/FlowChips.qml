import Teravo.UI
import QtQuick
import Teravo.UI

// Chips in a wrapping row, 7 points apart on a line and between lines.
FlowRow {
    spacing: 7
    lineSpacing: 7
}
