// The stretch of a list that its page shows, as a plain function on a table of places, and the
// kit's page list in a scrolling scene: only the rows in sight are made, at their places.

#include "KitTest.h"
#include "Layout/ViewRange.h"

#include <QQmlProperty>
#include <QWheelEvent>

#include <functional>

#include <algorithm>

namespace {

// By objectName through the visual tree: a view's rows have no QObject parent.
QQuickItem *findItem(QQuickItem *from, const QString &name)
{
    if (from->objectName() == name)
        return from;
    for (QQuickItem *child : from->childItems()) {
        if (QQuickItem *found = findItem(child, name))
            return found;
    }
    return nullptr;
}

// The rows made and shown, by their index: a row's objectName is "row" and its index.
QList<QQuickItem *> shownRows(QQuickItem *from)
{
    QList<QQuickItem *> rows;
    std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
        if (item->objectName().startsWith(QLatin1String("row")) && item->isVisible())
            rows << item;
        for (QQuickItem *child : item->childItems())
            walk(child);
    };
    walk(from);
    std::sort(rows.begin(), rows.end(), [](QQuickItem *a, QQuickItem *b) {
        return a->objectName().mid(3).toInt() < b->objectName().mid(3).toInt();
    });
    return rows;
}

} // namespace

class TstViewRange : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void range_data()
    {
        QTest::addColumn<qreal>("itemTop");
        QTest::addColumn<qreal>("height");
        QTest::addColumn<qreal>("top");
        QTest::addColumn<qreal>("bottom");
        // A view from 0 to 500, a margin of 100.
        QTest::newRow("starts in the view, longer") << 200.0 << 2000.0 << 0.0 << 400.0;
        QTest::newRow("scrolled past its top") << -800.0 << 2000.0 << 700.0 << 1400.0;
        QTest::newRow("near its end") << -1800.0 << 2000.0 << 1700.0 << 2000.0;
        QTest::newRow("wholly in sight") << 50.0 << 300.0 << 0.0 << 300.0;
        QTest::newRow("below, within the margin") << 550.0 << 2000.0 << 0.0 << 50.0;
        QTest::newRow("far below: one point") << 2000.0 << 2000.0 << 0.0 << 1.0;
        QTest::newRow("far above: one point at its end") << -5000.0 << 2000.0 << 2000.0 << 2001.0;
        QTest::newRow("no height yet") << 100.0 << 0.0 << 0.0 << 1.0;
    }
    void range()
    {
        QFETCH(qreal, itemTop);
        QFETCH(qreal, height);
        QFETCH(qreal, top);
        QFETCH(qreal, bottom);
        const auto [t, b] = ViewRange::range(0, 500, itemTop, height, 100);
        QCOMPARE(t, top);
        QCOMPARE(b, bottom);
    }

    // 500 rows of 20 points below a 300-point header in a 400-point view: the rows made cover
    // what is shown and not much more, at the places a column would give them.
    void pageList()
    {
        KitTest::Warnings warnings;
        KitTest::Scene scene;
        QVERIFY(scene.load(R"(
            import Teravo.UI
            import QtQuick
            import Teravo.UI
            Flickable {
                objectName: "view"
                width: 300; height: 400
                contentHeight: column.height
                Column {
                    id: column
                    width: parent.width
                    Rectangle { width: parent.width; height: 300; color: "gray" }
                    PageList {
                        objectName: "list"
                        width: parent.width
                        rowHeight: 20
                        margin: 100
                        model: 500
                        delegate: Rectangle {
                            required property int index
                            objectName: "row" + index
                            width: ListView.view.width
                            height: 20
                            color: index % 2 ? "white" : "black"
                        }
                    }
                }
            }
        )", QSize(300, 400)));
        QQuickItem *view = scene.root;
        QQuickItem *list = findItem(scene.root, QStringLiteral("list"));
        QVERIFY(list);
        QTRY_COMPARE(list->height(), 500 * 20.0);
        const auto made = [&] {
            QList<int> rows;
            for (int i = 0; i < 500; ++i) {
                if (findItem(scene.root, QStringLiteral("row%1").arg(i)))
                    rows << i;
            }
            return rows;
        };
        // 100 points of rows in sight and 100 of margin: ten rows, give or take an edge.
        QList<int> rows = made();
        QVERIFY2(!rows.isEmpty() && rows.first() == 0 && rows.size() <= 12, qPrintable(QString::number(rows.size())));
        for (int y : {3000, 9900}) {
            view->setProperty("contentY", y);
            QTRY_VERIFY(made().contains((y + 200 - 300) / 20));
            rows = made();
            QVERIFY2(rows.size() <= 32, qPrintable(QString::number(rows.size())));
            // The row at the view's middle sits where a column of rows would put it.
            const int middle = (y + 200 - 300) / 20;
            QQuickItem *row = findItem(scene.root, QStringLiteral("row%1").arg(middle));
            QCOMPARE(row->mapToItem(view, QPointF()).y(), 300.0 + middle * 20 - y);
        }
        QCOMPARE(made().last(), 499);
        QCOMPARE(warnings.all(), QStringList());
    }

    // Hundreds of rows of two heights, each made at one height and laid out at its own in the
    // next polish (a row of cells, as the agreements list has), in a page of layouts scrolled
    // with the mouse wheel: the page and the list settle after each notch, and the rows in
    // sight follow one another without gaps, down to the last one at the list's end.
    void pageListScrollsRowsLaidOutLater()
    {
        KitTest::Warnings warnings;
        KitTest::Scene scene;
        QVERIFY(scene.load(R"(
            import Teravo.UI
            import QtQuick
            import QtQuick.Layouts
            import Teravo.UI
            Flickable {
                id: page
                objectName: "page"
                width: 1180; height: 760
                contentHeight: column.implicitHeight + 40
                boundsBehavior: Flickable.StopAtBounds
                ColumnLayout {
                    id: column
                    width: page.width
                    spacing: 14
                    Rectangle { Layout.fillWidth: true; implicitHeight: 200; color: "gray" }
                    PageList {
                        objectName: "list"
                        Layout.fillWidth: true
                        rowHeight: 70
                        model: 400
                        delegate: Item {
                            required property int index
                            objectName: "row" + index
                            width: ListView.view.width
                            implicitHeight: cells.implicitHeight + 24
                            height: implicitHeight
                            Cols {
                                id: cells
                                y: 12
                                width: parent.width
                                spec: "1*,2*"
                                Text { text: "row " + index; wrapMode: Text.Wrap }
                                Text {
                                    wrapMode: Text.Wrap
                                    text: index % 3 ? "one line" : "a longer text that wraps in its narrow column once, twice, and again"
                                }
                            }
                        }
                    }
                    Rectangle { Layout.fillWidth: true; implicitHeight: 300; color: "green" }
                }
            }
        )", QSize(1180, 760)));
        QQuickItem *page = scene.root;
        QQuickItem *list = findItem(page, QStringLiteral("list"));
        QVERIFY(list);
        QTRY_VERIFY(!shownRows(list).isEmpty());
        // Rows in sight follow one another, and the list shows what the page shows of it.
        const auto contiguous = [&] {
            const QList<QQuickItem *> rows = shownRows(list);
            if (rows.isEmpty())
                return QStringLiteral("no rows");
            for (qsizetype i = 1; i < rows.size(); ++i) {
                const qreal end = rows[i - 1]->mapToItem(list, QPointF(0, rows[i - 1]->height())).y();
                const qreal top = rows[i]->mapToItem(list, QPointF()).y();
                if (rows[i]->objectName().mid(3).toInt() != rows[i - 1]->objectName().mid(3).toInt() + 1
                    || std::abs(end - top) > 0.5)
                    return QStringLiteral("%1 ends at %2, %3 begins at %4")
                        .arg(rows[i - 1]->objectName()).arg(end).arg(rows[i]->objectName()).arg(top);
            }
            const qreal shownTop = std::max<qreal>(0, page->mapToItem(list, QPointF()).y());
            const qreal shownEnd = std::min(list->height(), page->mapToItem(list, QPointF(0, page->height())).y());
            const qreal first = rows.first()->mapToItem(list, QPointF()).y();
            const qreal last = rows.last()->mapToItem(list, QPointF(0, rows.last()->height())).y();
            if (shownEnd > shownTop && (first > shownTop + 0.5 || last < shownEnd - 0.5))
                return QStringLiteral("rows %1..%2 cover %3..%4 of %5..%6")
                    .arg(rows.first()->objectName(), rows.last()->objectName()).arg(first).arg(last).arg(shownTop).arg(shownEnd);
            return QString();
        };
        ulong time = 1000;
        for (int notch = 0; notch < 12; ++notch) {
            const qreal before = page->property("contentY").toReal();
            const QPointF at(590, 400);
            QWheelEvent wheel(at, scene.window->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            wheel.setTimestamp(time += 100);
            QCoreApplication::sendEvent(scene.window.get(), &wheel);
            QTRY_VERIFY(page->property("contentY").toReal() > before && !page->property("moving").toBool());
            QTRY_COMPARE(contiguous(), QString());
        }
        QVERIFY(page->property("contentY").toReal() > 300);
        QVERIFY2(shownRows(list).size() < 40, qPrintable(QString::number(shownRows(list).size())));
        // The page's end: the last row ends where the list does.
        page->setProperty("contentY", page->property("contentHeight").toReal() - page->height());
        QTRY_VERIFY(findItem(list, QStringLiteral("row399")));
        QTRY_COMPARE(contiguous(), QString());
        // Found afresh at every try: a row out of sight again is destroyed.
        const auto lastEnd = [&] {
            QQuickItem *last = findItem(list, QStringLiteral("row399"));
            return last ? last->mapToItem(list, QPointF(0, last->height())).y() : -1.0;
        };
        QTRY_COMPARE(lastEnd(), list->height());
        // And back to its start.
        page->setProperty("contentY", 0);
        QTRY_VERIFY(findItem(list, QStringLiteral("row0")));
        QTRY_COMPARE(contiguous(), QString());
        QCOMPARE(findItem(list, QStringLiteral("row0"))->mapToItem(list, QPointF()).y(), 0.0);
        QCOMPARE(warnings.all(), QStringList());
    }
};

QTEST_MAIN(TstViewRange)
#include "tst_viewrange.moc"
