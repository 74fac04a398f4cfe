// A hostile server: every text of a page's reply 100,000 letters longer, every number 1e308.
// At 1180 x 760 the page still keeps each text inside its card, shows "—" where a figure
// means nothing, and never a run of digits such as a 64-bit integer's limit. A name of 10 MB
// neither holds the window nor reaches the screen whole.

#include "Bidi.h"
#include "HolderFit.h"
#include "ShellScene.h"

#include "AgreementsModel.h"
#include "CountsModel.h"
#include "CustomerDeductionsModel.h"
#include "CustomerDocsModel.h"
#include "CustomerFileModel.h"
#include "CustomerVideosModel.h"
#include "CustomersModel.h"
#include "HolderFit.h"
#include "LateModel.h"
#include "OrdersModel.h"
#include "PurchaseDetailModel.h"
#include "PurchaseInvoiceModel.h"
#include "PurchaseReturnModel.h"
#include "PurchasesModel.h"
#include "ShownText.h"
#include "SupplierFormModel.h"
#include "ShopsSetupModel.h"
#include "SupplierPageModel.h"
#include "TeamPerformanceModel.h"
#include "ThreadCpu.h"

#include <QQuickItem>
#include <QQuickStyle>
#include <QRegularExpression>

#include <functional>

Q_IMPORT_QML_PLUGIN(Teravo_ViewsPlugin)
Q_IMPORT_QML_PLUGIN(Teravo_PagesPlugin)

namespace {

// The reply as the hostile server sends it: texts with 100,000 letters more (or `letters`),
// numbers at 1e308, a count the sample writes as text ("23") among them.
J hostile(const J &value, qsizetype letters = 100000)
{
    switch (value.kind()) {
    case J::Kind::Str: {
        static const QRegularExpression count(QStringLiteral("^\\d{1,9}$"));
        if (count.match(value.rawStr()).hasMatch())
            return J(1e308);
        return J(value.rawStr() + QString(letters, QChar(0x0645)));
    }
    case J::Kind::Num:
        return J(1e308);
    case J::Kind::Arr: {
        J::Array out;
        for (const J &v : value.rawArr())
            out.append(hostile(v, letters));
        return J(out);
    }
    case J::Kind::Obj: {
        J::Object out;
        for (auto i = value.rawObj().begin(); i != value.rawObj().end(); ++i)
            out.insert(i.key(), hostile(i.value(), letters));
        return J(out);
    }
    default:
        return value;
    }
}

// The longest text any item under `item` holds.
qsizetype longestText(const QQuickItem *item)
{
    qsizetype most = item->property("text").toString().size();
    for (const QQuickItem *child : item->childItems())
        most = std::max(most, longestText(child));
    return most;
}

// Cards wider than the page area, texts past their card, figures cut, and any text that shows
// a run of 13 digits or more (past a trillion: no figure a reply can mean).
QStringList faults(QQuickItem *view)
{
    QStringList out;
    KitTest::layoutFaults(view, nullptr, QRectF(), &out);
    // A figure is never cut, but a "figure" of thousands of letters (an account number the
    // server lengthened) is none: it gives way like any text.
    out.removeIf([](const QString &fault) { return fault.startsWith(QLatin1String("elided: ")) && fault.size() > 200; });
    static const QRegularExpression digits(QStringLiteral("\\d{13,}"));
    const QRectF area = KitTest::sceneRect(view);
    std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
        if (!item->isVisible() || item->opacity() <= 0)
            return;
        const QVariant text = item->property("text");
        // A field the user edits shows what it holds; its bound is the form's own check.
        bool editable = item->inherits("QQuickTextInput") && !item->property("readOnly").toBool();
        for (const QObject *input : item->findChildren<QObject *>())   // a kit field around its input
            editable = editable || (input->inherits("QQuickTextInput") && input->property("text") == text);
        if (!editable && text.typeId() == QMetaType::QString && digits.match(text.toString()).hasMatch())
            out << QStringLiteral("a figure past any meaning: \"%1\" (%2)").arg(text.toString().left(80), item->objectName());
        // Every number of the reply is 1e308: a negative figure is one that overflowed, and an
        // exponent is the number's own text shown as it is.
        static const QRegularExpression broken(QStringLiteral("(?:^|[\\s(])-\\d|\\de[+-]?\\d"));
        if (!editable && text.typeId() == QMetaType::QString && broken.match(Bidi::bare(text.toString())).hasMatch())
            out << QStringLiteral("a figure that means nothing: \"%1\" (%2)").arg(text.toString().left(80), item->objectName());
        if (KitTest::isCard(item)) {
            const QRectF r = KitTest::sceneRect(item);
            if (r.left() < area.left() - 1 || r.right() > area.right() + 1)
                out << QStringLiteral("a card past the page area: %1 to %2").arg(r.left()).arg(r.right());
        }
        for (QQuickItem *child : item->childItems())
            walk(child);
    };
    walk(view);
    out.removeDuplicates();
    return out;
}

} // namespace

