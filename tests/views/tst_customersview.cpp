// The customer list and the customer file as the shell shows them, against the sample
// server: reached from the menu and the quick search, searched and paged, a file on each of its
// tabs, the payment form, the review banner and what a seller may not do. Any QML warning fails
// the test; screenshots of the list and of every tab go to the build folder.

#include "ShellScene.h"
#include "TableFit.h"
#include "Bidi.h"

#include "CustomerFileModel.h"
#include "CustomersModel.h"
#include "LateModel.h"
#include "NewCustomerModel.h"
#include "Theme/Theme.h"

#include <QQuickItem>

#include <functional>

Q_IMPORT_QML_PLUGIN(Teravo_ViewsPlugin)
Q_IMPORT_QML_PLUGIN(Teravo_PagesPlugin)

namespace {

const QString rich = QStringLiteral("c1a7e0d2-1b3c-4d5e-8f90-0a1b2c3d4e02");      // every state
const QString pending = QStringLiteral("c1a7e0d2-1b3c-4d5e-8f90-0a1b2c3d4e04");   // not approved yet

// The clickable tabs of a strip, in reading order.
QList<QQuickItem *> tabsOf(QQuickItem *strip)
{
    QList<QQuickItem *> tabs;
    for (QQuickItem *child : strip->childItems()) {
        if (child->width() > 0 && child->height() > 0)
            tabs.append(child);
    }
    return tabs;
}

int count(QQuickItem *root, const QString &prefix)
{
    int n = 0;
    Screen::collect(root, prefix, &n);
    return n;
}

struct FileScreen : Screen
{
    CustomerFileModel *file() const { return dynamic_cast<CustomerFileModel *>(shell()->page().get()); }

    // Opens a customer's file over the current page, as a list row does, and waits for it.
    bool open(const QString &id)
    {
        shell()->push(PageModel::make<CustomerFileModel>(shell(), id, std::nullopt));
        return settle([&] { return file() && file()->file() && shown(QStringLiteral("fileHeader")); }, QStringLiteral("the file's header"));
    }
    // Signs in as a sample user (whose password is the name and "123") and opens a file.
    bool openAs(const QString &user, const QString &id)
    {
        return start(user, user + QStringLiteral("123")) && open(id);
    }
};

// The value with every name, note and label in it wrapped in `markup`'s tags: what a server
// would send if a user had typed markup into those fields.
J withMarkup(const J &value, const QString &before, const QString &after)
{
    static const QStringList written{"fullName", "employerName", "groupName", "statusLabel", "postalAccountName", "label",
                                     "notes", "no", "description", "shopName", "sourceLabel", "reason", "changedBy",
                                     "lastPaymentSource"};
    if (value.kind() == J::Kind::Arr) {
        J::Array out;
        for (const J &v : value.rawArr())
            out.append(withMarkup(v, before, after));
        return J(out);
    }
    if (value.kind() != J::Kind::Obj)
        return value;
    J::Object out = value.rawObj();
    for (const auto &[key, v] : value.rawObj().asKeyValueRange()) {
        if (v.kind() == J::Kind::Str && written.contains(key))
            out.insert(key, J(before + v.str() + after));
        else
            out.insert(key, withMarkup(v, before, after));
    }
    return J(out);
}

} // namespace

class TestCustomersView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void listFromTheMenu();
    void quickSearchLandsInAFile();
    void fileOnEveryTab();
    void paymentThroughTheForm();
    void serverWordsLeaveTheNoteAndTheForm_data();
    void serverWordsLeaveTheNoteAndTheForm();
    void reviewBannerAndSellerLimits();
    void serverTextsShownAsWritten();
    void longNamesStayInTheirRows();
    void statusBadgeReadsWhole_data();
    void statusBadgeReadsWhole();
    void longFileMakesOnlyRowsInSight();
    void scheduleShowsEveryColumn_data();
    void scheduleShowsEveryColumn();
};

