// A reply carrying a text of 10 MB, on every page of the menu and on a customer's file: each
// page draws its first frame at once (the window's thread never spends a second of CPU at one
// turn), and no screen text holds more than the kit lays out. What the reply held stays whole in
// the model. Each member that code measures, splits or formats is made huge in turn, as are the
// names, titles and notes that a page only shows.

#include "ShellScene.h"

#include "CustomerFileModel.h"
#include "PurchaseInvoiceModel.h"
#include "PurchasesModel.h"
#include "ShownText.h"
#include "ThreadCpu.h"

#include <QQuickItem>
#include <QQuickStyle>

#include <atomic>
#include <functional>
#include <memory>

Q_IMPORT_QML_PLUGIN(Teravo_ViewsPlugin)
Q_IMPORT_QML_PLUGIN(Teravo_PagesPlugin)

namespace {

// 10 MB (5 M units), one member per reply, which keeps the reply within its bound of 32 MB.
constexpr qsizetype hugeUnits = 5 << 20;

// A member of the replies made huge: the first text (or number) under one of `keys` in each
// reply; `beside`, when set, also adds the member to the first object that has that key and
// lacks it (a label the sample leaves out).
struct Member
{
    const char *what;
    QStringList keys;
    QString text;
    QString beside;
};

QString padded(const QString &head, QChar fill)
{
    return head + QString(hugeUnits - head.size(), fill);
}

// A bounded server text with the few words of its line around it ("السبب: …").
constexpr qsizetype shownMost = ShownText::most + 64;

const QList<Member> &members()
{
    static const QList<Member> all{
        {"names", {"fullName", "name", "customerName", "title", "label"}, padded(QString(), QChar(0x0645)), {}},
        {"notes", {"note", "notes", "description", "text", "reason", "detail", "message"},
         padded(QString(), QChar(0x0645)), {}},
        // Split into characters to group the digits.
        {"phones", {"phone"}, padded(QString(), u'5'), {}},
        // Split into characters to read the month.
        {"months", {"month", "fromMonth", "toMonth"}, padded(QStringLiteral("2025-03"), u'7'), {}},
        // Measured for the width of their column.
        {"status labels", {"statusLabel"}, padded(QString(), QChar(0x0645)), QStringLiteral("status")},
        {"warehouse names", {"warehouse", "warehouseName"}, padded(QString(), QChar(0x0645)), {}},
        {"shop names", {"shopName", "shop"}, padded(QString(), QChar(0x0645)), {}},
        {"box names", {"cashBoxName", "toCashBoxName", "fromCashBoxName"}, padded(QString(), QChar(0x0645)), {}},
        // A count written as text, read as a number.
        {"figures", {"qty", "reserved", "lowCount", "inTransit", "monthLate", "monthAbsent"}, padded(QStringLiteral("7"), u' '), {}},
    };
    return all;
}

const Member &memberNamed(const char *what)
{
    for (const Member &m : members())
        if (qstrcmp(m.what, what) == 0)
            return m;
    qFatal("no member %s", what);
}

J huge(const J &value, const Member &member, bool &done)
{
    switch (value.kind()) {
    case J::Kind::Arr: {
        J::Array out;
        for (const J &v : value.rawArr())
            out.append(done ? v : huge(v, member, done));
        return J(out);
    }
    case J::Kind::Obj: {
        const J::Object &in = value.rawObj();
        J::Object out;
        if (!done && !member.beside.isEmpty() && in.contains(member.beside) && !in.contains(member.keys.first())) {
            done = true;
            out = in;
            out.insert(member.keys.first(), J(member.text));
            return J(out);
        }
        for (auto i = in.begin(); i != in.end(); ++i) {
            const bool shown = i.value().kind() == J::Kind::Str || i.value().kind() == J::Kind::Num;
            if (!done && shown && member.keys.contains(i.key())) {
                done = true;
                out.insert(i.key(), J(member.text));
            } else {
                out.insert(i.key(), done ? i.value() : huge(i.value(), member, done));
            }
        }
        return J(out);
    }
    default:
        return value;
    }
}

// What a text item draws of its text: a styled one without its tags, an entity as one letter.
qsizetype drawnLetters(const QQuickItem *text)
{
    const QString t = text->property("text").toString();
    if (text->property("textFormat").toInt() == Qt::PlainText || t.size() > 4 * ShownText::most)
        return t.size();
    static const QRegularExpression tag(QStringLiteral("<[^>]*>")), entity(QStringLiteral("&[#a-zA-Z0-9]+;"));
    return QString(t).remove(tag).replace(entity, QStringLiteral("_")).size();
}

// The longest text any item under `item` draws.
qsizetype longestShown(const QQuickItem *item)
{
    qsizetype most = item->inherits("QQuickText") ? drawnLetters(item) : 0;
    for (const QQuickItem *child : item->childItems())
        most = std::max(most, longestShown(child));
    return most;
}

// --- searches and menus ---

// A reply's first text under `key` made `text`.
J withFirst(const J &reply, const QString &key, const QString &text)
{
    bool done = false;
    return huge(reply, Member{"", {key}, text, {}}, done);
}

// A name of 10 MB that opens with `head`: the step whose reply brought it, so a test knows the
// reply is in, and the typed text, so the search has a hit to mark.
QString hugeName(const QString &head)
{
    return padded(head + u' ', QChar(0x0645));
}

// One thing the user does: `act`, then `done` says the page has answered it (the reply is in).
struct Step
{
    const char *what;
    std::function<void(Screen &, const QString &stamp)> act;
    std::function<bool(Screen &, const QString &stamp)> done;
};

// A search or menu over replies one member of which is huge: `spoil` makes the replies so,
// each naming the step it answers (`stamp`); the steps are measured one by one.
struct Probe
{
    const char *what;
    std::function<void(SampleServer &, std::shared_ptr<std::atomic<int>> step)> spoil;
    QList<Step> steps;
};

QString stampOf(int step)
{
    return QStringLiteral("S%1").arg(step);
}

// Spoils `path`: the first text under `key` of each reply is a huge name opening with `head` and
// the stamp of the step under way.
auto hugeFirst(const QString &path, const QString &key, const QString &head)
{
    return [path, key, head](SampleServer &server, std::shared_ptr<std::atomic<int>> step) {
        server.spoil(path, [key, head, step](const J &reply) {
            return withFirst(reply, key, hugeName(head + u' ' + stampOf(step->load())));
        });
    };
}

template <typename M>
M *pageOf(Screen &s)
{
    return dynamic_cast<M *>(s.shell()->page().get());
}

bool rowStartsWith(const QVariant &row, const char *key, const QString &head)
{
    return row.toMap().value(QString::fromLatin1(key)).toString().startsWith(head);
}

// The first row of a list property names the step.
auto firstRowOf(const char *list, const QString &head)
{
    return [list, head](Screen &s, const QString &stamp) {
        PageModel *page = s.shell()->page().get();
        const QVariantList rows = page ? page->property(list).toList() : QVariantList();
        return !rows.isEmpty() && rowStartsWith(rows.first(), "name", head + u' ' + stamp);
    };
}

QObject *olderMonthsMenu(Screen &s)
{
    QQuickItem *button = s.shown(QStringLiteral("olderMonths"));
    return button ? button->findChild<QObject *>(QStringLiteral("olderMonthsMenu")) : nullptr;
}

const QList<Probe> &probes()
{
    static const QList<Probe> all{
        {"quick search",
         hugeFirst(QStringLiteral("api/customers"), QStringLiteral("fullName"), QStringLiteral("أمين")),
         [] {
             const auto hitsShow = [](Screen &s, const QString &stamp) {
                 return s.quick().isOpen() && !s.quick().hits().isEmpty()
                     && s.quick().hits().first()["fullName"].str().startsWith(QStringLiteral("أمين ") + stamp);
             };
             return QList<Step>{
                 {"two letters", [](Screen &s, const QString &) { s.shell()->setSearchText(QStringLiteral("أم")); }, hitsShow},
                 {"one more letter", [](Screen &s, const QString &) { s.shell()->setSearchText(QStringLiteral("أمي")); }, hitsShow},
             };
         }()},
        {"purchases' supplier search",
         hugeFirst(QStringLiteral("api/suppliers"), QStringLiteral("name"), QStringLiteral("F-0")),
         [] {
             const auto suppliersShow = [](Screen &s, const QString &stamp) {
                 auto *page = pageOf<PurchasesModel>(s);
                 return page && page->supplierList()->rows().size() > 0
                     && page->supplierList()->rows().first().value(QStringLiteral("name")).toString().startsWith(QStringLiteral("F-0 ") + stamp);
             };
             return QList<Step>{
                 {"the tab", [](Screen &s, const QString &) {
                      s.shell()->navigate(QStringLiteral("purch"));
                      if (QTest::qWaitFor([&] { return pageOf<PurchasesModel>(s) != nullptr; }, fake::patient(60000)))
                          pageOf<PurchasesModel>(s)->setTab(QStringLiteral("suppliers"));
                  }, suppliersShow},
                 {"the query typed", [](Screen &s, const QString &) { pageOf<PurchasesModel>(s)->setSupplierQuery(QStringLiteral("F")); }, suppliersShow},
                 {"two more keys", [](Screen &s, const QString &) { pageOf<PurchasesModel>(s)->setSupplierQuery(QStringLiteral("F-0")); }, suppliersShow},
             };
         }()},
        {"purchase invoice's searches",
         [](SampleServer &server, std::shared_ptr<std::atomic<int>> step) {
             hugeFirst(QStringLiteral("api/suppliers"), QStringLiteral("name"), QStringLiteral("F-0"))(server, step);
             hugeFirst(QStringLiteral("api/purchases/items"), QStringLiteral("name"), QStringLiteral("F-0"))(server, step);
         },
         {
             {"the editor", [](Screen &s, const QString &) {
                  s.shell()->push(PageModel::make<PurchaseInvoiceModel>(s.shell(), std::nullopt, true, std::nullopt));
              }, [](Screen &s, const QString &) { return pageOf<PurchaseInvoiceModel>(s) && s.pageSettled(); }},
             {"the supplier list", [](Screen &s, const QString &) { pageOf<PurchaseInvoiceModel>(s)->toggleSupplier(); },
              firstRowOf("supplierRows", QStringLiteral("F-0"))},
             {"a supplier typed", [](Screen &s, const QString &) { pageOf<PurchaseInvoiceModel>(s)->setSupplierQuery(QStringLiteral("F-0")); },
              firstRowOf("supplierRows", QStringLiteral("F-0"))},
             {"an item typed", [](Screen &s, const QString &) {
                  if (pageOf<PurchaseInvoiceModel>(s)->supplierOpen())
                      pageOf<PurchaseInvoiceModel>(s)->toggleSupplier();
                  pageOf<PurchaseInvoiceModel>(s)->setItemQuery(QStringLiteral("12"));
              }, firstRowOf("itemRows", QStringLiteral("F-0"))},
         }},
        {"shop names at sign-in",
         [](SampleServer &server, std::shared_ptr<std::atomic<int>>) {
             server.spoilEvery([](const J &reply) {
                 bool done = false;
                 return huge(reply, memberNamed("shop names"), done);
             });
         },
         {}},
        {"older months",
         // The oldest month's key is no month: a label of 10 MB for the menu.
         [](SampleServer &server, std::shared_ptr<std::atomic<int>>) {
             server.spoil(QStringLiteral("api/deductions/months"), [](const J &reply) {
                 J::Array months = reply.arr();
                 if (months.size() > 8) {
                     J::Object last = months.last().rawObj();
                     last.insert(QStringLiteral("month"), J(padded(QString(), QChar(0x0645))));
                     last.remove(QStringLiteral("label"));
                     months.last() = J(last);
                 }
                 return J(months);
             });
         },
         {
             {"the page", [](Screen &s, const QString &) { s.shell()->navigate(QStringLiteral("rec")); },
              [](Screen &s, const QString &) { return s.pageSettled(QStringLiteral("olderMonths")); }},
             {"the menu", [](Screen &s, const QString &) { s.click(s.shown(QStringLiteral("olderMonths"))); },
              [](Screen &s, const QString &) {
                  QObject *menu = olderMonthsMenu(s);
                  return menu && menu->property("opened").toBool();
              }},
         }},
    };
    return all;
}

} // namespace

