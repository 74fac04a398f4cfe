import Teravo.UI
import QtQuick
import Teravo.UI

// A kit button that shows one text in its own colour and font.
QButton {
    id: root

    property string text

    Text { textFormat: Text.PlainText; text: root.text; color: root.fg; font: root.font }
}
