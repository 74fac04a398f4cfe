// The program's most common roads walked on a real display: every page of the menu, every
// customer file of the sample server on each of its tabs (twice, so that files and tabs replace
// one another), and back and forth between a file, the list and the sale page. A crash ends the
// test; a QML warning, a page area that draws nothing or an avatar that draws nothing fails it.

#include "ShellScene.h"

#include "CamTestModel.h"
#include "CountReviewModel.h"
#include "CountsModel.h"
#include "CustomerFileModel.h"
#include "CustomersModel.h"
#include "DeskCountModel.h"
#include "PurchaseDetailModel.h"
#include "PurchaseInvoiceModel.h"
#include "PurchasesModel.h"
#include "SaleModel.h"
#include "Theme/Theme.h"

#include <QAudioDevice>
#include <QHash>
#include <QMediaDevices>
#include <QPointer>
#include <QQuickItem>
#include <QQuickStyle>

#include <functional>

Q_IMPORT_QML_PLUGIN(Teravo_ViewsPlugin)
Q_IMPORT_QML_PLUGIN(Teravo_PagesPlugin)

namespace {

// How many pixels of `area` differ from its most common colour: what a screen draws over its
// background.
int drawnPixels(const QImage &area)
{
    QHash<QRgb, int> counts;
    for (int y = 0; y < area.height(); y += 2) {
        for (int x = 0; x < area.width(); x += 2)
            ++counts[area.pixel(x, y)];
    }
    int most = 0;
    int all = 0;
    for (int n : std::as_const(counts)) {
        most = std::max(most, n);
        all += n;
    }
    return all - most;
}

struct Walk : Screen
{
    // Every entry of the menu, in its order.
    QStringList menuKeys() const
    {
        QStringList keys;
        for (const NavGroup &g : shell()->groups()) {
            for (const NavItem &i : g.items)
                keys << i.key;
        }
        return keys;
    }
    CustomerFileModel *file() const { return dynamic_cast<CustomerFileModel *>(shell()->page().get()); }