class TestLongTexts : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QQuickStyle::setStyle(QStringLiteral("Basic")); }
    void pagesHold_data();
    void pagesHold();
    // Every menu page with the sample data, with each text of every reply 300, 2,500 or 20,000
    // letters long, and with ordinary data where one name and one reason are 300 letters long:
    // no text and no control that takes the keyboard lies past the card, table cell or page
    // that shows it, except where a scroll brings it into view; no text is drawn over another
    // and no row is shorter than its texts.
    void menuPagesKeepTextsInside_data();
    void menuPagesKeepTextsInside();
    // The late table scrolls sideways little further for long names: a shop or a stage is a
    // name that gives way in its column, not a figure that keeps its width.
    void lateTableKeepsItsWidth();
    // A name of 10 MB on the customer file and on the customers list: the page draws its
    // first frame at once, the name cut to what a card can show.
    void aHugeNameDrawsAtOnce_data();
    void aHugeNameDrawsAtOnce();
    // Every text of every reply 20,000 letters long: on the purchases pages, the pages and
    // sheets they open and the order approvals, nothing is drawn past its card.
    void purchasesAndOrdersHold_data();
    void purchasesAndOrdersHold();
    // The same texts on each tab of a customer's file (each clip of the videos tab, the smart
    // reading of a file whose documents were read), and on the documents tab when the file
    // opens on it: nothing lies past what shows it, over another text or past its row.
    void fileTabsHold_data();
    void fileTabsHold();
    // The pages a menu page's entry or one of its records opens (the camera test, a new
    // customer, an employee's performance, a count's desk or review, a cheque), with the same
    // texts: nothing lies past what shows it, over another text or past its row.
    void openedPagesHold_data();
    void openedPagesHold();
};

void TestLongTexts::pagesHold_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QStringList>("paths");
    QTest::addColumn<QString>("first");   // shown once the reply is drawn
    // Letters added to each text: a list of twenty rows takes fewer, within the reply's bound of
    // 32 MB (a larger reply is refused as a whole, rightly).
    QTest::addColumn<int>("letters");
    QTest::newRow("dashboard") << QStringLiteral("dash") << QStringList{QStringLiteral("api/dashboard")}
                               << QStringLiteral("dashBuckets") << 100000;
    QTest::newRow("attendance") << QStringLiteral("att") << QStringList{QStringLiteral("api/staff/day")}
                                << QStringLiteral("attRow0") << 100000;
    QTest::newRow("shops set-up") << QStringLiteral("shops") << QStringList{QStringLiteral("api/setup/shops")}
                                  << QStringLiteral("shopTabs") << 100000;
    QTest::newRow("customers list") << QStringLiteral("cust") << QStringList{QStringLiteral("api/customers")}
                                    << QStringLiteral("customerRow0") << 20000;
    QTest::newRow("stock") << QStringLiteral("items") << QStringList{QStringLiteral("api/stock")}
                           << QStringLiteral("stockRow0") << 20000;
}

