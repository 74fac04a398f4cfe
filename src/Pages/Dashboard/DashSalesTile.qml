import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.UI

// The dark sales tile: the month's sales in millions and their note on the hero gradient, with
// a faint gold ring at the bottom trailing corner, partly outside the tile.
Item {
    id: root

    required property var m

    objectName: "dashSalesTile"

    GradientRect {
        anchors.fill: parent
        gradient: C.heroGradient
        radius: 14
    }

    // The ring's hole covers the rounded corner, so a plain clip keeps it inside the tile.
    Item {
        anchors.fill: parent
        clip: true
        Rectangle {
            objectName: "dashSalesRing"
            width: 180
            height: 180
            radius: 90
            color: "transparent"
            border.width: 28
            border.color: Color.hex("#1FE2B13C")
            // The bottom trailing corner (the left-hand one here), moved 40 further out and 70 down.
            anchors { left: parent.left; bottom: parent.bottom; leftMargin: -40; bottomMargin: -70 }
        }
    }

    ColumnLayout {
        id: column
        anchors { left: parent.left; right: parent.right; top: parent.top; leftMargin: 18; rightMargin: 18; topMargin: 16 }
        spacing: 0

        RowLayout {
            spacing: 8
            IconBox { kind: "trending-up"; fg: C.gold; bg: Qt.rgba(1, 1, 1, 0.1); size: 32; icon: 16; radius: 9 }
            Text {
                objectName: "dashSalesTitle"
                // A little smaller rather than cut, while it fits.
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: 10
                Layout.fillWidth: true
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                elide: Text.ElideRight
                text: root.m.salesTitle
                color: Color.hex("#A7B5D0")
                font: Font.plex(12.5, Font.Regular)
            }
        }
        Row {
            Layout.topMargin: 12
            spacing: 6
            Text {
                id: figure
                objectName: "dashSales"
                textFormat: Text.PlainText
                text: root.m.sales
                color: "white"
                font: Font.plex(27, Font.Bold)
            }
            Text {
                anchors.baseline: figure.baseline
                text: "مليون DA"
                color: Color.hex("#A7B5D0")
                font: Font.plex(13, Font.SemiBold)
            }
        }
        // One line, cut at its end when longer.
        Text {
            objectName: "dashSalesNote"
            // A little smaller rather than cut, while it fits.
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 10
            Layout.topMargin: 9
            Layout.fillWidth: true
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            elide: Text.ElideRight
            text: root.m.salesNote
            color: Color.hex("#A7B5D0")
            font: Font.plex(12, Font.Regular)
        }
    }
}
