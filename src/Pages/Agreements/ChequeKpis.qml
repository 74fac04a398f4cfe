import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.UI

// The four figures over the distribution: customers, expected instalments, the cheque as typed
// and the difference between the two.
Cols {
    id: root
    property var m
    readonly property var k: m.kpis

    objectName: "chqKpis"
    // Each tile's share follows what it needs whole (its title on one line, its figure at full
    // size): a long title takes room a short one leaves. Where the strip is narrower than all of
    // that, room goes first to every figure at 70%, then to every title on its line, then to the
    // figures' full size; each step shares what there is in proportion to what each tile lacks.
    spec: {
        const tiles = [[t1, 10], [t2, 10], [t3, 10], [t4, 0]]
        const whole = tiles.map(([t, gap]) => t.natural + gap)
        const figures = tiles.map(([t, gap]) => Math.min(t.least, t.natural) + gap)
        const titles = tiles.map(([t, gap], i) => Math.max(figures[i], Math.min(t.titleNeed + 21 + 32 + gap, whole[i])))
        const sum = (list) => list.reduce((a, b) => a + b, 0)
        const between = (from, to) => {
            const spare = sum(to) - sum(from)
            const k = spare <= 0 ? 1 : Math.min(1, Math.max(0, (width - sum(from)) / spare))
            return from.map((w, i) => w + (to[i] - w) * k)
        }
        const widths = width >= sum(whole) ? whole : width >= sum(titles) ? between(titles, whole) : between(figures, titles)
        return widths.map(w => Math.max(1, w) + "*").join(",")
    }

    alignment: Qt.AlignTop

    // Every tile is as tall as the tallest.
    readonly property real tallest: Math.max(t1.contentHeight, t2.contentHeight, t3.contentHeight, t4.contentHeight)

    Item {
        implicitHeight: root.tallest
        ChequeKpi {
            id: t1
            objectName: "kpiCustomers"
            anchors { left: parent.left; right: parent.right; rightMargin: 10 }
            height: root.tallest
            icon: "users"
            title: "عملاء الاتفاقية في المدة"
            value: root.k.customers
            sub: root.m.periodText
        }
    }
    Item {
        implicitHeight: root.tallest
        ChequeKpi {
            id: t2
            objectName: "kpiExpected"
            anchors { left: parent.left; right: parent.right; rightMargin: 10 }
            height: root.tallest
            icon: "calendar-check"
            title: "الأقساط المتوقعة"
            value: root.k.expected
            sub: root.k.installments
        }
    }
    Item {
        implicitHeight: root.tallest
        ChequeKpi {
            id: t3
            objectName: "kpiAmount"
            anchors { left: parent.left; right: parent.right; rightMargin: 10 }
            height: root.tallest
            icon: "receipt"
            title: "مبلغ الشيك"
            value: root.k.amount
            sub: root.k.chequeNo
        }
    }
    Item {
        implicitHeight: root.tallest
        ChequeKpi {
            id: t4
            objectName: "kpiDifference"
            anchors { left: parent.left; right: parent.right }
            height: root.tallest
            difference: true
            negative: root.k.negative
            icon: root.k.negative ? "triangle-alert" : "circle-plus"
            title: "الفرق"
            value: root.k.difference
            sub: root.k.differenceNote
        }
    }
}