class TestHugeTexts : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QQuickStyle::setStyle(QStringLiteral("Basic")); }
    void everyPageDrawsAtOnce_data();
    void everyPageDrawsAtOnce();
    void searchesAndMenusAnswerAtOnce_data();
    void searchesAndMenusAnswerAtOnce();
    void afterSaleRowHoldsItsTexts();
};

void TestHugeTexts::everyPageDrawsAtOnce_data()
{
    QTest::addColumn<int>("member");
    for (int i = 0; i < members().size(); ++i)
        QTest::newRow(members().at(i).what) << i;
}

void TestHugeTexts::everyPageDrawsAtOnce()
{
    QFETCH(int, member);
    const Member &huge10 = members().at(member);
    KitTest::Warnings w;
    Screen s;
    s.size = QSize(1180, 760);
    s.server.spoilEvery([&huge10](const J &reply) {
        bool done = false;
        return huge(reply, huge10, done);
    });
    QVERIFY(s.start(QStringLiteral("admin"), QStringLiteral("admin123")));
    QVERIFY(s.pageSettled());

    QStringList keys;
    for (const NavGroup &g : s.shell()->groups())
        for (const NavItem &i : g.items)
            keys << i.key;
    QVERIFY(keys.size() > 15);
    keys << QStringLiteral("customer file");

    fake::WindowHold hold;
    QStringList slow;
    for (const QString &key : std::as_const(keys)) {
        hold.start();
        if (key == QLatin1String("customer file"))
            s.shell()->push(PageModel::make<CustomerFileModel>(s.shell(), QStringLiteral("c1a7e0d2-1b3c-4d5e-8f90-0a1b2c3d4e02"),
                                                               std::nullopt));
        else
            s.shell()->navigate(key);
        const bool settled = s.pageSettled();
        const bool swapped = KitTest::frames(s.window(), 1);
        hold.stop();
        QVERIFY2(settled && swapped, qPrintable(key));
        const qsizetype longest = longestShown(s.pageView());
        if (!hold.atOnce() || longest > shownMost)
            slow << QStringLiteral("%1: %2 ms of CPU at one turn, a text of %3").arg(key).arg(hold.heldMs()).arg(longest);
    }
    QVERIFY2(slow.isEmpty(), qPrintable(slow.join(u'\n')));
    NO_WARNINGS(w);
}

