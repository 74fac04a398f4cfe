import Teravo.UI
import QtQuick
import QtMultimedia
import Teravo.UI

// One clip of the case file's players: its picture filling the tile, cropped rather than
// boxed, without controls. The model owns the player; the surface only draws it.
PlayerSurface {
    fillMode: VideoOutput.PreserveAspectCrop
}
