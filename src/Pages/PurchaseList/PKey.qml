import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.Pages
import Teravo.UI

// A shortcut hint of the purchase pages: the kit's key cap ("Ctrl S", "F2", "Enter").
KeyCap { }