void TestHugeTexts::searchesAndMenusAnswerAtOnce_data()
{
    QTest::addColumn<int>("probe");
    for (int i = 0; i < probes().size(); ++i)
        QTest::newRow(probes().at(i).what) << i;
}

// Each step of a search or a menu over a reply holding a name of 10 MB (a customer's in the
// quick search, a supplier's or an item's as the user types, a month's key no month can be read
// from in the older months' menu) answers at once, and no text on screen (the window's
// pop-ups included) holds more than the kit lays out.
void TestHugeTexts::searchesAndMenusAnswerAtOnce()
{
    QFETCH(int, probe);
    const Probe &p = probes().at(probe);
    KitTest::Warnings w;
    Screen s;
    s.size = QSize(1180, 760);
    const auto step = std::make_shared<std::atomic<int>>(0);
    p.spoil(s.server, step);
    fake::WindowHold hold;
    QStringList slow;
    // Signing in opens the first page over the same replies.
    hold.start();
    QVERIFY(s.start(QStringLiteral("admin"), QStringLiteral("admin123")));
    QVERIFY(s.pageSettled(QString()));
    hold.stop();
    if (!hold.atOnce())
        slow << QStringLiteral("signing in: %1 ms of CPU at one turn").arg(hold.heldMs());
    for (int i = 0; i < p.steps.size(); ++i) {
        const Step &at = p.steps.at(i);
        step->store(i);
        const QString stamp = stampOf(i);
        hold.start();
        at.act(s, stamp);
        const bool answered = QTest::qWaitFor([&] { return at.done(s, stamp); }, fake::patient(60000));
        const bool swapped = KitTest::frames(s.window(), 1);
        hold.stop();
        QVERIFY2(answered && swapped, at.what);
        const qsizetype longest = longestShown(s.window()->contentItem());
        if (!hold.atOnce() || longest > shownMost)
            slow << QStringLiteral("%1: %2 ms of CPU at one turn, a text of %3").arg(QString::fromLatin1(at.what)).arg(hold.heldMs()).arg(longest);
    }
    QVERIFY2(slow.isEmpty(), qPrintable(slow.join(u'\n')));
    NO_WARNINGS(w);
}