    // The page area has faded in on the page the shell holds.
    bool pageShown() const
    {
        return settle({}, {}, false);
    }
    bool fileShown(const QString &id) const
    {
        return settle([&] { return file() && file()->customerId == id && file()->file() && shown(QStringLiteral("fileHeader")); },
                      QStringLiteral("the file ") + id);
    }
    // The rows of the page shown that take a click (the kit's TR with an action), whose middle
    // is in sight: inside the page and inside every clipping item around them.
    QList<QQuickItem *> rowLinks() const
    {
        QList<QQuickItem *> out;
        QQuickItem *page = pageView();
        if (!page)
            return out;
        const std::function<void(QQuickItem *)> walk = [&](QQuickItem *i) {
            if (!i->isVisible() || i->opacity() == 0)
                return;
            if (i->property("clickable").toBool() && i->property("action").isValid()) {
                const QPointF middle = i->mapToScene(QPointF(i->width() / 2, i->height() / 2));
                bool inSight = true;
                for (QQuickItem *p = i->parentItem(); p && inSight; p = p->parentItem())
                    if (p->clip() || p == page)
                        inSight = p->mapRectToScene(QRectF(0, 0, p->width(), p->height())).contains(middle);
                if (inSight)
                    out << i;
            }
            for (QQuickItem *c : i->childItems())
                walk(c);
        };
        walk(page);
        return out;
    }
    bool idle() const
    {
        return settle({}) && pageShown();
    }
    // Every list of the page shown made again, each row's height read as the list reads it
    // when placing the row. Answers the lists whose rows came without a height, empty if none.
    int listsRemade = 0;
    QString rowsMadeWithoutHeight()
    {
        QStringList faults;
        QList<QQuickItem *> views;
        const std::function<void(QQuickItem *)> walk = [&](QQuickItem *i) {
            if (i->inherits("QQuickListView") && i->isVisible() && i->property("count").toInt() > 0)
                views << i;
            for (QQuickItem *c : i->childItems())
                walk(c);
        };
        walk(pageView());
        for (QQuickItem *view : std::as_const(views)) {
            auto *content = view->property("contentItem").value<QQuickItem *>();
            QStringList empty;
            QSet<QQuickItem *> seen(content->childItems().cbegin(), content->childItems().cend());
            // A row's height is read when the next row comes (the list has placed it by then), the
            // last one's when the list is done.
            QPointer<QQuickItem> placed;
            const auto judge = [&] {
                if (placed && placed->height() <= 0)
                    empty << (placed->objectName().isEmpty() ? QString::fromLatin1(placed->metaObject()->className()) : placed->objectName());
                placed = nullptr;
            };
            const auto c = QObject::connect(content, &QQuickItem::childrenChanged, content, [&] {
                for (QQuickItem *row : content->childItems()) {
                    // The view's own plain items (none of them a row) are left out.
                    if (seen.contains(row) || qstrcmp(row->metaObject()->className(), "QQuickItem") == 0)
                        continue;
                    seen.insert(row);
                    judge();
                    placed = row;
                }
            });
            const QVariant model = view->property("model");
            view->setProperty("model", QVariant());
            view->setProperty("model", model);
            QObject::disconnect(c);
            judge();
            if (!empty.isEmpty())
                faults << view->objectName() + QStringLiteral(": rows made without a height: ") + empty.join(u',');
            ++listsRemade;
        }
        if (!views.isEmpty())
            (void)KitTest::still(pageView());
        return faults.join(QStringLiteral("; "));
    }
    // Clicks the first few row links of the page shown: each leads to a page that loads without
    // an error (the page's error strip) or acts on this page without one, then back; `depth`
    // pages deep. Answers what went wrong, empty when nothing did.
    QString followRows(const QString &where, int depth)
    {
        for (int n = 0; n < 3; ++n) {
            const QList<QQuickItem *> rows = rowLinks();
            if (n >= rows.size())
                break;
            const auto before = shell()->page();
            const QString at = where + QStringLiteral(" row ") + QString::number(n);
            if (!KitTest::still(rows[n]))
                return at + QStringLiteral(": the row went before the click");
            click(rows[n]);
            // The click pushed a page, or started work on this one, or did nothing.
            (void)QTest::qWaitFor([&] { return shell()->page() != before || !before->isBusy(); });
            if (shell()->page() == before) {
                if (!idle())
                    return at + QStringLiteral(": still busy");
                if (before->hasError())
                    return at + QStringLiteral(": ") + before->errorText();
                key(Qt::Key_Escape);
                continue;
            }
            if (!idle())
                return at + QStringLiteral(": the page it opens stays busy");
            const QString opened = at + QStringLiteral(" > ") + QString::fromLatin1(shell()->page()->metaObject()->className());
            if (shell()->page()->hasError())
                return opened + QStringLiteral(": ") + shell()->page()->errorText();
            const QString unsized = rowsMadeWithoutHeight();
            if (!unsized.isEmpty())
                return opened + QStringLiteral(": ") + unsized;
            // Escape never leaves a page, wherever the keyboard is on it: the way back is the
            // page's own.
            const auto shownPage = shell()->page();
            if (QQuickItem *first = pageView()->nextItemInFocusChain(true); first && pageView()->isAncestorOf(first))
                first->forceActiveFocus(Qt::TabFocusReason);
            key(Qt::Key_Escape);
            fake::pastDelay(50);
            if (shell()->page() != shownPage)
                return opened + QStringLiteral(": Escape left the page");
            if (depth > 1) {
                const QString deeper = followRows(opened, depth - 1);
                if (!deeper.isEmpty())
                    return deeper;
            }
            shell()->back();
            if (!QTest::qWaitFor([&] { return shell()->page() == before; }, 5000) || !idle())
                return opened + QStringLiteral(": no way back");
        }
        return {};
    }
    // Whether the middle of `i` is in sight: inside every clipping item around it and the page.
    bool inSight(QQuickItem *i) const
    {
        QQuickItem *page = pageView();
        const QPointF middle = i->mapToScene(QPointF(i->width() / 2, i->height() / 2));
        for (QQuickItem *p = i->parentItem(); p; p = p->parentItem()) {
            if ((p->clip() || p == page) && !p->mapRectToScene(QRectF(0, 0, p->width(), p->height())).contains(middle))
                return false;
            if (p == page)
                return true;
        }
        return false;
    }
    // The places of the page shown that take a click: the kit's rows with an action and every
    // pointer area that shows the pointing hand, shown, enabled and in sight.
    QList<QQuickItem *> clickables() const
    {
        QList<QQuickItem *> out;
        const std::function<void(QQuickItem *)> walk = [&](QQuickItem *i) {
            if (!i->isVisible() || i->opacity() == 0 || !i->isEnabled())
                return;
            const bool row = i->property("clickable").toBool() && i->property("action").isValid();
            const bool hand = i->inherits("QQuickMouseArea") && i->cursor().shape() == Qt::PointingHandCursor
                              && i->width() > 2 && i->height() > 2;
            if ((row || hand) && inSight(i))
                out << i;
            for (QQuickItem *c : i->childItems())
                walk(c);
        };
        if (pageView())
            walk(pageView());
        return out;
    }
    // Where the focused item `i` is out of sight: past the view of a scrolling area or a
    // clipping item around it (an item larger than a view, a table row, fills it), or what
    // those views show of it past the window. Empty when it shows whole.
    // What shows that `at` holds the keyboard: the ring it draws (a button, a tab, a row), or
    // the blue border of the field around a text input; null for a text input that shows none.
    // A control that draws no ring of the kit's stands for itself.
    static QQuickItem *focusMark(QQuickItem *at)
    {
        QList<QQuickItem *> todo{at};
        while (!todo.isEmpty()) {
            QQuickItem *i = todo.takeFirst();
            if (i->objectName() == QLatin1String("focusRing") && i->isVisible())
                return i;
            todo.append(i->childItems());
        }
        if (!at->property("cursorPosition").isValid() || at->property("readOnly").toBool())
            return at;
        // The field's box: a blue border beside the input or around it.
        QQuickItem *p = at;
        for (int up = 0; p && up < 5; ++up, p = p->parentItem()) {
            const QList<QQuickItem *> near = QList<QQuickItem *>{p} + p->childItems();
            for (QQuickItem *c : near) {
                const QColor stroke = c->property("stroke").value<QColor>();
                if (c->inherits("Box") && c->isVisible() && (stroke == Palette::primary() || stroke == Palette::blue500()))
                    return c;
            }
        }
        return nullptr;
    }
    // `outOfView` of the mark that shows the focus on `at`, its ring or its field's border.
    QString markOutOfView(QQuickItem *at) const
    {
        QQuickItem *mark = focusMark(at);
        if (!mark)
            return QStringLiteral("takes the keyboard with no blue border");
        const QString fault = outOfView(mark, at);
        return fault.isEmpty() || mark == at ? fault : QStringLiteral("its ") + (mark->objectName() == QLatin1String("focusRing") ? QStringLiteral("ring ") : QStringLiteral("border ")) + fault;
    }
    // `control`, when `i` is its mark, says whether a view too small for the mark is too small
    // for the control itself: only then may the mark lie across the view (a ring drawn outside
    // a button that clips itself lies across the button's clip, and is cut).
    QString outOfView(QQuickItem *i, QQuickItem *control = nullptr) const
    {
        const QRectF whole = KitTest::sceneRect(i);
        const QRectF own = KitTest::sceneRect(control ? control : i);
        // What the views so far show of the item.
        QRectF r = whole;
        // A mark's line is a point or two wide: half a point of it cut is a cut.
        const qreal give = control ? 0.5 : 1;
        const auto covers = [&](const QRectF &view) {
            // Inside the view, or (a row wider than a sideways table) across all of it.
            const auto inside = [&](const QRectF &q) {
                return std::pair{q.left() >= view.left() - give && q.right() <= view.right() + give,
                                 q.top() >= view.top() - give && q.bottom() <= view.bottom() + give};
            };
            const auto [inAcross, inDown] = inside(r);
            const auto [ownAcross, ownDown] = inside(own);
            const bool across = inAcross || (!ownAcross && r.left() <= view.left() + 1 && r.right() >= view.right() - 1);
            const bool down = inDown || (!ownDown && r.top() <= view.top() + 1 && r.bottom() >= view.bottom() - 1);
            return across && down;
        };
        const auto where = [](const QRectF &q) {
            return QStringLiteral("%1,%2 %3x%4").arg(q.x()).arg(q.y()).arg(q.width()).arg(q.height());
        };
        for (QQuickItem *p = i->parentItem(); p; p = p->parentItem()) {
            // A page list's inner view follows its page, which is the view that counts.
            const bool scrolls = p->inherits("QQuickFlickable") && p->property("interactive").toBool();
            if (!scrolls && !p->clip())
                continue;
            const QRectF view = KitTest::sceneRect(p);
            if (!covers(view))
                return QStringLiteral("out of %1 at %2 (its view %3)")
                    .arg(p->objectName().isEmpty() ? QString::fromLatin1(p->metaObject()->className()) : p->objectName(),
                         where(whole), where(view));
            r = r.intersected(view);
        }
        if (!QRectF(QPointF(), window()->size()).adjusted(-give, -give, give, give).contains(r))
            return QStringLiteral("out of the window at ") + where(r);
        return {};
    }
    // Tab from the page's first stop round the chain; what the focus visited. After each press
    // the control that took the keyboard shows whole: each fault goes to `hidden`.
    QSet<QQuickItem *> tabChain(QStringList *hidden = nullptr)
    {
        // Held by guard: a list destroys the rows scrolled out, and a row made later may take a
        // gone row's address, which must not read as Tab coming round again.
        QList<QPointer<QQuickItem>> seen;
        const auto collect = [&seen] {
            QSet<QQuickItem *> alive;
            for (const QPointer<QQuickItem> &i : seen) {
                if (i)
                    alive.insert(i);
            }
            return alive;
        };
        QQuickItem *first = pageView()->nextItemInFocusChain(true);
        if (!first)
            return {};
        first->forceActiveFocus(Qt::TabFocusReason);
        for (int n = 0; n < 600; ++n) {
            QQuickItem *at = window()->activeFocusItem();
            if (!at || seen.contains(at))
                break;
            seen.append(at);
            // The view moves at the next turn of the event loop, with no animation.
            for (int turn = 0; hidden && turn < 5 && !markOutOfView(at).isEmpty(); ++turn)
                QCoreApplication::processEvents();
            if (hidden && n > 0 && !markOutOfView(at).isEmpty()) {
                QString name;
                for (QQuickItem *i = at; i && name.isEmpty(); i = i->parentItem())
                    name = i->objectName();
                *hidden << QStringLiteral("Tab %1 to %2 \"%3\": %4").arg(n).arg(name.isEmpty() ? QString::fromLatin1(at->metaObject()->className()) : name,
                                                                  drawnText(at).left(40), markOutOfView(at));
            }
            key(Qt::Key_Tab);
        }
        return collect();
    }
    QImage grabItem(QQuickItem *i)
    {
        const QRect area = i->mapRectToScene(QRectF(0, 0, i->width(), i->height())).toAlignedRect();
        return scene.grab().copy(area);
    }
};

} // namespace