void TestLongTexts::pagesHold()
{
    QFETCH(QString, key);
    QFETCH(QStringList, paths);
    QFETCH(QString, first);
    QFETCH(int, letters);
    KitTest::Warnings w;
    Screen s;
    s.size = QSize(1180, 760);
    for (const QString &path : paths)
        s.server.spoil(path, [letters](const J &reply) { return hostile(reply, letters); });
    QVERIFY(s.start(QStringLiteral("admin"), QStringLiteral("admin123")));
    s.shell()->navigate(key);
    const bool settled = s.pageSettled(first);
    s.save(QStringLiteral("longtexts-") + key);
    QVERIFY2(settled, qPrintable(key));
    QStringList found;
    for (const QString &fault : faults(s.pageView()))
        found << fault.left(60) + QStringLiteral("…") + fault.right(40);
    QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));
    NO_WARNINGS(w);
}

namespace {

// The texts a case runs with: every text `letters` long, (0) ordinary data with one employee's
// and one customer's name and a reason of each 300 letters long, or (-1) the sample data as it is.
void addLengths(const QString &name, const std::function<void(QTestData &)> &rest = {})
{
    for (const int letters : {-1, 300, 2500, 20000, 0}) {
        const QString length = letters > 0 ? QString::number(letters) : letters == 0 ? QStringLiteral("one long name") : QStringLiteral("sample data");
        QTestData &row = QTest::newRow(qPrintable(name + u' ' + length));
        row << letters;
        if (rest)
            rest(row);
    }
}

void lengthen(SampleServer &server, int letters)
{
    if (letters >= 0)
        server.spoilEvery(letters ? SampleServer::longTexts(letters) : server.oneLongName(300));
}

// What a user cannot read or reach on the page: texts and controls past what holds them, texts
// drawn over one another and rows whose texts run past their height.
QStringList unreadable(QQuickItem *view)
{
    QStringList found = KitTest::textsPastHolders(view) + KitTest::crowdedTexts(view);
    found.removeDuplicates();
    return found;
}

} // namespace

void TestLongTexts::menuPagesKeepTextsInside_data()
{
    QTest::addColumn<int>("letters");
    QTest::addColumn<QString>("key");
    for (const char *key : {"dash", "cust", "review", "sale", "aftersale", "price", "rec", "vch", "late", "agr",
                            "items", "trf", "inv", "cash", "jrnl", "att", "leave", "req", "advances", "perf",
                            "watch", "shops", "shopstmt", "apps", "late case"})
        addLengths(QString::fromLatin1(key), [key](QTestData &row) { row << QString::fromLatin1(key); });
}

void TestLongTexts::menuPagesKeepTextsInside()
{
    QFETCH(int, letters);
    QFETCH(QString, key);
    KitTest::Warnings w;
    Screen s;
    s.size = QSize(1180, 760);
    lengthen(s.server, letters);
    QVERIFY(s.start(QStringLiteral("admin"), QStringLiteral("admin123")));
    // "late case": the late page with the first row's case open in its panel.
    const QString page = key.section(u' ', 0, 0);
    s.shell()->navigate(page);
    QCOMPARE(s.shell()->activeKey(), page);
    QVERIFY2(s.pageSettled(), qPrintable(key));
    if (key == QLatin1String("late case")) {
        auto *late = dynamic_cast<LateModel *>(s.shell()->page().get());
        QVERIFY(late);
        late->pickAt(0);
        QVERIFY(s.settle([&] { return s.shown(QStringLiteral("latePanel")); }, QStringLiteral("the case's panel")));
    }
    QVERIFY(s.pageSettled());
    const QStringList past = unreadable(s.pageView());
    if (!past.isEmpty()) {
        s.save(QStringLiteral("longtexts-past-%1-%2").arg(QString(key).replace(u' ', u'-')).arg(letters));
        // In full: QtTest cuts a long failure message short.
        fprintf(stderr, "%s %d:\n  %s\n", qPrintable(key), letters, qPrintable(past.join(QStringLiteral("\n  "))));
    }
    QVERIFY2(past.isEmpty(), qPrintable(past.join(u'\n')));
    NO_WARNINGS(w);
}