// An after-sale request whose reason and effect are each 10 MB of markup characters with no
// place to break a line: the row is as tall as its texts wrap, which stand one under the other
// inside it, and the next row starts below them.
void TestHugeTexts::afterSaleRowHoldsItsTexts()
{
    KitTest::Warnings w;
    Screen s;
    s.size = QSize(1180, 760);
    const QString text = QStringLiteral("<b>&").repeated(hugeUnits / 4);
    s.server.spoil(QStringLiteral("api/aftersale"), [text](const J &reply) {
        J::Object out = reply.rawObj();
        J::Array items = reply["items"].arr();
        if (!items.isEmpty()) {
            J::Object first = items.first().rawObj();
            first.insert(QStringLiteral("reason"), J(text));
            first.insert(QStringLiteral("effect"), J(text));
            items.first() = J(first);
        }
        out.insert(QStringLiteral("items"), J(items));
        return J(out);
    });
    QVERIFY(s.start(QStringLiteral("admin"), QStringLiteral("admin123")));
    QVERIFY(s.pageSettled(QString()));
    s.shell()->navigate(QStringLiteral("aftersale"));
    QVERIFY(s.pageSettled(QStringLiteral("requestRow0")));
    QQuickItem *row = s.shown(QStringLiteral("requestRow0"));
    // The list makes the next row only when it comes into sight.
    QQuickItem *next = s.item(QStringLiteral("requestRow1"));
    QVERIFY(row);
    const auto box = [](QQuickItem *i) { return i->mapRectToScene(QRectF(0, 0, i->width(), i->height())); };
    QStringList faults;
    qreal above = box(row).top();
    for (const char *name : {"requestReason", "requestEffect", "requestMeta"}) {
        QQuickItem *t = Screen::findItem(row, QString::fromLatin1(name));
        QVERIFY(t);
        const QRectF at = box(t);
        if (t->height() + 0.5 < t->implicitHeight() || at.top() + 0.5 < above || at.bottom() > box(row).bottom() + 0.5)
            faults << QStringLiteral("%1 stands at %2–%3, %4 high of %5, in a row at %6–%7")
                          .arg(QString::fromLatin1(name)).arg(at.top()).arg(at.bottom()).arg(t->height())
                          .arg(t->implicitHeight()).arg(box(row).top()).arg(box(row).bottom());
        above = at.bottom();
    }
    if (next && box(next).top() + 0.5 < box(row).bottom())
        faults << QStringLiteral("the next row starts at %1, above the first's end at %2").arg(box(next).top()).arg(box(row).bottom());
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    NO_WARNINGS(w);
}

QTEST_MAIN(TestHugeTexts)
#include "tst_hugetexts.moc"
