// What appears or comes again while the user works, on every page of the menu at the window's
// smallest size (1180 × 760) against the sample server. A list whose rows are made again from
// a reply (here: the same records in another order) keeps the keyboard on the row of the record
// it was on, at the same control. An error or success strip put up while the user stands at the
// page's foot comes into view.

#include "DropDowns.h"
#include "InSight.h"
#include "ShellScene.h"

#include "ChequeModel.h"
#include "CustomerFileModel.h"
#include "PurchaseDetailModel.h"
#include "PurchaseDraft.h"
#include "PurchaseInvoiceModel.h"
#include "PurchaseReturnModel.h"
#include "PurchasesModel.h"
#include "SupplierPageModel.h"

#include <QJSValue>
#include <QSortFilterProxyModel>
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
    QQuickItem *shownInPage(const QString &name) const
    {
        QQuickItem *i = pageView() ? findItem(pageView(), name) : nullptr;
        return i && i->isVisible() ? i : nullptr;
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
        return QTest::qWaitFor([&] { return shell()->activeKey() == key; }, 5000) && pageSettled();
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

// An item model's rows in another order: the last row first, then the others as they were.
class Turned : public QSortFilterProxyModel
{
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

protected:
    bool lessThan(const QModelIndex &a, const QModelIndex &b) const override
    {
        const auto place = [this](const QModelIndex &i) { return i.row() == sourceModel()->rowCount() - 1 ? -1 : i.row(); };
        return place(a) < place(b);
    }
};

// A list of rows made from a list value or an item model (a model's rows given to a ListView or
// a Repeater).
struct RowList
{
    QPointer<QQuickItem> view;
    QVariantList rows;
    QPointer<QAbstractItemModel> items;
    int count() const { return items ? items->rowCount() : int(rows.size()); }
    // The same records made again, the last one moved to the top.
    void turn()
    {
        if (items) {
            auto *turned = new Turned(view);
            turned->setSourceModel(items);
            turned->sort(0);
            view->setProperty("model", QVariant::fromValue<QObject *>(turned));
            items = turned;
            return;
        }
        rows.prepend(rows.takeLast());
        view->setProperty("model", QVariant(rows));
    }
    // The delegate made for row `n`, if any.
    QQuickItem *row(int n) const
    {
        if (!view)
            return nullptr;
        QQuickItem *made = nullptr;
        if (view->inherits("QQuickRepeater")) {
            QMetaObject::invokeMethod(view, "itemAt", Q_RETURN_ARG(QQuickItem *, made), Q_ARG(int, n));
            return made;
        }
        if (QMetaObject::invokeMethod(view, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, made), Q_ARG(int, n)) && made)
            return made->isVisible() ? made : nullptr;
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
            auto *items = qobject_cast<QAbstractItemModel *>(model.value<QObject *>());
            if (items)
                records = items->rowCount() >= 2;
            RowList list{i, items ? QVariantList() : rows, items};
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
    for (int n = 0; n < list.count(); ++n) {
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
    void listsOpenInView();
};

// On every page, each list of records whose rows hold a control: the keyboard on the first
// row's first control, the rows come again with the last record moved to the top. The
// keyboard is then on the same control of the row that shows what the first row showed.
void TestInView::rowsKeepTheirRecord()
{
    KitTest::Warnings w;
    Walk s;
    QVERIFY(s.start(QStringLiteral("admin"), QStringLiteral("admin123")));
    QVERIFY(s.pageSettled());
    QStringList faults;
    int checked = 0;
    const auto check = [&](const QString &where) {
        const QList<RowList> lists = rowLists(s.pageView());
        for (const RowList &each : lists) {
            RowList list = each;
            QQuickItem *first = list.row(0);
            if (!first)
                continue;
            const QList<QQuickItem *> stops = stopsIn(first);
            const QString shows = drawnText(first);
            QPointer<QQuickItem> stop = stops.first();
            stop->forceActiveFocus(Qt::TabFocusReason);
            if (!QTest::qWaitFor([&] { return stop && stop->hasActiveFocus(); }, 2000))
                continue;
            list.turn();
            ++checked;
            const QString at = where + QLatin1Char(' ') + list.name();
            // Made again: the old row goes.
            if (!QTest::qWaitFor([&] { return !stop; }, 3000)) {
                faults << at + QStringLiteral(": its rows were not made again");
                continue;
            }
            int place = -1;
            QQuickItem *now = nullptr;
            const bool found = QTest::qWaitFor([&] {
                now = holdingRow(list, s.window(), &place);
                return now && drawnText(now) == shows && place == 0;
            }, 3000);
            if (!found) {

                faults << at + QStringLiteral(": the keyboard went to %1 (stop %2), not to the row of \"%3\"")
                                   .arg(now ? drawnText(now).left(80) : KitTest::focusedName(s.window()))
                                   .arg(place).arg(shows.left(80));
            }
        }
    };
    for (const QString &key : s.menuKeys()) {
        QVERIFY2(s.open(key), qPrintable(key));
        check(key);
    }
    // The customer's file on each tab, for a customer with records on every one.
    s.shell()->push(PageModel::make<CustomerFileModel>(s.shell(), QStringLiteral("c1a7e0d2-1b3c-4d5e-8f90-0a1b2c3d4e02"), std::nullopt));
    CustomerFileModel *file = nullptr;
    QVERIFY(QTest::qWaitFor([&] {
        file = dynamic_cast<CustomerFileModel *>(s.shell()->page().get());
        return file && file->file() && !file->isBusy();
    }, 8000));
    for (const FileTab &tab : file->accountTabs() + file->followUpTabs()) {
        file->setTab(tab.key);
        QTRY_VERIFY(s.item(QStringLiteral("tabContent"))->property("status").toInt() == 1); // Loader.Ready
        QVERIFY(s.pageSettled());
        check(QStringLiteral("file-") + tab.key);
    }
    // The purchase pages: a new invoice with three lines, a return with its lines, a received
    // invoice's details and a supplier's file.
    s.shell()->push(PageModel::make<PurchaseInvoiceModel>(s.shell(), std::nullopt, true, std::nullopt));
    QVERIFY(s.pageSettled());
    auto *editor = dynamic_cast<PurchaseInvoiceModel *>(s.shell()->page().get());
    QVERIFY(editor);
    for (const char *query : {"TV-55", "ثلاجة", "غسالة"}) {
        const int before = editor->current()->lineCount();
        editor->setItemQuery(QString::fromUtf8(query));
        QTRY_VERIFY(!editor->itemHits().isEmpty() && !editor->isBusy());
        editor->addHitAt(0);
        QTRY_VERIFY(editor->current()->lineCount() > before);
    }
    QVERIFY(s.pageSettled());
    check(QStringLiteral("purchase editor"));
    s.shell()->push(PageModel::make<PurchaseReturnModel>(s.shell(), std::nullopt, QStringLiteral("9f000000-0000-4000-8000-000000000002"), std::nullopt));
    QVERIFY(s.pageSettled());
    check(QStringLiteral("purchase return"));
    s.shell()->navigate(QStringLiteral("purch"));
    QVERIFY(s.pageSettled());
    auto *purchases = dynamic_cast<PurchasesModel *>(s.shell()->page().get());
    QVERIFY(purchases);
    QTRY_VERIFY(purchases->rowsLoaded() && !purchases->rows().isEmpty());
    s.shell()->push(PageModel::make<PurchaseDetailModel>(s.shell(), purchases->rows().first().id()));
    QVERIFY(QTest::qWaitFor([&] {
        auto *d = dynamic_cast<PurchaseDetailModel *>(s.shell()->page().get());
        return d && d->loaded() && !d->isBusy();
    }, 8000));
    QVERIFY(s.pageSettled());
    check(QStringLiteral("purchase details"));
    s.shell()->navigate(QStringLiteral("purch"));
    QVERIFY(s.pageSettled());
    purchases = dynamic_cast<PurchasesModel *>(s.shell()->page().get());
    QVERIFY(purchases);
    purchases->openSupplier(QStringLiteral("5b000000-0000-4000-8000-000000000001"));
    QVERIFY(QTest::qWaitFor([&] {
        auto *f = dynamic_cast<SupplierPageModel *>(s.shell()->page().get());
        return f && f->hasFile() && !f->isBusy() && !f->boxes().isEmpty();
    }, 8000));
    QVERIFY(s.pageSettled());
    check(QStringLiteral("supplier file"));
    // Straight to stderr: a long list is cut in the failure's message.
    for (const QString &f : std::as_const(faults))
        fprintf(stderr, "%s\n", qPrintable(f));
    QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("%1 of %2 lists let the keyboard leave its record").arg(faults.size()).arg(checked)));
    QVERIFY(checked >= 6);
    NO_WARNINGS(w);
}

