// What appears or comes again while the user works, on every page of the menu at the window's
// smallest size (1180 × 760) against the sample server. A list whose rows are made again from
// a reply (here: the same records in another order) keeps the keyboard on the row of the record
// it was on, at the same control. An error or success strip put up while the user stands at the
// page's foot comes into view.

#include "InSight.h"
#include "ShellScene.h"

#include <QJSValue>
#include <QQuickItem>
#include <QQuickStyle>

#include <functional>

Q_IMPORT_QML_PLUGIN(Teravo_ViewsPlugin)
Q_IMPORT_QML_PLUGIN(Teravo_PagesPlugin)

namespace {

struct Walk : Screen
{
    Walk() { size = QSize(1180, 760); }

    QStringList menuKeys() const
    {
        QStringList keys;
        for (const NavGroup &g : shell()->groups()) {
            for (const NavItem &i : g.items)
                keys << i.key;
        }
        return keys;
    }
    bool open(const QString &key)
    {
        QQuickItem *entry = item(QStringLiteral("nav_") + key);
        if (!entry)
            return false;
        QMetaObject::invokeMethod(item(QStringLiteral("menu")), "reveal", Q_ARG(QVariant, QVariant::fromValue(entry)));
        if (!KitTest::still(entry))
            return false;
        click(entry);
        return QTest::qWaitFor([&] { return shell()->activeKey() == key; }, 5000) && pageSettled(QString(), 10000);
    }
};

bool within(const QQuickItem *item, const QQuickItem *outer)
{
    for (; item; item = item->parentItem()) {
        if (item == outer)
            return true;
    }
    return false;
}

// The Tab stops of a row that the keyboard can reach now, in the chain's order.
QList<QQuickItem *> stopsIn(QQuickItem *row)
{
    QList<QQuickItem *> out;
    const std::function<void(QQuickItem *)> walk = [&](QQuickItem *i) {
        if (!i->isVisible() || !i->isEnabled())
            return;
        if (i->activeFocusOnTab())
            out << i;
        for (QQuickItem *c : i->childItems())
            walk(c);
    };
    walk(row);
    return out;
}

// A list of rows made from a list value (a model's rows given to a ListView or a Repeater).
struct RowList
{
    QPointer<QQuickItem> view;
    QVariantList rows;
    // The delegate made for row `n`, if any.
    QQuickItem *row(int n) const
    {
        if (!view)
            return nullptr;
        if (view->inherits("QQuickRepeater")) {
            QQuickItem *made = nullptr;
            QMetaObject::invokeMethod(view, "itemAt", Q_RETURN_ARG(QQuickItem *, made), Q_ARG(int, n));
            return made;
        }
        auto *content = view->property("contentItem").value<QQuickItem *>();
        for (QQuickItem *c : content ? content->childItems() : QList<QQuickItem *>()) {
            if (c->isVisible() && c->property("index").isValid() && c->property("index").toInt() == n)
                return c;
        }
        return nullptr;
    }
    QString name() const
    {
        QStringList path;
        for (QQuickItem *i = view; i && path.size() < 4; i = i->parentItem()) {
            if (!i->objectName().isEmpty())
                path.prepend(i->objectName());
        }
        return path.isEmpty() ? QString::fromLatin1(view->metaObject()->className()) : path.join(QLatin1Char('/'));
    }
};

// Every shown list under `from` whose model is a list value of two records or more, and whose
// first row holds a control of the Tab chain.
QList<RowList> rowLists(QQuickItem *from)
{
    QList<RowList> out;
    const std::function<void(QQuickItem *)> walk = [&](QQuickItem *i) {
        if (!i->isVisible())
            return;
        if (i->inherits("QQuickRepeater") || i->inherits("QQuickListView")) {
            const QVariant model = i->property("model");
            QVariantList rows = model.toList();
            if (model.metaType() == QMetaType::fromType<QJSValue>())
                rows = model.value<QJSValue>().toVariant().toList();
            bool records = rows.size() >= 2;
            for (const QVariant &r : std::as_const(rows))
                records = records && r.metaType() == QMetaType::fromType<QVariantMap>();
            RowList list{i, rows};
            if (records && list.row(0) && !stopsIn(list.row(0)).isEmpty())
                out << list;
        }
        for (QQuickItem *c : i->childItems())
            walk(c);
    };
    walk(from);
    return out;
}

// The row of `list` that holds the window's keyboard, and which of its stops holds it.
QQuickItem *holdingRow(const RowList &list, QQuickWindow *window, int *stop)
{
    for (int n = 0; n < list.rows.size(); ++n) {
        QQuickItem *row = list.row(n);
        if (row && within(window->activeFocusItem(), row)) {
            *stop = int(stopsIn(row).indexOf(window->activeFocusItem()));
            return row;
        }
    }
    return nullptr;
}

} // namespace

class TestInView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QQuickStyle::setStyle(QStringLiteral("Basic")); }
    void rowsKeepTheirRecord();
    void messagesComeIntoView();
};

