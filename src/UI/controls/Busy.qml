import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.UI

// The small spinner shown while something loads, centred in the width offered.
Item {
    implicitWidth: 20
    implicitHeight: spinner.height + 60
    Layout.fillWidth: true

    Spinner {
        id: spinner
        anchors.centerIn: parent
    }
}