class TestPageWalk : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QQuickStyle::setStyle(QStringLiteral("Basic"));
        // A price-watch case file opened from its row builds clip players; the tests' X server
        // has no sound, which the audio service says once, at the first look: here, not there.
        QMediaDevices::defaultAudioOutput();
    }
    void everyMenuPageDraws();
    void everyListKnowsItsRowsAtOnce();
    void everyFileOnEveryTabTwice();
    void everyRowLinkLeadsSomewhere();
    void everyClickableTakesTab();
    void theFocusShowsAfterEveryTab();
    void sheetsAndPopupsByKeyboard();
    void fileListAndSaleBackAndForth();
};

void TestPageWalk::everyMenuPageDraws()
{
    KitTest::Warnings w;
    Walk s;
    QVERIFY(s.start(QStringLiteral("admin"), QStringLiteral("admin123")));
    const QStringList keys = s.menuKeys();
    QVERIFY(keys.size() > 15);
    for (const QString &key : std::as_const(keys)) {
        s.shell()->navigate(key);
        QVERIFY2(s.shell()->activeKey() == key, qPrintable(key));
        QVERIFY2(s.pageShown(), qPrintable(key));
        // Whatever the page, its area draws a title and a card, never an empty field.
        QVERIFY2(KitTest::still(s.pageView()), qPrintable(key));
        const QImage area = s.grabItem(s.pageView());
        QVERIFY2(area.width() > 600 && area.height() > 400, qPrintable(key));
        QVERIFY2(drawnPixels(area) > 2000, qPrintable(key + QStringLiteral(" draws nothing")));
    }
    NO_WARNINGS(w);
}