void TestLongTexts::lateTableKeepsItsWidth()
{
    KitTest::Warnings w;
    qreal least[2] = {0, 0};
    for (const int letters : {0, 300}) {
        Screen s;
        s.size = QSize(1180, 760);
        if (letters)
            s.server.spoilEvery(SampleServer::longTexts(letters));
        QVERIFY(s.start(QStringLiteral("admin"), QStringLiteral("admin123")));
        s.shell()->navigate(QStringLiteral("late"));
        QVERIFY(s.pageSettled(QStringLiteral("lateTableScroll")));
        least[letters ? 1 : 0] = s.item(QStringLiteral("lateTableScroll"))->property("least").toReal();
    }
    // Each name column at most at its bound: the shop's 180 and the stage badge's 220 with the
    // cell's inset; the figures as they were.
    QVERIFY2(least[0] > 0 && least[1] <= least[0] + 180 + 244,
             qPrintable(QStringLiteral("the table takes %1 pt with usual texts and %2 with long ones").arg(least[0]).arg(least[1])));
    NO_WARNINGS(w);
}

void TestLongTexts::aHugeNameDrawsAtOnce_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("list");
    QTest::newRow("customer file") << QStringLiteral("api/customers/c1a7e0d2-1b3c-4d5e-8f90-0a1b2c3d4e02") << false;
    QTest::newRow("customers list") << QStringLiteral("api/customers") << true;
}

void TestLongTexts::aHugeNameDrawsAtOnce()
{
    QFETCH(QString, path);
    QFETCH(bool, list);
    KitTest::Warnings w;
    Screen s;
    s.size = QSize(1180, 760);
    const QString huge(5 << 20, QChar(0x0645));   // 10 MB as sent
    s.server.spoil(path, [&](const J &reply) {
        if (!list) {
            J::Object file = reply.rawObj();
            file.insert(QStringLiteral("fullName"), J(huge));
            return J(file);
        }
        J::Object page = reply.rawObj();
        J::Array rows = reply["items"].arr();
        if (!rows.isEmpty()) {
            J::Object first = rows.first().rawObj();
            first.insert(QStringLiteral("fullName"), J(huge));
            rows.first() = J(first);
        }
        page.insert(QStringLiteral("items"), J(rows));
        return J(page);
    });
    QVERIFY(s.start(QStringLiteral("admin"), QStringLiteral("admin123")));
    // Another customer's file first, so that what follows times the reply and not the making
    // of the file's screen.
    if (!list) {
        s.shell()->push(PageModel::make<CustomerFileModel>(s.shell(), QStringLiteral("c1a7e0d2-1b3c-4d5e-8f90-0a1b2c3d4e01"), std::nullopt));
        QVERIFY(s.pageSettled());
    }
    // The window's thread is never held, from the page's opening until it is drawn with the reply.
    fake::WindowHold hold;
    hold.start();
    if (list)
        s.shell()->navigate(QStringLiteral("cust"));
    else
        s.shell()->push(PageModel::make<CustomerFileModel>(s.shell(), path.section(u'/', -1), std::nullopt));
    QVERIFY(s.settle({}));
    QVERIFY(KitTest::frames(s.window(), 1));
    QVERIFY(s.pageSettled());
    hold.stop();
    QVERIFY2(hold.atOnce(), qPrintable(hold.said()));
    QVERIFY2(longestText(s.pageView()) <= ShownText::most, qPrintable(QString::number(longestText(s.pageView()))));
    NO_WARNINGS(w);
}