void TestCustomersView::listFromTheMenu()
{
    KitTest::Warnings w;
    Screen s;
    QVERIFY(s.start(QStringLiteral("manager"), QStringLiteral("manager123")));
    ShellModel *shell = s.shell();
    s.click(s.item(QStringLiteral("nav_cust")));
    QCOMPARE(shell->activeKey(), QStringLiteral("cust"));
    auto *list = dynamic_cast<CustomersModel *>(shell->page().get());
    QVERIFY(list);
    QTRY_VERIFY(s.pageView() && !list->isBusy() && list->total() > 30);

    QTRY_COMPARE(count(s.scene.root, QStringLiteral("customerRow")) > 0, true);
    QCOMPARE(textOf(s.item(QStringLiteral("customersPageText"))),
             QStringLiteral("1 – 30 من ") + QString::number(list->total()));
    QCOMPARE(textOf(s.item(QStringLiteral("customersSummary"))), QString::number(list->total()) + QStringLiteral(" عميل"));
    // A count first still reads right to left: the figure at the right-hand end.
    {
        const QString fault = KitTest::leadReadsFirst(s.item(QStringLiteral("customersSummary")), QString::number(list->total()));
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }
    QVERIFY(s.shown(QStringLiteral("newCustomerButton")));
    // Thirty rows pass the card: the scroll bar shows before anything scrolls.
    QQuickItem *bar = s.shown(QStringLiteral("customersScrollBar"));
    QVERIFY(bar);
    QTRY_VERIFY(bar->property("contentItem").value<QQuickItem *>()->opacity() > 0.5);
    QTest::qWait(300);
    s.save(QStringLiteral("customers"));

    // The pager moves once the next page has arrived; back again with the other chevron.
    s.click(s.item(QStringLiteral("nextPage")));
    QTRY_COMPARE(list->page(), 2);
    QTRY_VERIFY(textOf(s.item(QStringLiteral("customersPageText"))).startsWith(QStringLiteral("31 – ")));
    s.click(s.item(QStringLiteral("prevPage")));
    QTRY_COMPARE(list->page(), 1);

    // Typing searches after the pause; the summary names the text.
    QQuickItem *field = s.item(QStringLiteral("customersSearch"));
    s.click(field);
    type(s.window(), QStringLiteral("سعدي"));
    QTRY_COMPARE(list->query(), QStringLiteral("سعدي"));
    QTRY_COMPARE(list->total(), 1);
    QTRY_COMPARE(textOf(s.item(QStringLiteral("customersSummary"))), QStringLiteral("1 عميل يطابق «سعدي»"));
    {
        const QString fault = KitTest::leadReadsFirst(s.item(QStringLiteral("customersSummary")), QStringLiteral("1"));
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }
    QTRY_COMPARE(textOf(s.item(QStringLiteral("customersPageText"))), QStringLiteral("1 – 1 من 1"));
    s.save(QStringLiteral("customers-search"));

    // A row opens the file; back returns to the list as it was left.
    QTRY_VERIFY(s.shown(QStringLiteral("customerRow0")));
    s.click(s.item(QStringLiteral("customerRow0")));
    auto *file = dynamic_cast<CustomerFileModel *>(shell->page().get());
    QVERIFY(file);
    QCOMPARE(file->customerId, rich);
    QCOMPARE(file->tab(), QStringLiteral("schedule"));
    QTRY_VERIFY(s.shown(QStringLiteral("backButton")));
    s.click(s.item(QStringLiteral("backButton")));
    QTRY_COMPARE(shell->page().get(), list);
    QCOMPARE(list->query(), QStringLiteral("سعدي"));

    // The new-customer button pushes the form (a placeholder page for now).
    QTRY_VERIFY(s.shown(QStringLiteral("newCustomerButton")));
    s.click(s.item(QStringLiteral("newCustomerButton")));
    QTRY_VERIFY(dynamic_cast<NewCustomerModel *>(shell->page().get()));
    QVERIFY(shell->canGoBack());
    NO_WARNINGS(w);
}

void TestCustomersView::quickSearchLandsInAFile()
{
    KitTest::Warnings w;
    FileScreen s;
    QVERIFY(s.start(QStringLiteral("manager"), QStringLiteral("manager123")));
    s.focusSearch();
    type(s.window(), QStringLiteral("سعدي"));
    QTRY_VERIFY(s.quick().isOpen() && s.shown(QStringLiteral("quickRow0")));
    s.key(Qt::Key_Down);
    s.key(Qt::Key_Up);
    s.key(Qt::Key_Return);
    QTRY_VERIFY(s.file());
    QCOMPARE(s.file()->customerId, rich);
    QTRY_VERIFY(s.shown(QStringLiteral("fileHeader")));
    QCOMPARE(textOf(s.item(QStringLiteral("fileName"))), QStringLiteral("أمين سعدي"));
    NO_WARNINGS(w);
}