// A list places each new row by the height the row has when made. A row that learns its height
// only when next laid out (a Column around it, say) reads as empty, and the list makes rows for
// its whole height, and more, before the first frame: on a long list that is a freeze. Every
// list of every menu page is made again here, each row's height read as the list reads it.
void TestPageWalk::everyListKnowsItsRowsAtOnce()
{
    KitTest::Warnings w;
    Walk s;
    QVERIFY(s.start(QStringLiteral("admin"), QStringLiteral("admin123")));
    const QStringList keys = s.menuKeys();
    for (const QString &key : std::as_const(keys)) {
        s.shell()->navigate(key);
        QVERIFY2(s.pageShown(), qPrintable(key));
        QVERIFY2(s.settle({}), qPrintable(key));
        QVERIFY2(KitTest::still(s.pageView()), qPrintable(key));
        const QString fault = s.rowsMadeWithoutHeight();
        QVERIFY2(fault.isEmpty(), qPrintable(key + u' ' + fault));
    }
    QVERIFY(s.listsRemade > 10);
    NO_WARNINGS(w);
}

// The rows of every menu page (and of each tab of the purchases page) lead somewhere in the
// sample data, and so do the rows of the pages they open.
void TestPageWalk::everyRowLinkLeadsSomewhere()
{
    KitTest::Warnings w;
    Walk s;
    s.size = QSize(1440, 900);
    QVERIFY(s.start(QStringLiteral("admin"), QStringLiteral("admin123")));
    const QStringList keys = s.menuKeys();
    int followed = 0;
    for (const QString &key : std::as_const(keys)) {
        QStringList tabs{QString()};
        if (key == QLatin1String("purch"))
            tabs << QStringLiteral("drafts") << QStringLiteral("returns") << QStringLiteral("suppliers");
        for (const QString &tab : std::as_const(tabs)) {
            s.shell()->navigate(key);
            QVERIFY2(s.idle(), qPrintable(key));
            if (!tab.isEmpty()) {
                s.shell()->page()->setProperty("tab", tab);
                QVERIFY2(s.idle(), qPrintable(key + tab));
            }
            QVERIFY2(KitTest::still(s.pageView()), qPrintable(key + tab));
            followed += s.rowLinks().size() > 0;
            const QString fault = s.followRows(key + (tab.isEmpty() ? QString() : QStringLiteral("/") + tab), 2);
            QVERIFY2(fault.isEmpty(), qPrintable(fault));
        }
    }
    QVERIFY(followed > 5);
    NO_WARNINGS(w);
}

