import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.UI

// The frame of a numbered section: the card's content in a column, inset 20 by 16.
Card {
    default property alias body: column.data

    Layout.fillWidth: true
    radius: 14
    topPadding: 16
    bottomPadding: 16
    leadingPadding: 20
    trailingPadding: 20

    ColumnLayout {
        id: column
        width: parent.width
        spacing: 0
    }
}