// On every page, each error and success strip it holds: put up while every scrolling area
// around it stands at its far end, it comes whole into view.
void TestInView::messagesComeIntoView()
{
    KitTest::Warnings w;
    Walk s;
    QVERIFY(s.start(QStringLiteral("admin"), QStringLiteral("admin123")));
    QVERIFY(s.pageSettled());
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
            // The message is the outcome of something the user pressed (a save): a message the
            // page opens with leaves it where it stands.
            QTest::keyClick(s.window(), Qt::Key_Shift);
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

// Moves every scrolling area around `item` so that the item stands as low in the window as the
// areas let it, `gap` above the window's foot.
static void lowerToFoot(QQuickItem *item, qreal gap)
{
    for (QQuickItem *p = item->parentItem(); p; p = p->parentItem()) {
        if (!p->inherits("QQuickFlickable") || !p->property("interactive").toBool())
            continue;
        const qreal bottom = KitTest::sceneRect(item).bottom();
        const qreal want = item->window()->height() - gap;
        const qreal most = std::max<qreal>(0, p->property("contentHeight").toReal() - p->height());
        const qreal y = p->property("contentY").toReal();
        p->setProperty("contentY", std::clamp<qreal>(y - (want - bottom), 0, most));
    }
}

// On every page and sheet, each drop-down list and calendar opened by keyboard, and each list of
// suggestions as it answers typing, with the control as near the window's foot as the page
// scrolls: the list stands whole inside the window.
void TestInView::listsOpenInView()
{
    KitTest::Warnings w;
    Walk s;
    QVERIFY(s.start(QStringLiteral("admin"), QStringLiteral("admin123")));
    QVERIFY(s.pageSettled());
    QStringList faults;
    int checked = 0;
    const auto dropDowns = [&](const QString &where) {
        const QList<DropDowns::DropDown> found = DropDowns::in(s.pageView());
        for (const DropDowns::DropDown &d : found) {
            if (!d.control || !d.control->isVisible())
                continue;
            lowerToFoot(d.control, 24);
            if (!KitTest::still(d.control) || !s.inView(d.control))
                continue;
            const QString name = where + QLatin1Char(' ') + d.name();
            QPointer<QQuickItem> list = DropDowns::openByKeys(s.window(), d);
            if (!list) {
                faults << name + QStringLiteral(": does not open by its key");
                continue;
            }
            ++checked;
            if (!QTest::qWaitFor([&] { return list && KitTest::still(list) && InSight::cutOff(list).isEmpty(); }, 2000))
                faults << name + QStringLiteral(": ") + InSight::cutOff(list);
            QTest::keyClick(s.window(), Qt::Key_Escape);
            if (!QTest::qWaitFor([&] { return !list || !list->isVisible(); }, 2000))
                faults << name + QStringLiteral(": Escape leaves it open");
        }
    };
    for (const QString &key : s.menuKeys()) {
        QVERIFY2(s.open(key), qPrintable(key));
        dropDowns(key);
    }
    s.shell()->push(PageModel::make<CustomerFileModel>(s.shell(), QStringLiteral("c1a7e0d2-1b3c-4d5e-8f90-0a1b2c3d4e02"), std::nullopt));
    CustomerFileModel *file = nullptr;
    QVERIFY(QTest::qWaitFor([&] {
        file = dynamic_cast<CustomerFileModel *>(s.shell()->page().get());
        return file && file->file() && !file->isBusy();
    }, 8000));
    for (const FileTab &tab : file->accountTabs() + file->followUpTabs()) {
        file->setTab(tab.key);
        QTRY_VERIFY(s.item(QStringLiteral("tabContent"))->property("status").toInt() == 1); // Loader.Ready
        QVERIFY(s.pageSettled());
        dropDowns(QStringLiteral("file-") + tab.key);
    }
    s.shell()->push(PageModel::make<PurchaseReturnModel>(s.shell(), std::nullopt, QStringLiteral("9f000000-0000-4000-8000-000000000002"), std::nullopt));
    QVERIFY(s.pageSettled());
    dropDowns(QStringLiteral("purchase return"));
    s.shell()->push(PageModel::make<ChequeModel>(s.shell(), std::nullopt));
    QVERIFY(s.pageSettled());
    dropDowns(QStringLiteral("cheque"));

    // The lists of suggestions that answer what is typed: the field as low as the page lets it
    // stand, the query typed, and the rows that come stand in the window.
    struct Suggest
    {
        const char *where;
        std::function<bool()> open;
        const char *field;
        const char *typed;
        const char *row;
    };
    const auto menuPage = [&](const char *key, const char *opener) {
        if (!s.open(QString::fromLatin1(key)))
            return false;
        if (opener)
            s.click(s.shownInPage(QString::fromLatin1(opener)));
        return true;
    };
    const auto editor = [&] {
        s.shell()->push(PageModel::make<PurchaseInvoiceModel>(s.shell(), std::nullopt, true, std::nullopt));
        return s.pageSettled();
    };
    const QList<Suggest> suggestions{
        {"sale customers", [&] { return menuPage("sale", nullptr); }, "customerSearch", "أمينة", "customerResult_"},
        {"sale items", [&] { return menuPage("sale", nullptr); }, "itemSearchField", "ثلاجة", "result_"},
        {"voucher customers", [&] { return menuPage("vch", "newReceipt"); }, "customerSearch", "أمينة", "customerResult"},
        {"after-sale customers", [&] { return menuPage("aftersale", "afterSaleNew"); }, "customerSearch", "أمينة", "customerResult"},
        {"purchase suppliers", [&] {
             if (!editor())
                 return false;
             s.click(s.shownInPage(QStringLiteral("supplierClosed")));
             return true;
         }, "supplierSearch", "ش", "supplierHit"},
        {"purchase items", editor, "itemSearch", "ثلاجة", "itemHit"},
    };
    for (const Suggest &g : suggestions) {
        QVERIFY2(g.open(), g.where);
        QQuickItem *field = nullptr;
        QTRY_VERIFY2((field = s.shownInPage(QString::fromLatin1(g.field))) && KitTest::still(field), g.where);
        lowerToFoot(field, 24);
        QVERIFY(KitTest::still(field));
        field->forceActiveFocus(Qt::TabFocusReason);
        QTRY_VERIFY2(field->hasActiveFocus() || within(s.window()->activeFocusItem(), field), g.where);
        KitTest::type(s.window(), QString::fromUtf8(g.typed));
        const QString row = QString::fromLatin1(g.row);
        QQuickItem *first = nullptr;
        if (!QTest::qWaitFor([&] { return (first = s.shownInPage(row + QLatin1Char('0'))) && KitTest::still(first); }, 5000)) {
            faults << QString::fromLatin1(g.where) + QStringLiteral(": no suggestion came");
            continue;
        }
        ++checked;
        int last = 0;
        while (s.shownInPage(row + QString::number(last + 1)))
            ++last;
        for (const int n : {0, last}) {
            QQuickItem *r = s.shownInPage(row + QString::number(n));
            if (!QTest::qWaitFor([&] { return r && InSight::cutOff(r).isEmpty(); }, 2000))
                faults << QString::fromLatin1(g.where) + QStringLiteral(": ") + InSight::cutOff(r);
        }
    }
    qInfo("%d lists opened", checked);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    QVERIFY(checked >= 20);
    NO_WARNINGS(w);
}

QTEST_MAIN(TestInView)
#include "tst_inview.moc"
