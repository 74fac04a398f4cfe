import Teravo.UI
import QtQuick
import Teravo.UI

// The page's and the form card's red error line: the kit's, without its icon.
ErrorBanner {
    inline: true
    icon: ""
}
