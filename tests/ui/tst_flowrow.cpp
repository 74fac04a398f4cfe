// The wrapping row: its two passes as plain functions on a table of sizes, and the item in a
// live scene in both layout directions.

#include "KitTest.h"
#include "Layout/FlowRow.h"

#include <QQmlProperty>

#include <limits>
#include <optional>

using KitTest::Scene;
using KitTest::Warnings;
using Sizes = QList<QSizeF>;
using Points = QList<QPointF>;

namespace {

constexpr qreal none = -1; // in the tables: no proposed width
const qreal inf = std::numeric_limits<qreal>::infinity();

Sizes same(int n, QSizeF s)
{
    return Sizes(n, s);
}

} // namespace

class TstFlowRow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void measure_data()
    {
        QTest::addColumn<qreal>("width");
        QTest::addColumn<Sizes>("sizes");
        QTest::addColumn<qreal>("spacing");
        QTest::addColumn<qreal>("lineSpacing");
        QTest::addColumn<QSizeF>("expected");
        const Sizes three = same(3, {40, 20});
        QTest::newRow("no children, no width") << none << Sizes{} << 10.0 << 4.0 << QSizeF(0, 0);
        QTest::newRow("no children, a width") << 200.0 << Sizes{} << 10.0 << 4.0 << QSizeF(200, 0);
        QTest::newRow("no width: one line") << none << Sizes{{40, 20}, {30, 35}, {50, 10}} << 10.0 << 4.0
                                            << QSizeF(140, 35);
        QTest::newRow("ends exactly on the limit") << 140.0 << three << 10.0 << 4.0 << QSizeF(140, 20);
        QTest::newRow("passes the limit by one") << 139.0 << three << 10.0 << 4.0 << QSizeF(139, 44);
        QTest::newRow("width 0: a line each") << 0.0 << three << 10.0 << 4.0 << QSizeF(0, 68);
        QTest::newRow("infinite width kept") << inf << three << 10.0 << 4.0 << QSizeF(inf, 20);
        QTest::newRow("lines 20 and 30") << 100.0 << Sizes{{60, 20}, {30, 10}, {70, 30}} << 10.0 << 4.0
                                         << QSizeF(100, 54);
        // Alone on its line it overflows; the next child starts a new line.
        QTest::newRow("wider than the limit") << 50.0 << Sizes{{80, 10}, {20, 15}} << 7.0 << 7.0
                                              << QSizeF(50, 32);
        QTest::newRow("zero-width child at 0 never breaks") << 0.0 << Sizes{{0, 5}, {0, 8}} << 0.0 << 4.0
                                                            << QSizeF(0, 8);
        // The gap after a child counts toward the next one's place, not the row's width.
        QTest::newRow("no trailing gap") << none << Sizes{{10, 5}} << 25.0 << 4.0 << QSizeF(10, 5);
    }

    void measure()
    {
        QFETCH(qreal, width);
        QFETCH(Sizes, sizes);
        QFETCH(qreal, spacing);
        QFETCH(qreal, lineSpacing);
        QFETCH(QSizeF, expected);
        const std::optional<qreal> w = width == none ? std::nullopt : std::optional<qreal>(width);
        const QSizeF got = FlowRow::sizeThatFits(w, sizes, spacing, lineSpacing);
        // By component: QSizeF's fuzzy comparison never matches an infinite width.
        QCOMPARE(got.width(), expected.width());
        QCOMPARE(got.height(), expected.height());
    }

    void place_data()
    {
        QTest::addColumn<QRectF>("bounds");
        QTest::addColumn<Sizes>("sizes");
        QTest::addColumn<Points>("expected");
        const Sizes three = same(3, {40, 20});
        QTest::newRow("nothing") << QRectF(0, 0, 100, 0) << Sizes{} << Points{};
        QTest::newRow("fits exactly") << QRectF(0, 0, 140, 20) << three << Points{{0, 0}, {50, 0}, {100, 0}};
        QTest::newRow("third breaks") << QRectF(0, 0, 139, 44) << three << Points{{0, 0}, {50, 0}, {0, 24}};
        // Breaks are measured against the rectangle's own edges, not the origin.
        QTest::newRow("offset rectangle") << QRectF(30, 12, 139, 44) << three
                                          << Points{{30, 12}, {80, 12}, {30, 36}};
        QTest::newRow("tops shared, tallest decides") << QRectF(0, 0, 100, 54)
                                                      << Sizes{{60, 20}, {30, 10}, {70, 30}, {10, 5}}
                                                      << Points{{0, 0}, {70, 0}, {0, 24}, {80, 24}};
        QTest::newRow("wide child alone") << QRectF(0, 0, 50, 0) << Sizes{{20, 10}, {80, 10}, {20, 15}}
                                          << Points{{0, 0}, {0, 14}, {0, 28}};
    }

    void place()
    {
        QFETCH(QRectF, bounds);
        QFETCH(Sizes, sizes);
        QFETCH(Points, expected);
        QCOMPARE(FlowRow::placeSubviews(bounds, sizes, 10, 4), expected);
    }

    // Centred in their lines (the camera chips beside the channel field): a short child sits on
    // the middle of its line's tallest, lines and breaks stay where they were.
    void placeCentred_data()
    {
        QTest::addColumn<QRectF>("bounds");
        QTest::addColumn<Sizes>("sizes");
        QTest::addColumn<Points>("expected");
        const Sizes fifty = same(3, {50, 20});
        QTest::newRow("166 holds three of 50 with 8 between") << QRectF(0, 0, 166, 20) << fifty
                                                              << Points{{0, 0}, {58, 0}, {116, 0}};
        QTest::newRow("165 sends the third down") << QRectF(0, 0, 165, 48) << fifty
                                                  << Points{{0, 0}, {58, 0}, {0, 28}};
        QTest::newRow("short beside tall") << QRectF(0, 0, 200, 34) << Sizes{{40, 34}, {30, 10}, {20, 20}}
                                           << Points{{0, 0}, {48, 12}, {86, 7}};
        QTest::newRow("each line its own middle") << QRectF(10, 5, 100, 58)
                                                  << Sizes{{60, 20}, {30, 10}, {70, 30}, {20, 6}}
                                                  << Points{{10, 5}, {78, 10}, {10, 33}, {88, 45}};
        QTest::newRow("wide child alone, at the edge") << QRectF(0, 0, 50, 34) << Sizes{{80, 10}, {20, 16}}
                                                       << Points{{0, 0}, {0, 18}};
    }

    void placeCentred()
    {
        QFETCH(QRectF, bounds);
        QFETCH(Sizes, sizes);
        QFETCH(Points, expected);
        QCOMPARE(FlowRow::placeSubviews(bounds, sizes, 8, 8, true), expected);
        // Measured with the same spacing, the lines are as tall as the placing makes them.
        const QSizeF measured = FlowRow::sizeThatFits(bounds.width(), sizes, 8, 8);
        if (!sizes.isEmpty() && bounds.height() > 0)
            QCOMPARE(measured.height(), bounds.height());
    }

    // Placed in the width it was measured for, the row breaks where it was measured.
    void passesAgree()
    {
        const Sizes sizes{{37, 12}, {81, 20}, {15, 9}, {64, 30}, {22, 11}, {90, 18}, {5, 5}};
        for (qreal w : {0.0, 40.0, 100.0, 133.0, 150.0, 230.0, 400.0}) {
            const QSizeF measured = FlowRow::sizeThatFits(w, sizes, 6, 3);
            const Points at = FlowRow::placeSubviews(QRectF(0, 0, w, measured.height()), sizes, 6, 3);
            qreal bottom = 0;
            for (qsizetype i = 0; i < sizes.size(); ++i)
                bottom = std::max(bottom, at[i].y() + sizes[i].height());
            QCOMPARE(bottom, measured.height());
        }
    }

    void scene_data()
    {
        QTest::addColumn<bool>("rtl");
        QTest::addColumn<qreal>("width");
        QTest::addColumn<QList<qreal>>("xs");
        QTest::addColumn<QList<qreal>>("ys");
        QTest::addColumn<qreal>("height");
        // Children 40 × 20, 40 × 30 and 40 × 20; spacing 10, line spacing 4.
        QTest::newRow("rtl one line") << true << 140.0 << QList<qreal>{100, 50, 0} << QList<qreal>{0, 0, 0} << 30.0;
        QTest::newRow("ltr one line") << false << 140.0 << QList<qreal>{0, 50, 100} << QList<qreal>{0, 0, 0} << 30.0;
        QTest::newRow("rtl two lines") << true << 139.0 << QList<qreal>{99, 49, 99} << QList<qreal>{0, 0, 34} << 54.0;
        QTest::newRow("ltr two lines") << false << 139.0 << QList<qreal>{0, 50, 0} << QList<qreal>{0, 0, 34} << 54.0;
    }

    // The first child sits at the leading edge; the row's height follows its width.
    void scene()
    {
        QFETCH(bool, rtl);
        QFETCH(qreal, width);
        QFETCH(QList<qreal>, xs);
        QFETCH(QList<qreal>, ys);
        QFETCH(qreal, height);
        Warnings warnings;
        Scene s;
        const QByteArray qml = QStringLiteral(R"(
import Teravo.UI
import QtQuick
import Teravo.UI
Item {
    width: 200; height: 100
    LayoutMirroring.enabled: %1
    LayoutMirroring.childrenInherit: true
    FlowRow {
        objectName: "row"
        width: %2
        spacing: 10; lineSpacing: 4
        Rectangle { objectName: "c0"; implicitWidth: 40; implicitHeight: 20; color: "red" }
        Rectangle { objectName: "c1"; implicitWidth: 40; implicitHeight: 30; color: "green" }
        Rectangle { visible: false; implicitWidth: 500; implicitHeight: 500 }
        Repeater { model: 1; Rectangle { objectName: "c2"; implicitWidth: 40; implicitHeight: 20; color: "blue" } }
    }
})").arg(rtl ? u"true"_qs : u"false"_qs).arg(width).toUtf8();
        QVERIFY(s.load(qml, QSize(200, 100)));
        auto *row = s.root->findChild<FlowRow *>(u"row"_qs);
        QVERIFY(row);
        QTRY_COMPARE(row->implicitHeight(), height);
        QCOMPARE(row->height(), height);
        QCOMPARE(row->implicitWidth(), 140.0); // unsized it would take one line
        const QList<QQuickItem *> kids = row->childItems();
        for (int i = 0; i < 3; ++i) {
            QQuickItem *c = nullptr;
            for (QQuickItem *k : kids)
                if (k->objectName() == u"c"_qs + QString::number(i))
                    c = k;
            QVERIFY(c);
            QCOMPARE(c->position(), QPointF(xs[i], ys[i]));
            QCOMPARE(c->size(), QSizeF(40, i == 1 ? 30 : 20));
        }
        QVERIFY(s.grab().save(KitTest::shot(u"flowrow-"_qs + QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-'))));

        // A wider row unwraps; mirroring switched at run time moves the first child across.
        row->setWidth(200);
        QTRY_COMPARE(row->height(), 30.0);
        QQmlProperty(s.root, u"LayoutMirroring.enabled"_qs, qmlContext(s.root)).write(!rtl);
        QTRY_COMPARE(kids.first()->x(), rtl ? 0.0 : 160.0);
        QVERIFY2(warnings.all().isEmpty(), qPrintable(warnings.all().join(u'\n')));
    }

    // A child wider than the row is as wide as the row, on a line of its own; the others keep
    // their size, and the row its one-line width as its ideal.
    void widerChildTakesTheRow()
    {
        Warnings warnings;
        Scene s;
        QVERIFY(s.load(R"(
import Teravo.UI
import QtQuick
import Teravo.UI
Item {
    width: 300; height: 100
    FlowRow {
        objectName: "row"
        width: 120
        spacing: 10; lineSpacing: 4
        Rectangle { objectName: "small"; implicitWidth: 40; implicitHeight: 20 }
        Rectangle { objectName: "wide"; implicitWidth: 500; implicitHeight: 20 }
    }
})", QSize(300, 100)));
        auto *row = s.root->findChild<FlowRow *>(u"row"_qs);
        QVERIFY(row);
        QTRY_COMPARE(row->height(), 44.0);
        QQuickItem *wide = KitTest::findItem(row, u"wide"_qs);
        QQuickItem *small = KitTest::findItem(row, u"small"_qs);
        QVERIFY(wide && small);
        QCOMPARE(wide->size(), QSizeF(120, 20));
        QCOMPARE(wide->position(), QPointF(0, 24));
        QCOMPARE(small->size(), QSizeF(40, 20));
        QCOMPARE(row->implicitWidth(), 550.0);
        QVERIFY2(warnings.all().isEmpty(), qPrintable(warnings.all().join(u'\n')));
    }

    // Without a width of its own the row is one line wide, as tall as its tallest child.
    void unsized()
    {
        Warnings warnings;
        Scene s;
        QVERIFY(s.load(R"(
import Teravo.UI
import QtQuick
import Teravo.UI
Item {
    width: 300; height: 60
    FlowRow {
        objectName: "row"
        spacing: 7; lineSpacing: 7
        Rectangle { implicitWidth: 40; implicitHeight: 20 }
        Rectangle { implicitWidth: 60; implicitHeight: 25 }
    }
})", QSize(300, 60)));
        auto *row = s.root->findChild<FlowRow *>(u"row"_qs);
        QVERIFY(row);
        QTRY_COMPARE(row->width(), 107.0);
        QCOMPARE(row->height(), 25.0);
        // With the trailing spacing it keeps the gap after its last child too.
        row->setProperty("trailingSpacing", true);
        QTRY_COMPARE(row->width(), 114.0);
        QCOMPARE(row->height(), 25.0);
        QVERIFY2(warnings.all().isEmpty(), qPrintable(warnings.all().join(u'\n')));
    }
};

QTEST_MAIN(TstFlowRow)
#include "tst_flowrow.moc"