// On every page, each list of records whose rows hold a control: the keyboard on the first
// row's first control, the rows come again with the last record moved to the top. The
// keyboard is then on the same control of the row that shows what the first row showed.
void TestInView::rowsKeepTheirRecord()
{
    KitTest::Warnings w;
    Walk s;
    QVERIFY(s.start(QStringLiteral("admin"), QStringLiteral("admin123")));
    QVERIFY(s.pageSettled(QString(), 10000));
    QStringList faults;
    int checked = 0;
    for (const QString &key : s.menuKeys()) {
        QVERIFY2(s.open(key), qPrintable(key));
        const QList<RowList> lists = rowLists(s.pageView());
        for (const RowList &list : lists) {
            QQuickItem *first = list.row(0);
            if (!first)
                continue;
            const QList<QQuickItem *> stops = stopsIn(first);
            const QString shows = drawnText(first);
            QPointer<QQuickItem> stop = stops.first();
            stop->forceActiveFocus(Qt::TabFocusReason);
            if (!QTest::qWaitFor([&] { return stop && stop->hasActiveFocus(); }, 2000))
                continue;
            QVariantList turned = list.rows;
            turned.prepend(turned.takeLast());
            list.view->setProperty("model", QVariant(turned));
            ++checked;
            const QString where = key + QLatin1Char(' ') + list.name();
            // Made again: the old row goes.
            if (!QTest::qWaitFor([&] { return !stop; }, 3000)) {
                faults << where + QStringLiteral(": its rows were not made again");
                continue;
            }
            int place = -1;
            QQuickItem *now = nullptr;
            const bool found = QTest::qWaitFor([&] {
                RowList again{list.view, turned};
                now = holdingRow(again, s.window(), &place);
                return now && drawnText(now) == shows && place == 0;
            }, 3000);
            if (!found) {
                faults << where + QStringLiteral(": the keyboard went to %1 (stop %2), not to the row of \"%3\"")
                                      .arg(now ? drawnText(now).left(80) : KitTest::focusedName(s.window()))
                                      .arg(place).arg(shows.left(80));
            }
        }
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    QVERIFY(checked >= 3);
    NO_WARNINGS(w);
}

// On every page, each error and success strip it holds: put up while every scrolling area
// around it stands at its far end, it comes whole into view.
void TestInView::messagesComeIntoView()
{
    KitTest::Warnings w;
    Walk s;
    QVERIFY(s.start(QStringLiteral("admin"), QStringLiteral("admin123")));
    QVERIFY(s.pageSettled(QString(), 10000));
    QStringList faults;
    int checked = 0;
    for (const QString &key : s.menuKeys()) {
        QVERIFY2(s.open(key), qPrintable(key));
        QList<QPointer<QQuickItem>> strips;
        const std::function<void(QQuickItem *)> walk = [&](QQuickItem *i) {
            const QString type = QString::fromLatin1(i->metaObject()->className());
            const bool kit = type.startsWith(QLatin1String("ErrorBanner_QMLTYPE")) || type.startsWith(QLatin1String("Toast_QMLTYPE"));
            const bool purchases = type.startsWith(QLatin1String("PBanners_QMLTYPE"));
            if ((kit || purchases) && !i->isVisible() && i->parentItem() && i->parentItem()->isVisible())
                strips << i;
            if (i->isVisible())
                for (QQuickItem *c : i->childItems())
                    walk(c);
        };
        walk(s.pageView());
        for (const QPointer<QQuickItem> &strip : std::as_const(strips)) {
            if (!strip)
                continue;
            // The user stands at the foot of every area around the strip.
            for (QQuickItem *p = strip->parentItem(); p; p = p->parentItem()) {
                if (p->inherits("QQuickFlickable") && p->property("interactive").toBool())
                    p->setProperty("contentY", std::max<qreal>(0, p->property("contentHeight").toReal() - p->height()));
            }
            QVERIFY(KitTest::still(s.pageView()));
            // The purchase pages' strips take their message as `error`.
            const char *message = strip->property("error").isValid() ? "error" : "text";
            strip->setProperty(message, QStringLiteral("تعذّر الحفظ: الخادم لا يجيب الآن."));
            ++checked;
            const QString where = key + QLatin1Char(' ') + (strip->objectName().isEmpty() ? QString::fromLatin1(strip->metaObject()->className()) : strip->objectName());
            if (!strip->isVisible())
                continue;   // inside a part that is not shown
            const bool seen = QTest::qWaitFor([&] { return strip && InSight::cutOff(strip).isEmpty(); }, 2000);
            if (!seen && strip)
                faults << where + QStringLiteral(": ") + InSight::cutOff(strip);
            if (strip)
                strip->setProperty(message, QString());
        }
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    QVERIFY(checked >= 10);
    NO_WARNINGS(w);
}

QTEST_MAIN(TestInView)
#include "tst_inview.moc"
