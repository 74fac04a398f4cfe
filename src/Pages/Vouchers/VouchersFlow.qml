import Teravo.UI
import QtQuick
import Teravo.UI

// The new-voucher card's wrapping row of fields: the kit's row, whose unsized width keeps the
// spacing after the last field too.
FlowRow {
    trailingSpacing: true
}
