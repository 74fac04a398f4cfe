import Teravo.UI
import QtQuick
import QtMultimedia
import Teravo.UI

// A player's picture, fitted inside at its own aspect ratio, without controls of its own. The
// player (a MediaPlayer or a C++ QMediaPlayer) is handed over once and never set again when it
// is the same one; a surface that goes lets go of the player it drew.
VideoOutput {
    id: root

    property var player: null
    property var drawn: null

    fillMode: VideoOutput.PreserveAspectFit

    function attach() {
        if (root.drawn === root.player)
            return
        if (root.drawn && root.drawn.videoOutput === root)
            root.drawn.videoOutput = null
        root.drawn = root.player
        if (root.player)
            root.player.videoOutput = root
    }

    onPlayerChanged: attach()
    Component.onCompleted: attach()
    Component.onDestruction: {
        if (root.drawn && root.drawn.videoOutput === root)
            root.drawn.videoOutput = null
    }
}