void TestLongTexts::purchasesAndOrdersHold_data()
{
    QTest::addColumn<QString>("stop");
    for (const char *stop : {"orders-Pending", "orders-Draft", "orders-All", "purchases-invoices", "purchases-drafts",
                             "purchases-returns", "purchases-suppliers", "supplier-form", "purchase-details", "supplier-file",
                             "editor-new", "editor-suppliers", "editor-items", "return-picker",
                             "return-draft", "return-done"})
        QTest::newRow(stop) << QString::fromLatin1(stop);
}

void TestLongTexts::purchasesAndOrdersHold()
{
    QFETCH(QString, stop);
    KitTest::Warnings w;
    Screen s;
    s.size = QSize(1180, 760);
    s.server.spoilEvery(SampleServer::longTexts(20000));
    QVERIFY(s.start(QStringLiteral("admin"), QStringLiteral("admin123")));
    const auto settled = [&] { return s.pageSettled(); };
    ShellModel *shell = s.shell();
    if (stop.startsWith(QLatin1String("orders-"))) {
        shell->navigate(QStringLiteral("orders"));
        QVERIFY(settled());
        auto *orders = dynamic_cast<OrdersModel *>(shell->page().get());
        QVERIFY(orders);
        orders->setFilter(stop.section(u'-', 1));
        QVERIFY(s.settle([&] { return !orders->isBusy() && s.shown(QStringLiteral("orderCard0")); }, QStringLiteral("the orders' first card")));
    } else if (stop.startsWith(QLatin1String("purchases-")) || stop == QLatin1String("supplier-form")) {
        shell->navigate(QStringLiteral("purch"));
        QVERIFY(settled());
        auto *purchases = dynamic_cast<PurchasesModel *>(shell->page().get());
        QVERIFY(purchases);
        if (stop == QLatin1String("supplier-form")) {
            purchases->newSupplier();
            QVERIFY(s.settle([&] { return s.shown(QStringLiteral("supplierForm")); }, QStringLiteral("the supplier form")));
        } else {
            const QString tab = stop.section(u'-', 1);
            purchases->setTab(tab);
            QVERIFY(s.settle([&] { return tab == QLatin1String("suppliers") ? purchases->suppliersLoaded() : purchases->rowsLoaded(); },
                             tab + QStringLiteral(" loaded")));
        }
    } else if (stop == QLatin1String("purchase-details")) {
        shell->push(PageModel::make<PurchaseDetailModel>(shell, QStringLiteral("9c000000-0000-4000-8000-000000001137")));
        QVERIFY(s.settle([&] {
            auto *d = dynamic_cast<PurchaseDetailModel *>(shell->page().get());
            return d && d->loaded();
        }, QStringLiteral("the purchase's details")));
    } else if (stop == QLatin1String("supplier-file")) {
        shell->push(PageModel::make<SupplierPageModel>(shell, QStringLiteral("5b000000-0000-4000-8000-000000000001"),
                                                       std::weak_ptr<PurchasesModel>()));
        QVERIFY(s.settle([&] {
            auto *f = dynamic_cast<SupplierPageModel *>(shell->page().get());
            return f && f->hasFile();
        }, QStringLiteral("the supplier's file")));
    } else if (stop.startsWith(QLatin1String("editor-"))) {
        shell->push(PageModel::make<PurchaseInvoiceModel>(shell, std::nullopt, true, std::nullopt));
        QVERIFY(settled());
        auto *editor = dynamic_cast<PurchaseInvoiceModel *>(shell->page().get());
        QVERIFY(editor);
        if (stop == QLatin1String("editor-suppliers")) {
            editor->toggleSupplier();
            QVERIFY(s.settle([&] { return s.shown(QStringLiteral("supplierHit0")); }, QStringLiteral("the first supplier found")));
            // A name wider than its row reads from its first letter and ends in an ellipsis,
            // rather than showing a scrolled-to piece of itself.
            QQuickItem *name = Screen::findItem(s.shown(QStringLiteral("supplierHit0")), QStringLiteral("supplierHitName"));
            QVERIFY(name && s.still(name));
            QVERIFY2(name->property("truncated").toBool() && name->property("contentWidth").toReal() <= name->width() + 0.5,
                     qPrintable(QStringLiteral("the name draws %1 pt in a row %2 wide").arg(name->property("contentWidth").toReal()).arg(name->width())));
        } else if (stop == QLatin1String("editor-items")) {
            editor->setItemQuery(QStringLiteral("TV"));
            QVERIFY(s.settle([&] { return !editor->itemHits().isEmpty() && s.shown(QStringLiteral("itemHit0")); }, QStringLiteral("the first item found")));
        }
    } else {
        const std::optional<QString> ret = stop == QLatin1String("return-draft")  ? QStringLiteral("9f000000-0000-4000-8000-000000000002")
                                           : stop == QLatin1String("return-done") ? QStringLiteral("9f000000-0000-4000-8000-000000000001")
                                                                                  : std::optional<QString>();
        shell->push(PageModel::make<PurchaseReturnModel>(shell, std::nullopt, ret, std::nullopt));
    }
    QVERIFY(settled());
    s.save(QStringLiteral("longtexts-") + stop);
    QStringList found = KitTest::textsPastHolders(s.pageView());
    for (QString &fault : found)
        fault = fault.left(160);
    QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));
    NO_WARNINGS(w);
}

