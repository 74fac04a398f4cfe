import Teravo.UI
import QtQuick
import Teravo.UI

// A QButton with a text label in the button's colour and font, unless given others.
QButton {
    id: button

    property string text
    property color textColor: button.fg
    property font textFont: button.font

    Text {
        textFormat: Text.PlainText
        anchors.verticalCenter: parent.verticalCenter
        text: button.text
        color: button.textColor
        font: button.textFont
    }
}