void TestCustomersView::fileOnEveryTab()
{
    KitTest::Warnings w;
    FileScreen s;
    s.size = QSize(1440, 1500);
    QVERIFY(s.openAs(QStringLiteral("manager"), rich));
    CustomerFileModel *m = s.file();

    // The score card's average delay begins with its figure and still reads right to left.
    {
        QList<QQuickItem *> values;
        std::function<void(QQuickItem *)> walk = [&](QQuickItem *i) {
            if (i->objectName() == QLatin1String("scoreValue") && i->property("text").toString().endsWith(QStringLiteral(" يوماً")))
                values << i;
            for (QQuickItem *c : i->childItems())
                walk(c);
        };
        QTRY_VERIFY((values.clear(), walk(s.scene.root), !values.isEmpty()));
        const QString days = values.first()->property("text").toString();
        const QString fault = KitTest::leadReadsFirst(values.first(), days.left(days.indexOf(u' ')));
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }

    // Header: badges, the facts, the actions this user may take, and the four figures.
    QVERIFY(s.shown(QStringLiteral("fileAwaitBadge")));
    QCOMPARE(textOf(s.item(QStringLiteral("fileGroup"))), QStringLiteral("موظفو البريد"));
    QVERIFY(s.shown(QStringLiteral("newSaleButton")));
    QVERIFY(s.shown(QStringLiteral("payButton")));
    QVERIFY(s.shown(QStringLiteral("statementButton")));
    // The follow-up's two actions stand in the header, with no refusal banner to hold them.
    QVERIFY(s.shown(QStringLiteral("followCallButton")));
    QVERIFY(s.shown(QStringLiteral("followCaseButton")));
    QVERIFY(!s.shown(QStringLiteral("deductionReasonBanner")));
    QVERIFY(s.shown(QStringLiteral("afterSaleButton")));
    QCOMPARE(count(s.item(QStringLiteral("fileMeta")), QStringLiteral("fileMeta")), 1 + 5);
    QQuickItem *meta0 = s.item(QStringLiteral("fileMeta0"));
    QQuickItem *meta1 = s.item(QStringLiteral("fileMeta1"));
    QVERIFY2(meta0->mapToScene({}).x() > meta1->mapToScene({}).x(), "the first fact stands at the right");
    QVERIFY(s.shown(QStringLiteral("figure3")) && !s.item(QStringLiteral("figure4")));
    QCOMPARE(s.item(QStringLiteral("figure2"))->property("f").toMap()[QStringLiteral("label")].toString(),
             QStringLiteral("بانتظار البريد"));
    // The amount reads before its unit, left to right, in this right-to-left window.
    QQuickItem *value = s.item(QStringLiteral("figure0"))->findChild<QQuickItem *>(QStringLiteral("figureValue"));
    QVERIFY(value);
    const QList<QQuickItem *> parts = value->childItems();
    QVERIFY(parts.size() >= 2);
    QVERIFY(parts[0]->mapToScene({}).x() < parts[1]->mapToScene({}).x());

    // Schedule: the selected invoice (the cancelled one never listed), the strip, the callout
    // and the legend.
    QCOMPARE(textOf(s.item(QStringLiteral("invoiceCount"))), QStringLiteral("3"));
    QCOMPARE(count(s.scene.root, QStringLiteral("invoiceCard")), 2);
    QCOMPARE(textOf(s.item(QStringLiteral("scheduleTitle"))), QStringLiteral("الفاتورة F-2026-0412"));
    // The invoice's description beside the title: it arrives after the tab was built, and
    // still gets its room.
    QQuickItem *described = s.shown(QStringLiteral("invoiceHeader"));
    QVERIFY(described);
    QCOMPARE(Bidi::bare(textOf(described)), QStringLiteral("· ثلاجة Condor 420 لتر · 12 شهراً"));
    QTRY_VERIFY(described->width() > 100);
    QCOMPARE(count(s.scene.root, QStringLiteral("stripCell")), 12);
    QCOMPARE(count(s.scene.root, QStringLiteral("scheduleRow")), 12);
    QVERIFY(s.shown(QStringLiteral("awaitingCallout")));
    QVERIFY(s.shown(QStringLiteral("legend")));
    QVERIFY(textOf(s.item(QStringLiteral("awaitingTitle"))).startsWith(QStringLiteral("القسط 8 قُدِّم للبريد يوم 25/12/2026")));
    QVERIFY(s.shown(QStringLiteral("scoreRing")));
    QCOMPARE(textOf(s.item(QStringLiteral("scoreNumber"))), QStringLiteral("72"));
    QCOMPARE(s.item(QStringLiteral("scoreNumber"))->property("color").value<QColor>(), QColor(QStringLiteral("#2A5FA8")));
    QVERIFY(s.shown(QStringLiteral("gradeBadge")));
    QTest::qWait(200);
    s.save(QStringLiteral("file-schedule"));
    // The header and the instalment strip at twice the size, for a closer look.
    // The account figures stand side by side from the right, none over another.
    for (int i = 1; i < 4; ++i) {
        QQuickItem *before = s.shown(QStringLiteral("figure%1").arg(i - 1));
        QQuickItem *figure = s.shown(QStringLiteral("figure%1").arg(i));
        QVERIFY(before && figure && figure->width() > 40 && figure->height() > 40);
        QVERIFY(figure->mapToScene(QPointF(figure->width(), 0)).x() <= before->mapToScene(QPointF(0, 0)).x());
    }
    for (const char *name : {"fileHeader", "strip"}) {
        QQuickItem *part = s.item(QString::fromLatin1(name));
        const QRect area = part->mapRectToScene(QRectF(0, 0, part->width(), part->height())).toAlignedRect();
        const QImage image = s.scene.grab().copy(area);
        QVERIFY(image.scaled(image.size() * 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                    .save(KitTest::shot(QStringLiteral("file-schedule-") + QString::fromLatin1(name))));
    }

    // A click on the other invoice card selects it; its schedule replaces the first.
    s.click(s.item(QStringLiteral("invoiceCard1")));
    QCOMPARE(m->selectedId(), QStringLiteral("inv-2-b"));
    QTRY_COMPARE(count(s.scene.root, QStringLiteral("scheduleRow")), 6);
    QTRY_VERIFY(!s.shown(QStringLiteral("legend")));
    s.click(s.item(QStringLiteral("invoiceCard0")));
    QCOMPARE(m->selectedId(), QStringLiteral("inv-2-a"));

    // The videos tab's title takes its count once the clips are loaded, and its strip is drawn
    // again: load them first, so that the tabs below stay the same items.
    m->videos->load(false);
    QTRY_VERIFY(m->videos->loaded() && !m->videos->isBusy());
    QVERIFY(KitTest::still(s.item(QStringLiteral("followUpTabs"))));

    // The two strips share the key: a click in either selects exactly one tab.
    const QList<QQuickItem *> account = tabsOf(s.item(QStringLiteral("accountTabs")));
    const QList<QQuickItem *> follow = tabsOf(s.item(QStringLiteral("followUpTabs")));
    QCOMPARE(account.size(), 5);      // schedule, payments, deductions, history, settle
    QCOMPARE(follow.size(), 2);       // docs, videos
    const QStringList keys{"schedule", "payments", "deductions", "history", "settle", "docs", "videos"};
    const auto places = [&] {
        QList<qreal> x;
        for (QQuickItem *t : account + follow)
            x << t->mapToScene(QPointF()).x() << t->width();
        return x;
    };
    const QList<qreal> before = places();
    for (int i = 1; i < keys.size(); ++i) {
        s.click(i < account.size() ? account[i] : follow[i - account.size()]);
        QCOMPARE(m->tab(), keys[i]);
        int selected = 0;
        for (QQuickItem *t : account + follow)
            selected += t->property("selected").toBool() ? 1 : 0;
        QCOMPARE(selected, 1);
        // Choosing a tab moves no tab: each keeps its bold title's width.
        QTRY_VERIFY2(places() == before, qPrintable(keys[i]));
        if (keys[i] == u"deductions")
            QTRY_VERIFY(s.shown(QStringLiteral("deductionsPanel")));
        if (keys[i] == u"videos")
            QTRY_VERIFY(s.shown(QStringLiteral("videosPanel")));
        if (keys[i] == u"docs")
            QTRY_VERIFY(s.shown(QStringLiteral("docsPanel")));
        QTest::qWait(150);
        s.save(QStringLiteral("file-") + keys[i]);
    }
    // Videos take the full width: no rail.
    QVERIFY(!s.shown(QStringLiteral("fileRail")));

    m->setTab(QStringLiteral("payments"));
    QTRY_COMPARE(count(s.scene.root, QStringLiteral("paymentRow")), 4);
    m->setTab(QStringLiteral("history"));
    QTRY_COMPARE(count(s.scene.root, QStringLiteral("historyRow")), 3);
    m->setTab(QStringLiteral("settle"));
    QTRY_COMPARE(count(s.scene.root, QStringLiteral("settleRow")), 1);
    QVERIFY(!s.shown(QStringLiteral("noSettlements")));
    QVERIFY(s.shown(QStringLiteral("fileRail")));

    // The header's case action opens the late page on this customer, a case asked for.
    s.click(s.item(QStringLiteral("followCaseButton")));
    QTRY_VERIFY(dynamic_cast<LateModel *>(s.shell()->page().get()));
    QVERIFY(dynamic_cast<LateModel *>(s.shell()->page().get())->opensCase());
    NO_WARNINGS(w);
}

void TestCustomersView::paymentThroughTheForm()
{
    KitTest::Warnings w;
    FileScreen s;
    s.size = QSize(1440, 1300);
    QVERIFY(s.openAs(QStringLiteral("manager"), rich));
    CustomerFileModel *m = s.file();
    s.click(s.item(QStringLiteral("payButton")));
    QTRY_VERIFY(s.shown(QStringLiteral("paymentForm")));
    QCOMPARE(m->payAmount(), QStringLiteral("2500"));        // the first instalment still due
    QCOMPARE(s.item(QStringLiteral("payAmount"))->property("text").toString(), QStringLiteral("2500"));
    QTRY_VERIFY(s.item(QStringLiteral("payAmount"))->hasActiveFocus());
    // The save button was enabled while the form was hidden, once the file had loaded: it
    // appears in its enabled colours.
    QQuickItem *save = s.item(QStringLiteral("paySave"));
    QVERIFY(save->isEnabled());
    const QImage shown = s.scene.grab();
    QCOMPARE(shown.pixelColor(save->mapToScene(QPointF(6, save->height() / 2)).toPoint()), Palette::primary());
    // The form's blue outline, over the card's grey one.
    QQuickItem *form = s.item(QStringLiteral("paymentForm"));
    QCOMPARE(shown.pixelColor(form->mapToScene(QPointF(form->width() / 2, 0)).toPoint()), Palette::blue200());
    QTest::qWait(150);
    s.save(QStringLiteral("file-payment"));

    // The keyboard walks the form in reading order and back.
    QQuickWindow *win = s.window();
    const QStringList chain{u"payAmount"_qs, u"paySource"_qs, u"payReference"_qs, u"payCancel"_qs, u"paySave"_qs};
    for (qsizetype i = 1; i < chain.size(); ++i)
        QCOMPARE(KitTest::tab(win), chain[i]);
    for (qsizetype i = chain.size() - 2; i >= 0; --i)
        QCOMPARE(KitTest::tab(win, true), chain[i]);

    // Escape closes the form, as cancel does, and keeps what was typed.
    KitTest::tab(win);
    QCOMPARE(KitTest::tab(win), u"payReference"_qs);
    type(win, QStringLiteral("R-77"));
    QTRY_COMPARE(m->payReference(), QStringLiteral("R-77"));
    QTest::keyClick(win, Qt::Key_Escape);
    QTRY_VERIFY(!s.shown(QStringLiteral("paymentForm")));
    QCOMPARE(m->payReference(), QStringLiteral("R-77"));
    s.click(s.item(QStringLiteral("payButton")));
    QTRY_VERIFY(s.shown(QStringLiteral("paymentForm")));
    s.click(s.item(QStringLiteral("payCancel")));
    QTRY_VERIFY(!s.shown(QStringLiteral("paymentForm")));

    // The amount opens selected: what is typed replaces the instalment's amount. Return in
    // either field sends nothing and leaves the form as it is; only the save button saves, and
    // the file comes back with the payment spread, the toast confirming it.
    s.click(s.item(QStringLiteral("payButton")));
    QTRY_VERIFY(s.shown(QStringLiteral("paymentForm")));
    QTRY_VERIFY(s.item(QStringLiteral("payAmount"))->hasActiveFocus());
    type(win, QStringLiteral("1500"));
    QTRY_COMPARE(m->payAmount(), QStringLiteral("1500"));
    for (const QString &field : {u"payAmount"_qs, u"payReference"_qs}) {
        for (int steps = 0; KitTest::focusedName(win) != field; ++steps)
            QVERIFY2(steps < chain.size() && chain.contains(KitTest::tab(win)), qPrintable(KitTest::focusedName(win)));
        QTest::keyClick(win, Qt::Key_Return);
        // A save starts at once (the page is busy before it returns), so none started here.
        QVERIFY2(!m->isBusy() && m->paying() && !m->error(), qPrintable(field));
        QVERIFY2(s.item(field)->hasActiveFocus(), qPrintable(KitTest::focusedName(win)));
    }
    QCOMPARE(s.server.fake().count("POST", QStringLiteral("api/payments")), 0);
    QCOMPARE(m->payAmount(), QStringLiteral("1500"));
    s.click(s.item(QStringLiteral("paySave")));
    QTRY_VERIFY(s.shown(QStringLiteral("fileToast")));
    QVERIFY(!m->paying());
    QCOMPARE(m->toastText(), QStringLiteral("تم تسجيل دفعة \u200E1,500.00 DA وتوزيعها على الأقساط"));
    QCOMPARE(s.server.fake().count("POST", QStringLiteral("api/payments")), 1);
    QCOMPARE(m->selectedId(), QStringLiteral("inv-2-a"));
    QCOMPARE(m->file().value()["recentPayments"].arr().first()["reference"].str(), QStringLiteral("R-77"));
    NO_WARNINGS(w);
}

void TestCustomersView::serverWordsLeaveTheNoteAndTheForm_data()
{
    QTest::addColumn<QString>("words");
    QTest::newRow("2,500 letters") << QString(2500, QChar(0x0645));
    QTest::newRow("5,000 lines") << QStringLiteral("خطأ\n").repeated(5000);
}

// A save answered with a 5xx of many words: the page's strip shows a few lines of them and then,
// whole, that the payment may be stored; the form stays in sight under it.
void TestCustomersView::serverWordsLeaveTheNoteAndTheForm()
{
    QFETCH(QString, words);
    KitTest::Warnings w;
    FileScreen s;
    s.size = QSize(1180, 760);
    QVERIFY(s.openAs(QStringLiteral("manager"), rich));
    CustomerFileModel *m = s.file();
    s.server.fake().on("POST", QStringLiteral("api/payments"), fake::Reply::json(J(J::Object{{"message", J(words)}}), 500));
    s.click(s.item(QStringLiteral("payButton")));
    QTRY_VERIFY(s.shown(QStringLiteral("paymentForm")));
    s.click(s.item(QStringLiteral("paySave")));
    QTRY_VERIFY(!m->isBusy() && m->error());
    QQuickItem *strip = nullptr;
    QTRY_VERIFY((strip = s.shown(QStringLiteral("fileError"))) && KitTest::still(strip));
    QQuickItem *text = nullptr;
    for (QQuickItem *i : strip->findChildren<QQuickItem *>()) {
        if (i->inherits("QQuickText"))
            text = i;
    }
    QVERIFY(text);
    const QString note = QStringLiteral("وقد تكون الدفعة محفوظة على الخادم. سيُتحقق منها قبل المحاولة التالية.");
    QVERIFY2(text->property("text").toString().endsWith(note), qPrintable(text->property("text").toString().right(120)));
    QVERIFY(!text->property("truncated").toBool());
    QVERIFY2(strip->height() <= 6 * 22, qPrintable(QString::number(strip->height())));
    QQuickItem *save = s.shown(QStringLiteral("paySave"));
    QVERIFY(save && KitTest::still(save));
    QVERIFY2(s.inView(save), qPrintable(QStringLiteral("the save button at %1").arg(save->mapToScene(QPointF()).y())));
    QVERIFY(m->paying());
    NO_WARNINGS(w);
}

void TestCustomersView::reviewBannerAndSellerLimits()
{
    KitTest::Warnings w;
    {
        FileScreen s;
        QVERIFY(s.openAs(QStringLiteral("manager"), pending));
        QVERIFY(s.shown(QStringLiteral("reviewBanner")));
        QCOMPARE(textOf(s.item(QStringLiteral("reviewTitle"))), QStringLiteral("ملف جديد في انتظار اعتماد الإدارة"));
        QCOMPARE(textOf(s.item(QStringLiteral("reviewNote"))),
                 QStringLiteral("لا يمكن البيع لهذا العميل قبل الاعتماد. تأكد من رفع كل الوثائق المطلوبة."));
        QCOMPARE(s.item(QStringLiteral("reviewTitle"))->property("color").value<QColor>(), Palette::part());
        QVERIFY(!s.shown(QStringLiteral("newSaleButton")));      // the banner forbids the sale
        QVERIFY(s.shown(QStringLiteral("scoreOnlyLabel")));       // not scored yet: the label alone
        QVERIFY(!s.shown(QStringLiteral("scoreRing")));
        QTest::qWait(150);
        s.save(QStringLiteral("file-pending"));
        s.click(s.item(QStringLiteral("reviewDocsButton")));
        QCOMPARE(s.file()->tab(), QStringLiteral("docs"));
    }
    {
        // A seller: after-sale is coming soon and there are no videos for this user.
        FileScreen s;
        QVERIFY(s.openAs(QStringLiteral("seller"), rich));
        QVERIFY(s.shown(QStringLiteral("newSaleButton")));
        QVERIFY(!s.shown(QStringLiteral("afterSaleButton")));
        QCOMPARE(tabsOf(s.item(QStringLiteral("accountTabs"))).size(), 4);
        QCOMPARE(tabsOf(s.item(QStringLiteral("followUpTabs"))).size(), 1);
        QVERIFY(s.file()->settlements().isEmpty());
    }
    NO_WARNINGS(w);
}

// Names, notes and labels with markup in them show as written on the list, in the quick search
// and on every tab of the file; an image tag in them is never fetched.
void TestCustomersView::serverTextsShownAsWritten()
{
    KitTest::Warnings w;
    FileScreen s;
    s.size = QSize(1440, 1500);
    QVERIFY(s.start(QStringLiteral("manager"), QStringLiteral("manager123")));
    const QString img = QStringLiteral("<img src=\"%1beacon.png\">").arg(s.server.baseUrl());
    const QString before = img + QStringLiteral("<b>");
    const QString after = QStringLiteral("</b>");
    J row;
    for (const J &c : s.server.data(QStringLiteral("customers")).arr()) {
        if (c.id() == rich)
            row = c;
    }
    QVERIFY(row.kind() == J::Kind::Obj);
    J::Object file = row.rawObj();
    const J extra = s.server.data(QStringLiteral("customer_files"))["files"][rich];
    for (const auto &[key, v] : extra.rawObj().asKeyValueRange())
        file.insert(key, v);
    const J list(J::Object{{"items", J(J::Array{withMarkup(row, before, after)})}, {"total", J(1)}});
    s.server.fake().on("GET", QStringLiteral("api/customers"), fake::Reply::json(list));
    s.server.fake().on("GET", QStringLiteral("api/customers/") + rich, fake::Reply::json(withMarkup(J(file), before, after)));

    // As written, tags and all: empty when so, else what went wrong.
    const auto written = [&](const char *where) {
        QStringList styled;
        if (KitTest::shownAsWritten(s.scene.root, after, &styled) == 0)
            return QStringLiteral("no text shows the name on the ") + QString::fromLatin1(where);
        return styled.join(QLatin1Char('\n'));
    };

    s.click(s.item(QStringLiteral("nav_cust")));
    QTRY_VERIFY(s.shown(QStringLiteral("customerRow0")));
    QVERIFY2(written("list").isEmpty(), qPrintable(written("list")));
    s.focusSearch();
    type(s.window(), QStringLiteral("سعدي"));
    QTRY_VERIFY(s.quick().isOpen() && s.shown(QStringLiteral("quickRow0")));
    QVERIFY2(written("quick search").isEmpty(), qPrintable(written("quick search")));
    // The highlighted name is drawn as written, tags and all, with the match marked.
    QQuickItem *quickName = s.item(QStringLiteral("quickName"));
    const QString name = quickName->property("text").toString();
    QVERIFY2(name.contains(QStringLiteral("<b>")), qPrintable(name));
    QCOMPARE(name.mid(quickName->property("markFrom").toInt(), quickName->property("markLength").toInt()), QStringLiteral("سعدي"));
    s.key(Qt::Key_Escape);

    QVERIFY(s.open(rich));
    QTRY_VERIFY2(written("schedule").isEmpty(), qPrintable(written("schedule")));
    for (const char *tab : {"payments", "history", "settle"}) {
        s.file()->setTab(QString::fromLatin1(tab));
        QTRY_VERIFY2(written(tab).isEmpty(), qPrintable(written(tab)));
    }
    s.save(QStringLiteral("file-markup"));
    QCOMPARE(s.server.fake().count("GET", QStringLiteral("beacon.png")), 0);
    NO_WARNINGS(w);
}

// A 20,000-letter name: one line, cut within its row, in the list, the quick search and the
// file's header.
void TestCustomersView::longNamesStayInTheirRows()
{
    KitTest::Warnings w;
    FileScreen s;
    QVERIFY(s.start(QStringLiteral("manager"), QStringLiteral("manager123")));
    // Far wider than any row (some 9,000 points on one line), yet not so long that laying it out
    // takes a busy machine a minute.
    const QString name = QStringLiteral("سعدي ").repeated(300);
    J row;
    for (const J &c : s.server.data(QStringLiteral("customers")).arr()) {
        if (c.id() == rich)
            row = c;
    }
    QVERIFY(row.kind() == J::Kind::Obj);
    J::Object listed = row.rawObj();
    listed.insert(QStringLiteral("fullName"), J(name));
    J::Object file = listed;
    const J extra = s.server.data(QStringLiteral("customer_files"))["files"][rich];
    for (const auto &[key, v] : extra.rawObj().asKeyValueRange())
        file.insert(key, v);
    file.insert(QStringLiteral("fullName"), J(name));
    const J list(J::Object{{"items", J(J::Array{J(listed)})}, {"total", J(1)}});
    s.server.fake().on("GET", QStringLiteral("api/customers"), fake::Reply::json(list));
    s.server.fake().on("GET", QStringLiteral("api/customers/") + rich, fake::Reply::json(J(file)));

    // Empty when the text lies within its row on one line, else what is wrong.
    const auto inRow = [&](const QString &textName, const QString &rowName) {
        QQuickItem *text = s.shown(textName);
        QQuickItem *box = s.shown(rowName);
        if (!text || !box)
            return textName + QStringLiteral(" or ") + rowName + QStringLiteral(" not shown");
        const QRectF r = text->mapRectToScene(QRectF(0, 0, text->width(), text->height()));
        const QRectF outer = box->mapRectToScene(QRectF(0, 0, box->width(), box->height())).adjusted(-1, -1, 1, 1);
        const qreal drawn = text->property("contentWidth").toReal();
        const qreal lineHeight = text->property("contentHeight").toReal();
        if (!outer.contains(r) || r.width() < 40)
            return QStringLiteral("%1 at %2,%3 %4×%5 in %6 %7,%8 %9×%10").arg(textName).arg(r.x()).arg(r.y()).arg(r.width())
                .arg(r.height()).arg(rowName).arg(outer.x()).arg(outer.y()).arg(outer.width()).arg(outer.height());
        if (!text->clip() && drawn > text->width() + 1)
            return QStringLiteral("%1 draws %2 wide in %3").arg(textName).arg(drawn).arg(text->width());
        if (lineHeight > 40)
            return QStringLiteral("%1 takes %2 in height").arg(textName).arg(lineHeight);
        return QString();
    };

    s.click(s.item(QStringLiteral("nav_cust")));
    QTRY_VERIFY(s.shown(QStringLiteral("customerRow0")));
    // Laid out once the row is in place; a fault stays.
    QTRY_VERIFY2(inRow(QStringLiteral("customerRowName"), QStringLiteral("customerRow0")).isEmpty(),
                 qPrintable(inRow(QStringLiteral("customerRowName"), QStringLiteral("customerRow0"))));
    s.save(QStringLiteral("long-name-list"));
    s.focusSearch();
    type(s.window(), QStringLiteral("سعدي"));
    QTRY_VERIFY(s.quick().isOpen() && s.shown(QStringLiteral("quickRow0")));
    QTRY_VERIFY2(inRow(QStringLiteral("quickName"), QStringLiteral("quickRow0")).isEmpty(),
                 qPrintable(inRow(QStringLiteral("quickName"), QStringLiteral("quickRow0"))));
    s.save(QStringLiteral("long-name-quick"));
    s.key(Qt::Key_Escape);

    QVERIFY(s.open(rich));
    QTRY_VERIFY2(inRow(QStringLiteral("fileName"), QStringLiteral("fileHeader")).isEmpty(),
                 qPrintable(inRow(QStringLiteral("fileName"), QStringLiteral("fileHeader"))));
    // The badges after the name keep their place in the header.
    QQuickItem *badge = s.shown(QStringLiteral("fileStatus"));
    QQuickItem *top = s.shown(QStringLiteral("fileHeader"));
    QVERIFY(badge && top);
    QVERIFY(top->mapRectToScene(QRectF(0, 0, top->width(), top->height()))
                .contains(badge->mapRectToScene(QRectF(0, 0, badge->width(), badge->height()))));
    s.save(QStringLiteral("long-name-file"));
    NO_WARNINGS(w);
}

// A file of 40 invoices of 60 instalments each: the page makes the rows it shows (and a margin
// around them), more as it scrolls, and the last row once scrolled to the end.
void TestCustomersView::statusBadgeReadsWhole_data()
{
    QTest::addColumn<QSize>("at");
    QTest::newRow("1180") << QSize(1180, 760);
    QTest::newRow("1440") << QSize(1440, 900);
    QTest::newRow("1920") << QSize(1920, 1080);
}

// A late customer with a post still to answer and a group: the status after the name reads
// whole at every width, each badge inside the header, none over another.
void TestCustomersView::statusBadgeReadsWhole()
{
    QFETCH(QSize, at);
    KitTest::Warnings w;
    FileScreen s;
    s.size = at;
    QVERIFY(s.openAs(QStringLiteral("admin"), rich));
    QQuickItem *badge = s.shown(QStringLiteral("fileStatus"));
    QVERIFY(badge);
    QVERIFY(KitTest::still(badge));
    QQuickItem *label = nullptr;
    for (QQuickItem *t : badge->findChildren<QQuickItem *>())
        label = t->inherits("QQuickText") ? t : label;
    QVERIFY(label);
    QCOMPARE(textOf(label), QStringLiteral("متأخر"));
    QVERIFY2(!label->property("truncated").toBool(), qPrintable(QString::number(badge->width())));
    const QRectF header = KitTest::sceneRect(s.shown(QStringLiteral("fileHeader"))).adjusted(-0.5, -0.5, 0.5, 0.5);
    QList<QRectF> drawn;
    for (const char *name : {"fileName", "fileStatus", "fileAwaitBadge", "fileGroup"}) {
        QQuickItem *i = s.shown(QString::fromLatin1(name));
        if (!i)
            continue;
        const QRectF r = i->inherits("QQuickText") ? KitTest::inkRect(i) : KitTest::sceneRect(i);
        QVERIFY2(header.contains(r), name);
        for (const QRectF &other : drawn)
            QVERIFY2(!r.adjusted(1, 1, -1, -1).intersects(other), name);
        drawn << r;
    }
    s.save(QStringLiteral("file-status-%1").arg(at.width()));
    NO_WARNINGS(w);
}

void TestCustomersView::longFileMakesOnlyRowsInSight()
{
    KitTest::Warnings w;
    FileScreen s;
    QVERIFY(s.start(QStringLiteral("admin"), QStringLiteral("admin123")));
    J row;
    for (const J &c : s.server.data(QStringLiteral("customers")).arr()) {
        if (c.id() == rich)
            row = c;
    }
    J::Object file = row.rawObj();
    const J extra = s.server.data(QStringLiteral("customer_files"))["files"][rich];
    for (const auto &[key, v] : extra.rawObj().asKeyValueRange())
        file.insert(key, v);
    const J model = extra["invoices"].arr().first();
    J::Array invoices;
    for (int i = 0; i < 40; ++i) {
        J::Object inv = model.rawObj();
        inv.insert(QStringLiteral("id"), J(QStringLiteral("inv-long-%1").arg(i)));
        inv.insert(QStringLiteral("no"), J(QStringLiteral("F-2026-%1").arg(1000 + i)));
        inv.insert(QStringLiteral("status"), J("Active"));
        J::Array steps;
        for (int k = 0; k < 60; ++k) {
            J::Object step = model["installments"].arr().first().rawObj();
            step.insert(QStringLiteral("seq"), J(k + 1));
            steps.append(J(step));
        }
        inv.insert(QStringLiteral("installments"), J(steps));
        inv.insert(QStringLiteral("installmentCount"), J(60));
        invoices.append(J(inv));
    }
    file.insert(QStringLiteral("invoices"), J(invoices));
    s.server.fake().on("GET", QStringLiteral("api/customers/") + rich, fake::Reply::json(J(file)));
    QVERIFY(s.open(rich));
    QTRY_COMPARE(s.file()->scheduleRows().size(), 60);
    QTRY_VERIFY(count(s.scene.root, QStringLiteral("scheduleRow")) > 5);
    const int made = count(s.scene.root, QStringLiteral("scheduleRow"));
    QVERIFY2(made < 40, qPrintable(QString::number(made)));
    QVERIFY(count(s.scene.root, QStringLiteral("invoiceCard")) < 40);
    QVERIFY(!s.item(QStringLiteral("scheduleRow59")));

    // Scrolled down the page until the schedule's end is in sight: the last rows are made, in
    // order below the ones before, inside the window; the first ones are gone.
    QQuickItem *scroll = s.item(QStringLiteral("fileScroll"));
    QVERIFY(scroll);
    QQuickItem *last = nullptr;
    const auto inSight = [&] {
        last = s.item(QStringLiteral("scheduleRow59"));
        return last && last->mapToScene(QPointF(0, 42)).y() <= s.size.height();
    };
    for (qreal y = 0; !inSight() && y < scroll->property("contentHeight").toReal(); y += 200) {
        scroll->setProperty("contentY", y);
        QTest::qWait(30);
    }
    QTRY_VERIFY(inSight());
    QTRY_VERIFY(s.item(QStringLiteral("scheduleRow58")));
    QQuickItem *before = s.item(QStringLiteral("scheduleRow58"));
    QCOMPARE(last->mapToScene({}).y(), before->mapToScene({}).y() + 42);
    const qreal y = last->mapToScene({}).y();
    QVERIFY2(y > 0, qPrintable(QString::number(y)));
    QVERIFY(!s.item(QStringLiteral("scheduleRow10")));
    QVERIFY(count(s.scene.root, QStringLiteral("scheduleRow")) < 40);
    s.save(QStringLiteral("file-long-end"));
    QCOMPARE(w.all(), QStringList());
}

QTEST_MAIN(TestCustomersView)
#include "tst_customersview.moc"

void TestCustomersView::scheduleShowsEveryColumn_data()
{
    QTest::addColumn<QString>("id");
    QTest::newRow("A-1101, eighteen instalments") << QStringLiteral("c1a7e0d2-1b3c-4d5e-8f90-0a1b2c3d0101");
    QTest::newRow("A-1102, a long description") << QStringLiteral("c1a7e0d2-1b3c-4d5e-8f90-0a1b2c3d0102");
    QTest::newRow("every state, one awaiting the post") << rich;
}

// At the smallest window the schedule's eight columns stand in its card at once, nothing to
// scroll to: every title whole on one line, every figure whole, no name elided beside room.
void TestCustomersView::scheduleShowsEveryColumn()
{
    QFETCH(QString, id);
    KitTest::Warnings w;
    FileScreen s;
    s.size = QSize(1180, 760);
    QVERIFY(s.openAs(QStringLiteral("admin"), id));
    QVERIFY(s.pageSettled());
    QQuickItem *scroll = s.shown(QStringLiteral("scheduleScroll"));
    QVERIFY(scroll);
    QTRY_VERIFY(s.shown(QStringLiteral("scheduleRow0")) && KitTest::still(s.shown(QStringLiteral("scheduleRow0"))));
    // The page scrolled down to the table, for the picture.
    QQuickItem *page = s.item(QStringLiteral("fileScroll"));
    QVERIFY(page);
    const qreal most = std::max<qreal>(0, page->property("contentHeight").toReal() - page->height());
    page->setProperty("contentY", std::min(most, scroll->mapToItem(page->property("contentItem").value<QQuickItem *>(), QPointF()).y() - 80));
    QVERIFY(KitTest::still(scroll));
    s.save(QStringLiteral("schedule-columns-") + id.right(4));
    QStringList found;
    const qreal over = scroll->property("contentWidth").toReal() - scroll->width();
    if (over > 0.5)
        found << QStringLiteral("the table is %1 wider than its view of %2").arg(over).arg(scroll->width());
    const QRectF view = KitTest::sceneRect(scroll);
    // Each title on one line and whole.
    QList<QQuickItem *> titles;
    const std::function<void(QQuickItem *)> gather = [&](QQuickItem *i) {
        if (i->inherits("QQuickText") && i->parentItem() && QByteArray(i->parentItem()->metaObject()->className()).startsWith("TH_"))
            titles << i;
        for (QQuickItem *c : i->childItems())
            gather(c);
    };
    gather(scroll);
    if (titles.size() != 8)
        found << QStringLiteral("%1 titles, not 8").arg(titles.size());
    for (QQuickItem *t : titles) {
        const QRectF r = KitTest::inkRect(t);
        if (t->property("truncated").toBool() || t->property("lineCount").toInt() != 1)
            found << QStringLiteral("the title \"%1\" is cut or broken in %2 points").arg(t->property("text").toString()).arg(t->width());
        if (r.left() < view.left() - 0.5 || r.right() > view.right() + 0.5)
            found << QStringLiteral("the title \"%1\" stands out of view").arg(t->property("text").toString());
    }
    found << KitTest::tableFaults(scroll);
    QStringList texts;
    KitTest::layoutFaults(scroll, nullptr, QRectF(), &texts);
    found << texts;
    QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));
    NO_WARNINGS(w);
}