void TestLongTexts::fileTabsHold_data()
{
    QTest::addColumn<int>("letters");
    QTest::addColumn<QString>("tab");
    QTest::addColumn<bool>("opened");   // the file opens on the tab, rather than on the schedule
    QTest::addColumn<QString>("customer");   // whose file; empty: A-1101, or A-1102 with one long name
    for (const char *tab : {"schedule", "payments", "deductions", "history", "settle", "docs", "videos"})
        addLengths(QString::fromLatin1(tab), [tab](QTestData &row) { row << QString::fromLatin1(tab) << false << QString(); });
    addLengths(QStringLiteral("docs opened on it"), [](QTestData &row) { row << QStringLiteral("docs") << true << QString(); });
    // A-1004: documents the server has read, so the documents tab shows the smart reading whole,
    // and sale clips in each state, so the videos tab shows a player box and each clip's state.
    addLengths(QStringLiteral("docs read"), [](QTestData &row) {
        row << QStringLiteral("docs") << false << QStringLiteral("c1a7e0d2-1b3c-4d5e-8f90-0a1b2c3d4e01");
    });
    addLengths(QStringLiteral("videos with clips"), [](QTestData &row) {
        row << QStringLiteral("videos") << false << QStringLiteral("c1a7e0d2-1b3c-4d5e-8f90-0a1b2c3d4e01");
    });
}

