// The stretch of a list that its page shows, as a plain function on a table of places, and the
// kit's page list in a scrolling scene: only the rows in sight are made, at their places.

#include "KitTest.h"
#include "Layout/ViewRange.h"

#include <QQmlProperty>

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
};

QTEST_MAIN(TstViewRange)
#include "tst_viewrange.moc"