// Tab from a page's first stop goes round every place of it that takes a click: a place no
// Tab reaches cannot be used without a mouse.
void TestPageWalk::everyClickableTakesTab()
{
    KitTest::Warnings w;
    Walk s;
    s.size = QSize(1440, 900);
    QVERIFY(s.start(QStringLiteral("admin"), QStringLiteral("admin123")));
    const QStringList keys = s.menuKeys();
    QStringList faults;
    const auto walkPage = [&](const QString &where) {
        const QSet<QQuickItem *> chain = s.tabChain();
        for (QQuickItem *c : s.clickables()) {
            bool reached = false;
            for (QQuickItem *i = c; i && !reached; i = i->parentItem())
                reached = chain.contains(i);
            if (!reached) {
                QString name;
                for (QQuickItem *i = c; i && name.isEmpty(); i = i->parentItem())
                    name = i->objectName();
                faults << where + QStringLiteral(": ") + (name.isEmpty() ? QString::fromLatin1(c->metaObject()->className()) : name)
                              + QStringLiteral(" \"") + drawnText(c->parentItem()).left(60) + QLatin1Char('"');
            }
        }
    };
    for (const QString &key : std::as_const(keys)) {
        s.shell()->navigate(key);
        QVERIFY2(s.idle(), qPrintable(key));
        QVERIFY2(KitTest::still(s.pageView()), qPrintable(key));
        walkPage(key);
    }
    // The pages pushed over the menu's: a customer's file, a count review and a desk count, the
    // camera test, a purchase's details.
    const auto pushed = [&](const QString &where, std::shared_ptr<PageModel> page) {
        s.shell()->push(std::move(page));
        QVERIFY2(s.idle(), qPrintable(where));
        QVERIFY2(KitTest::still(s.pageView()), qPrintable(where));
        walkPage(where);
    };
    pushed(QStringLiteral("customer file"), PageModel::make<CustomerFileModel>(s.shell(), QStringLiteral("c1a7e0d2-1b3c-4d5e-8f90-0a1b2c3d0100"), std::nullopt));
    pushed(QStringLiteral("count review"), PageModel::make<CountReviewModel>(
        s.shell(), J(J::Object{{QStringLiteral("id"), J(QStringLiteral("c7a10000-0000-4000-8000-000000000001"))}})));
    pushed(QStringLiteral("desk count"), PageModel::make<DeskCountModel>(s.shell(), QStringLiteral("c7a10000-0000-4000-8000-000000000004")));
    pushed(QStringLiteral("camera test"), PageModel::make<CamTestModel>(s.shell(), QStringLiteral("5a0e0c1d-0000-4000-8000-000000000001")));
    s.shell()->navigate(QStringLiteral("purch"));
    QVERIFY(s.idle());
    auto *purchases = dynamic_cast<PurchasesModel *>(s.shell()->page().get());
    QVERIFY(purchases);
    QTRY_VERIFY(!purchases->rows().isEmpty());
    pushed(QStringLiteral("purchase details"), PageModel::make<PurchaseDetailModel>(s.shell(), purchases->rows().first().id()));
    // A new purchase invoice: its supplier, warehouse and date controls take the keyboard too.
    pushed(QStringLiteral("purchase editor"), PageModel::make<PurchaseInvoiceModel>(s.shell(), std::nullopt, true, std::nullopt));
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    NO_WARNINGS(w);
}