void TestLongTexts::fileTabsHold()
{
    QFETCH(int, letters);
    QFETCH(QString, tab);
    QFETCH(bool, opened);
    QFETCH(QString, customer);
    KitTest::Warnings w;
    Screen s;
    s.size = QSize(1180, 760);
    lengthen(s.server, letters);
    QVERIFY(s.start(QStringLiteral("admin"), QStringLiteral("admin123")));
    // A-1101: eighteen instalments, payments, a history, settlements, documents and clips; with
    // one long name, A-1102, the customer it belongs to.
    const QString id = !customer.isEmpty() ? customer
                       : letters ? QStringLiteral("c1a7e0d2-1b3c-4d5e-8f90-0a1b2c3d0101")
                                 : QStringLiteral("c1a7e0d2-1b3c-4d5e-8f90-0a1b2c3d0102");
    s.shell()->push(PageModel::make<CustomerFileModel>(s.shell(), id, opened ? std::optional<QString>(tab) : std::nullopt));
    CustomerFileModel *file = nullptr;
    QVERIFY(s.settle([&] {
        file = dynamic_cast<CustomerFileModel *>(s.shell()->page().get());
        return file && file->file();
    }, QStringLiteral("the customer's file")));
    QVERIFY(s.pageSettled());
    QStringList offered;
    for (const FileTab &t : file->accountTabs() + file->followUpTabs())
        offered << t.key;
    if (!letters && !offered.contains(tab))
        QSKIP("the long-named customer's file has no such tab");
    QVERIFY2(offered.contains(tab), qPrintable(offered.join(u' ')));
    file->setTab(tab);
    QVERIFY(s.settle([&] { return s.item(QStringLiteral("tabContent")) && s.item(QStringLiteral("tabContent"))->property("status").toInt() == 1; },
                     QStringLiteral("the tab's content loaded")));
    // What each tab waits for: its own model's reply.
    if (tab == QLatin1String("docs"))
        QVERIFY(s.settle([&] { return s.shown(QStringLiteral("docsSlot0")) && !file->docs->isBusy(); }, QStringLiteral("the documents")));
    if (tab == QLatin1String("videos"))
        QVERIFY(s.settle([&] { return file->videos->loaded() && !file->videos->isBusy(); }, QStringLiteral("the clips")));
    if (tab == QLatin1String("deductions"))
        QVERIFY(s.settle([&] { return file->deductions->loaded(); }, QStringLiteral("the deductions")));
    QVERIFY(s.pageSettled());
    QVERIFY(KitTest::still(s.item(QStringLiteral("tabContent"))));
    // What lies below the window is judged as the user scrolls to it: the page from its top
    // to its foot, a window's height at a time.
    QQuickItem *page = s.item(QStringLiteral("fileScroll"));
    QVERIFY(page);
    QStringList found;
    // The videos tab shows one clip at a time: each clip in turn, its player box or its state.
    QStringList clips{QString()};
    if (tab == QLatin1String("videos")) {
        for (const J &clip : file->videos->clips())
            clips << clip.id();
    }
    for (const QString &clip : clips) {
        if (!clip.isEmpty()) {
            file->videos->selectId(clip);
            QVERIFY(s.settle([&] { return file->videos->selectedId() == clip && !file->videos->isBusy(); }, QStringLiteral("the clip ") + clip));
        }
        const qreal most = std::max<qreal>(0, page->property("contentHeight").toReal() - page->height());
        for (qreal y = 0;; y = std::min(most, y + page->height() * 0.8)) {
            page->setProperty("contentY", y);
            QVERIFY(KitTest::still(s.item(QStringLiteral("tabContent"))));
            found << unreadable(s.pageView());
            if (y >= most)
                break;
        }
    }
    found.removeDuplicates();
    // The tab itself in view, for the picture.
    QQuickItem *content = s.item(QStringLiteral("tabContent"));
    const qreal most = std::max<qreal>(0, page->property("contentHeight").toReal() - page->height());
    page->setProperty("contentY", std::clamp<qreal>(content->mapToItem(page->property("contentItem").value<QQuickItem *>(), QPointF()).y() - 60, 0, most));
    QVERIFY(KitTest::still(content));
    s.save(QStringLiteral("longtexts-file-%1%2-%3-tab").arg(tab, opened ? QStringLiteral("-opened") : customer.isEmpty() ? QString() : QStringLiteral("-a1004")).arg(letters));
    // In full: QtTest cuts a long failure message short.
    if (!found.isEmpty())
        fprintf(stderr, "%s %d:\n  %s\n", qPrintable(tab), letters, qPrintable(found.join(QStringLiteral("\n  "))));
    QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));
    NO_WARNINGS(w);
}

void TestLongTexts::openedPagesHold_data()
{
    QTest::addColumn<int>("letters");
    QTest::addColumn<QString>("stop");
    for (const char *stop : {"camtest", "new-customer", "employee", "desk-count", "count-review", "cheque"})
        addLengths(QString::fromLatin1(stop), [stop](QTestData &row) { row << QString::fromLatin1(stop); });
}

