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
    // Each tile's share follows what it needs whole: a long title takes room a short one leaves,
    // and no figure gets less than it needs at 70%.
    spec: [[t1, 10], [t2, 10], [t3, 10], [t4, 0]].map(([t, gap]) => Math.max(1, t.natural + gap) + "*>" + (t.least + gap)).join(",")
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