// Tab after Tab through every page of the menu (and each tab of the purchases page, and the
// pages of rows of controls pushed over them) in the smallest window used: the control that
// takes the keyboard is scrolled into sight, whole with its ring or its field's border, inside
// the window and inside every scrolling area and clipping item around it. Then back to a page seen before
// after clicking another entry of the menu: the entry left keeps no focus ring.
void TestPageWalk::theFocusShowsAfterEveryTab()
{
    KitTest::Warnings w;
    Walk s;
    s.size = QSize(1180, 760);
    QVERIFY(s.start(QStringLiteral("admin"), QStringLiteral("admin123")));
    const QStringList keys = s.menuKeys();
    QStringList faults;
    for (const QString &key : std::as_const(keys)) {
        QStringList tabs{QString()};
        if (key == QLatin1String("purch"))
            tabs << QStringLiteral("drafts") << QStringLiteral("returns") << QStringLiteral("suppliers");
        for (const QString &tab : std::as_const(tabs)) {
            s.shell()->navigate(key);
            QVERIFY2(s.idle(), qPrintable(key));
            if (!tab.isEmpty()) {
                s.shell()->page()->setProperty("tab", tab);
                QVERIFY2(s.idle(), qPrintable(key + tab));
            }
            QVERIFY2(KitTest::still(s.pageView()), qPrintable(key + tab));
            QStringList hidden;
            s.tabChain(&hidden);
            for (const QString &h : std::as_const(hidden)) {
                faults << key + (tab.isEmpty() ? QString() : QStringLiteral("/") + tab) + QStringLiteral(": ") + h;
                // All of them, as they come: a failure's message is cut short.
                fprintf(stderr, "%s\n", qPrintable(faults.last()));
            }
        }
    }
    // The pages pushed over the menu's that are full of controls in rows: a count review, the
    // camera test, a new purchase invoice.
    const auto pushed = [&](const QString &where, std::shared_ptr<PageModel> page) {
        s.shell()->push(std::move(page));
        QVERIFY2(s.idle(), qPrintable(where));
        QVERIFY2(KitTest::still(s.pageView()), qPrintable(where));
        QStringList hidden;
        s.tabChain(&hidden);
        for (const QString &h : std::as_const(hidden)) {
            faults << where + QStringLiteral(": ") + h;
            fprintf(stderr, "%s\n", qPrintable(faults.last()));
        }
    };
    pushed(QStringLiteral("count review"), PageModel::make<CountReviewModel>(
        s.shell(), J(J::Object{{QStringLiteral("id"), J(QStringLiteral("c7a10000-0000-4000-8000-000000000001"))}})));
    pushed(QStringLiteral("camera test"), PageModel::make<CamTestModel>(s.shell(), QStringLiteral("5a0e0c1d-0000-4000-8000-000000000001")));
    pushed(QStringLiteral("purchase editor"), PageModel::make<PurchaseInvoiceModel>(s.shell(), std::nullopt, true, std::nullopt));
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));

    // The keyboard on a menu entry, then the pointer on another: no ring stays on the first.
    QQuickItem *from = s.item(QStringLiteral("nav_") + keys.at(1));
    QVERIFY(from);
    from->forceActiveFocus(Qt::TabFocusReason);
    QQuickItem *ring = from->findChild<QQuickItem *>(QStringLiteral("focusRing"));
    QVERIFY(ring && ring->isVisible());
    s.click(s.item(QStringLiteral("nav_") + keys.at(2)));
    QTRY_COMPARE(s.shell()->activeKey(), keys.at(2));
    QVERIFY(s.pageShown());
    QVERIFY(!ring->isVisible());
    NO_WARNINGS(w);
}

// Whether `i` lies inside `outer`.
static bool inside(const QQuickItem *i, const QQuickItem *outer)
{
    for (; i; i = i->parentItem()) {
        if (i == outer)
            return true;
    }
    return false;
}