void TestLongTexts::openedPagesHold()
{
    QFETCH(int, letters);
    QFETCH(QString, stop);
    KitTest::Warnings w;
    Screen s;
    s.size = QSize(1180, 760);
    lengthen(s.server, letters);
    QVERIFY(s.start(QStringLiteral("admin"), QStringLiteral("admin123")));
    ShellModel *shell = s.shell();
    const auto settled = [&] {
        return s.pageSettled();
    };
    const auto menu = [&](const char *key) {
        shell->navigate(QString::fromLatin1(key));
        return shell->activeKey() == QLatin1String(key) && settled();
    };
    const PageModel *from = nullptr;
    if (stop == QLatin1String("camtest")) {
        QVERIFY(menu("shops"));
        auto *shops = dynamic_cast<ShopsSetupModel *>(shell->page().get());
        QVERIFY(shops);
        from = shops;
        shops->openTestMode();
    } else if (stop == QLatin1String("new-customer")) {
        QVERIFY(menu("cust"));
        auto *customers = dynamic_cast<CustomersModel *>(shell->page().get());
        QVERIFY(customers);
        from = customers;
        customers->newCustomer();
    } else if (stop == QLatin1String("employee")) {
        QVERIFY(menu("perf"));
        auto *team = dynamic_cast<TeamPerformanceModel *>(shell->page().get());
        QVERIFY(team && !team->rows().isEmpty());
        from = team;
        team->openEmployee(team->rows().first()["employeeId"].str());
    } else if (stop == QLatin1String("desk-count") || stop == QLatin1String("count-review")) {
        QVERIFY(menu("inv"));
        auto *counts = dynamic_cast<CountsModel *>(shell->page().get());
        QVERIFY(counts);
        from = counts;
        const bool desk = stop == QLatin1String("desk-count");
        std::optional<J> task;
        for (const J &t : counts->tasks()) {
            if (t["kind"].str().startsWith(QLatin1String("Desk")) == desk) {   // long texts lengthen the kind too
                task = t;
                break;
            }
        }
        QVERIFY2(task, "the sample has no such count");
        counts->open(*task);
    } else if (stop == QLatin1String("cheque")) {
        QVERIFY(menu("agr"));
        auto *agreements = dynamic_cast<AgreementsModel *>(shell->page().get());
        QVERIFY(agreements);
        from = agreements;
        agreements->openCheque();
    }
    QVERIFY(s.settle([&] { return shell->page().get() != from; }, QStringLiteral("the page opened")));
    QVERIFY2(settled(), qPrintable(stop));
    QQuickItem *view = s.pageView();
    QStringList found;
    // What lies below the window is judged as the user scrolls to it, a window's height at a time.
    QQuickItem *page = nullptr;
    std::function<void(QQuickItem *)> firstScroll = [&](QQuickItem *item) {
        if (page || !item->isVisible())
            return;
        if (item->inherits("QQuickFlickable") && item->property("contentHeight").toReal() > item->height() + 1) {
            page = item;
            return;
        }
        for (QQuickItem *child : item->childItems())
            firstScroll(child);
    };
    firstScroll(view);
    const qreal most = page ? page->property("contentHeight").toReal() - page->height() : 0;
    for (qreal y = 0;; y = std::min(most, y + (page ? page->height() * 0.8 : 0))) {
        if (page)
            page->setProperty("contentY", y);
        QVERIFY(KitTest::still(view));
        found << unreadable(view);
        if (y >= most)
            break;
    }
    found.removeDuplicates();
    if (page)
        page->setProperty("contentY", 0);
    QVERIFY(KitTest::still(view));
    s.save(QStringLiteral("longtexts-opened-%1-%2").arg(stop).arg(letters));
    if (!found.isEmpty())
        fprintf(stderr, "%s %d:\n  %s\n", qPrintable(stop), letters, qPrintable(found.join(QStringLiteral("\n  "))));
    QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));
    NO_WARNINGS(w);
}

QTEST_MAIN(TestLongTexts)
#include "tst_longtexts.moc"