// A sheet keeps the keyboard: its first Tab lands on its first control, not on "إلغاء", and Tab
// and Shift+Tab go round its controls and never leave it. The purchase editor's warehouse list
// and its calendar answer the arrows and Return, and a pop-over closed gives the keyboard back
// to the control that opened it.
void TestPageWalk::sheetsAndPopupsByKeyboard()
{
    KitTest::Warnings w;
    Walk s;
    s.size = QSize(1180, 760);
    // A pop-over lies in the window's overlay, outside the scene's root.
    const auto popped = [&](const QString &name) {
        QQuickItem *i = Screen::findItem(s.window()->contentItem(), name);
        return i && i->isVisible() ? i : nullptr;
    };
    QVERIFY(s.start(QStringLiteral("admin"), QStringLiteral("admin123")));
    s.shell()->navigate(QStringLiteral("inv"));
    QVERIFY(s.idle());
    auto *counts = dynamic_cast<CountsModel *>(s.shell()->page().get());
    QVERIFY(counts);

    const auto round = [&](const char *sheetName, const char *cancelName) {
        QQuickItem *sheet = nullptr;
        QTRY_VERIFY((sheet = s.shown(QString::fromLatin1(sheetName))) && KitTest::still(sheet));
        QTRY_VERIFY(s.window()->activeFocusItem() && inside(s.window()->activeFocusItem(), sheet));
        s.key(Qt::Key_Tab);
        QQuickItem *first = s.window()->activeFocusItem();
        QVERIFY(first && inside(first, sheet));
        QVERIFY2(!inside(first, s.item(QString::fromLatin1(cancelName))), "the first Tab lands on the cancel button");
        for (const bool back : {false, true}) {
            QList<QQuickItem *> seen{s.window()->activeFocusItem()};
            for (int n = 0; n < 80; ++n) {
                s.key(back ? Qt::Key_Backtab : Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
                QQuickItem *at = s.window()->activeFocusItem();
                QVERIFY2(at && inside(at, sheet), qPrintable(QStringLiteral("Tab left the sheet for ") + KitTest::focusedName(s.window())));
                if (at == seen.first())
                    break;
                QVERIFY2(!seen.contains(at), qPrintable(QStringLiteral("Tab goes round without coming back: ") + KitTest::focusedName(s.window())));
                seen << at;
            }
            QVERIFY2(s.window()->activeFocusItem() == seen.first(), "Tab never came back to where it started");
            QVERIFY(seen.size() > 3);
        }
    };
    counts->newOrder();
    round("orderSheet", "cancelOrder");
    // The deadline's calendar opens from the keyboard and gives it back when it closes.
    QQuickItem *day = s.shown(QStringLiteral("dateTimeDay"));
    QVERIFY(day);
    day->forceActiveFocus(Qt::TabFocusReason);
    s.key(Qt::Key_Return);
    QTRY_VERIFY(popped(QStringLiteral("calendar")));
    s.key(Qt::Key_Escape);
    QTRY_VERIFY(!popped(QStringLiteral("calendar")));
    QTRY_VERIFY(s.shown(QStringLiteral("orderSheet")));
    QTRY_COMPARE(KitTest::focusedName(s.window()), QStringLiteral("dateTimeDay"));
    counts->closeOrder();
    QTRY_VERIFY(!s.shown(QStringLiteral("orderSheet")));
    counts->editSchedule();
    round("scheduleSheet", "cancelSchedule");
    counts->closeSchedule();
    QTRY_VERIFY(!s.shown(QStringLiteral("scheduleSheet")));

    s.shell()->push(PageModel::make<PurchaseInvoiceModel>(s.shell(), std::nullopt, true, std::nullopt));
    QVERIFY(s.idle());
    QQuickItem *choice = nullptr;
    QTRY_VERIFY((choice = s.shown(QStringLiteral("warehouseChoice"))) && KitTest::still(choice));
    QTRY_VERIFY(choice->property("options").toList().size() >= 2);
    const QVariantList options = choice->property("options").toList();
    choice->forceActiveFocus(Qt::TabFocusReason);
    const QString was = choice->property("selection").toString();
    s.key(Qt::Key_Down);
    QTRY_VERIFY(popped(QStringLiteral("choiceList")));
    int at = 0;
    while (at < options.size() && options[at].toMap().value(QStringLiteral("key")).toString() != was)
        ++at;
    s.key(at + 1 < options.size() ? Qt::Key_Down : Qt::Key_Up);
    s.key(Qt::Key_Return);
    QTRY_VERIFY(!popped(QStringLiteral("choiceList")));
    QTRY_VERIFY(choice->property("selection").toString() != was);
    QTRY_COMPARE(KitTest::focusedName(s.window()), QStringLiteral("warehouseChoice"));

    QQuickItem *date = s.shown(QStringLiteral("draftDate"));
    QVERIFY(date);
    const QDate shown = date->property("date").toDateTime().date();
    date->forceActiveFocus(Qt::TabFocusReason);
    s.key(Qt::Key_Return);
    QTRY_VERIFY(popped(QStringLiteral("calendar")));
    // Right to left: the left arrow is the next day, up a week before.
    s.key(Qt::Key_Left);
    s.key(Qt::Key_Up);
    s.key(Qt::Key_Return);
    QTRY_VERIFY(!popped(QStringLiteral("calendar")));
    QTRY_COMPARE(date->property("date").toDateTime().date(), shown.addDays(-6));
    QTRY_COMPARE(KitTest::focusedName(s.window()), QStringLiteral("draftDate"));
    s.key(Qt::Key_Space);
    QTRY_VERIFY(popped(QStringLiteral("calendar")));
    s.key(Qt::Key_PageDown);
    s.key(Qt::Key_Enter);
    QTRY_COMPARE(date->property("date").toDateTime().date(), shown.addDays(-6).addMonths(1));
    NO_WARNINGS(w);
}

void TestPageWalk::everyFileOnEveryTabTwice()
{
    KitTest::Warnings w;
    Walk s;
    QVERIFY(s.start(QStringLiteral("admin"), QStringLiteral("admin123")));
    const auto customers = s.server.data(QStringLiteral("customers")).arr();
    QVERIFY(customers.size() > 30);

    s.shell()->navigate(QStringLiteral("cust"));
    QVERIFY(s.pageShown());
    for (int round = 0; round < 2; ++round) {
        for (qsizetype i = 0; i < customers.size(); ++i) {
            const QString id = customers[i]["id"].str();
            s.shell()->push(PageModel::make<CustomerFileModel>(s.shell(), id, std::nullopt));
            QVERIFY2(s.fileShown(id), qPrintable(id));
            CustomerFileModel *m = s.file();
            QList<FileTab> tabs = m->accountTabs() + m->followUpTabs();
            // Ending on the first tab takes every file through a change back to it.
            tabs.append(tabs.first());
            for (const FileTab &tab : std::as_const(tabs)) {
                m->setTab(tab.key);
                QTRY_VERIFY(s.item(QStringLiteral("tabContent"))->property("status").toInt() == 1); // Loader.Ready
                QTest::qWait(10);
            }

            // The avatar: its gradient under the initials, in the file's top leading corner.
            const QString avatar = s.avatarFault();
            QVERIFY2(avatar.isEmpty(), qPrintable(id + QStringLiteral(": ") + avatar));
            if (round == 0 && i == 1)
                s.save(QStringLiteral("walk-file"));

            s.shell()->back();
            QVERIFY(dynamic_cast<CustomersModel *>(s.shell()->page().get()));
            QVERIFY(s.pageShown());
        }
    }
    NO_WARNINGS(w);
}

void TestPageWalk::fileListAndSaleBackAndForth()
{
    KitTest::Warnings w;
    Walk s;
    QVERIFY(s.start(QStringLiteral("admin"), QStringLiteral("admin123")));
    for (int round = 0; round < 3; ++round) {
        // A list row opens the file; back returns to the list.
        s.click(s.item(QStringLiteral("nav_cust")));
        QVERIFY(s.pageShown());
        QTRY_VERIFY(s.shown(QStringLiteral("customerRow") + QString::number(round)));
        s.click(s.item(QStringLiteral("customerRow") + QString::number(round)));
        QTRY_VERIFY(s.file());
        QVERIFY(s.fileShown(s.file()->customerId));
        s.file()->setTab(QStringLiteral("payments"));
        QTest::qWait(30);
        s.shell()->back();
        QVERIFY(s.pageShown());
        QVERIFY(dynamic_cast<CustomersModel *>(s.shell()->page().get()));

        // The sale page, then a file through the quick search, and back to the sale page.
        s.click(s.item(QStringLiteral("nav_sale")));
        QTRY_VERIFY(dynamic_cast<SaleModel *>(s.shell()->page().get()));
        QVERIFY(s.pageShown());
        s.focusSearch();
        type(s.window(), QStringLiteral("سعدي"));
        QTRY_VERIFY(s.quick().isOpen() && s.shown(QStringLiteral("quickRow0")));
        s.key(Qt::Key_Return);
        QTRY_VERIFY(s.file());
        QVERIFY(s.fileShown(s.file()->customerId));
        s.shell()->back();
        QTRY_VERIFY(dynamic_cast<SaleModel *>(s.shell()->page().get()));
        QVERIFY(s.pageShown());
    }
    NO_WARNINGS(w);
}

QTEST_MAIN(TestPageWalk)
#include "tst_pagewalk.moc"
