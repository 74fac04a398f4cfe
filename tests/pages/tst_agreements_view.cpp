// The agreements page and the cheque page in the shell, against the sample server, on a real
// display: the list with its editor and settings for the administrator, the read-only page of a
// user who only records payments, the cheque registered with the mouse and the keyboard, and
// the day picker. Any QML warning fails the test; screenshots go to the build folder.

#include "ShellScene.h"

#include "AgreementsModel.h"
#include "Bidi.h"
#include "ChequeModel.h"
#include "FilePick.h"
#include "InSight.h"
#include "SampleServer.h"

#include <QImage>
#include <QQuickStyle>
#include <QTemporaryDir>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(Teravo_ViewsPlugin)
Q_IMPORT_QML_PLUGIN(Teravo_PagesPlugin)

namespace {

struct Pages : Screen
{
    bool open(const QString &user, const QString &password, QSize at = QSize(1440, 900))
    {
        ChequeModel::previewDelayMs = 60;
        size = at;
        if (!start(user, password))
            return false;
        // The menu is built once the shell is drawn.
        QQuickItem *entry = nullptr;
        if (!QTest::qWaitFor([&] { return (entry = Screen::item(QStringLiteral("nav_agr"))) != nullptr; }, 5000))
            return false;
        Screen::click(entry);
        return settle([&] { return shell()->activeKey() == QLatin1String("agr"); }, QStringLiteral("the agreements"));
    }
    bool settled() const
    {
        QQuickItem *v = pageView();
        return v && v->property("page").value<QObject *>() == shell()->pageObject();
    }
    AgreementsModel *agr() const { return dynamic_cast<AgreementsModel *>(shell()->page().get()); }
    ChequeModel *cheque() const { return dynamic_cast<ChequeModel *>(shell()->page().get()); }
    bool idle() const { return settle({}); }
    bool chequeReady() const
    {
        return settle([&] { return cheque() && cheque()->hasPreview() && !cheque()->proposalPending(); }, QStringLiteral("the cheque's preview"));
    }
    QQuickItem *item(const QString &name) const { return findItem(pageView(), name); }
    QQuickItem *shown(const QString &name) const
    {
        QQuickItem *i = item(name);
        return i && i->isVisible() ? i : nullptr;
    }
    QString text(const QString &name) const { return textOf(item(name)); }
    void click(const QString &name) const
    {
        QTRY_VERIFY2(item(name), qPrintable(name));
        Screen::click(item(name));
    }
    static QQuickItem *in(QQuickItem *from, const QString &name) { return findItem(from, name); }
    void type(const QString &text) const { ::type(window(), text); }
    QQuickItem *focused() const { return window()->activeFocusItem(); }
    // Whether the keyboard focus is inside the named item.
    bool focusIn(const QString &name) const
    {
        QQuickItem *target = item(name);
        for (QQuickItem *i = focused(); i; i = i->parentItem()) {
            if (i == target)
                return true;
        }
        return false;
    }
    void save(const QString &name)
    {
        QTest::qWait(250);
        Screen::save(name);
    }
};

} // namespace

class TestAgreementsView : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QQuickStyle::setStyle(QStringLiteral("Basic")); }
    void cleanup() { FilePicks::pickFiles = nullptr; }
    void editorAndSettings();
    void readOnlyForPayments();
    void chequeByMouseAndKeyboard();
    void figureTitlesTakeOneLine_data();
    void figureTitlesTakeOneLine();
    void tickKeepsItsCustomer();
    void failedSaveShowsItsMessage();
};

void TestAgreementsView::editorAndSettings()
{
    KitTest::Warnings w;
    Pages s;
    QVERIFY2(s.open(QStringLiteral("admin"), QStringLiteral("admin123")), qPrintable(w.all().join(QLatin1Char('\n'))));
    AgreementsModel *m = s.agr();
    QVERIFY(m);
    QCOMPARE(s.text(QStringLiteral("agrTitle")), QStringLiteral("الاتفاقيات"));
    QTRY_VERIFY(s.shown(QStringLiteral("agrRow3")));
    QVERIFY(s.shown(QStringLiteral("agrPanel")));
    QVERIFY(s.item(QStringLiteral("agrRow0"))->property("selected").toBool());
    QVERIFY(!s.item(QStringLiteral("agrRow1"))->property("selected").toBool());
    QCOMPARE(Bidi::bare(s.text(QStringLiteral("agrPanelTitle"))), QStringLiteral("مؤسسة البريد"));
    QVERIFY(s.shown(QStringLiteral("agrNew")));
    QVERIFY(s.shown(QStringLiteral("agrCheque")));
    QVERIFY(s.shown(QStringLiteral("agrSaveSettings")));
    QVERIFY(!s.shown(QStringLiteral("agrEmpty")));
    s.save(QStringLiteral("agreements-admin"));

    // A row opens its agreement; the third offers its four shops as three chips and "+1".
    s.click(QStringLiteral("agrRow2"));
    QTRY_COMPARE(Bidi::bare(s.text(QStringLiteral("agrPanelTitle"))), QStringLiteral("بلدية باب الزوار"));
    QVERIFY(s.item(QStringLiteral("agrRow2"))->property("selected").toBool());
    QCOMPARE(AgreementsModel::row(m->items().at(2))["chips"].toStringList(),
             (QStringList{QStringLiteral("باب الزوار"), QStringLiteral("القبة"), QStringLiteral("الحراش"), QStringLiteral("+1")}));

    // A new agreement from the keyboard: name, Tab to the payer, a shop, then save.
    s.click(QStringLiteral("agrNew"));
    QTRY_COMPARE(s.text(QStringLiteral("agrPanelTitle")), QStringLiteral("اتفاقية جديدة"));
    QVERIFY(!s.shown(QStringLiteral("agrActivity")));
    QVERIFY(!s.shown(QStringLiteral("agrPanelBadge")));
    s.click(QStringLiteral("agrSave"));
    QTRY_COMPARE(m->errorText(), QStringLiteral("اكتب اسم الاتفاقية."));
    QVERIFY(s.shown(QStringLiteral("agrError")));
    s.click(QStringLiteral("agrNameField"));
    s.type(QStringLiteral("Sonatrach"));
    QTRY_COMPARE(m->name(), QStringLiteral("Sonatrach"));
    s.key(Qt::Key_Tab);
    QTRY_VERIFY(s.focusIn(QStringLiteral("agrPayerField")));
    s.type(QStringLiteral("DRH"));
    QTRY_COMPARE(m->payer(), QStringLiteral("DRH"));
    s.click(QStringLiteral("agrShop1"));
    QTRY_VERIFY(m->shopOn(m->shops().at(1).id()));
    s.click(QStringLiteral("agrSave"));
    QTRY_VERIFY(m->toast().startsWith(QStringLiteral("أُضيفت اتفاقية «Sonatrach")));
    QVERIFY(s.idle());
    QTRY_VERIFY(s.shown(QStringLiteral("agrRow4")));
    QTRY_COMPARE(Bidi::bare(s.text(QStringLiteral("agrPanelTitle"))), QStringLiteral("Sonatrach"));
    // The saved agreement's row names the shop chosen.
    QCOMPARE(AgreementsModel::row(m->items().at(4))["chips"].toStringList(), QStringList{m->shops().at(1)["name"].str()});
    // A Latin name heads the panel from its right-hand side, as in its row.
    QCOMPARE(s.item(QStringLiteral("agrPanelTitle"))->property("effectiveHorizontalAlignment").toInt(), int(Qt::AlignRight));
    QCOMPARE(Pages::in(s.item(QStringLiteral("agrRow4")), QStringLiteral("agrName"))->property("effectiveHorizontalAlignment").toInt(),
             int(Qt::AlignRight));
    QVERIFY(s.shown(QStringLiteral("agrActivity")));
    QVERIFY(s.shown(QStringLiteral("agrToast")));

    // Suspending saves at once.
    s.click(QStringLiteral("agrActivity"));
    QTRY_VERIFY(!m->isActive());
    QVERIFY(s.idle());
    QTRY_COMPARE(s.item(QStringLiteral("agrPanelBadge"))->property("text").toString(), QStringLiteral("موقوفة"));

    // The settings: a decimal duration is refused, then a good list is saved.
    QQuickItem *durations = s.in(s.item(QStringLiteral("setDurations")), QStringLiteral("setting"));
    QVERIFY(durations->isEnabled());
    // Below the fold: the keyboard reaches it where a click at its place would not.
    durations->forceActiveFocus();
    s.key(Qt::Key_End);
    s.type(QStringLiteral(" 1.5"));
    QTRY_VERIFY(m->durations().endsWith(QStringLiteral(" 1.5")));
    // Tab reaches the save button and Return presses it.
    s.key(Qt::Key_Tab);
    QTRY_VERIFY(s.focusIn(QStringLiteral("agrSaveSettings")));
    s.key(Qt::Key_Return);
    QTRY_COMPARE(m->errorText(), QStringLiteral("تحقق من أرقام الإعدادات."));
    m->setDurations(QStringLiteral("6, 12"));
    s.key(Qt::Key_Return);
    QTRY_COMPARE(s.text(QStringLiteral("agrSettingsSaved")), QStringLiteral("حُفظت الإعدادات"));
    QCOMPARE(m->durations(), QStringLiteral("6 \u00B7 12"));
    s.save(QStringLiteral("agreements-saved"));
    NO_WARNINGS(w);
}

void TestAgreementsView::readOnlyForPayments()
{
    KitTest::Warnings w;
    Pages s;
    QVERIFY2(s.open(QStringLiteral("manager"), QStringLiteral("manager123")), qPrintable(w.all().join(QLatin1Char('\n'))));
    AgreementsModel *m = s.agr();
    QVERIFY(m);
    QTRY_VERIFY(s.shown(QStringLiteral("agrRow0")));
    QVERIFY(!s.shown(QStringLiteral("agrPanel")));
    QVERIFY(!s.shown(QStringLiteral("agrNew")));
    QVERIFY(s.shown(QStringLiteral("agrCheque")));
    QVERIFY(!s.shown(QStringLiteral("agrSaveSettings")));
    QVERIFY(!s.in(s.item(QStringLiteral("setDiscount")), QStringLiteral("setting"))->isEnabled());
    QVERIFY(!s.item(QStringLiteral("agrRow0"))->property("selected").toBool());
    // A single column: the list card spans the page.
    QVERIFY(s.item(QStringLiteral("agrListCard"))->width() > s.pageView()->width() - 60);
    s.save(QStringLiteral("agreements-readonly"));

    // A row opens the cheque page for its agreement; back returns here.
    s.click(QStringLiteral("agrRow1"));
    QVERIFY(s.chequeReady());
    QCOMPARE(s.cheque()->agreementId(), m->items().at(1).id());
    QTRY_VERIFY(s.shown(QStringLiteral("chqBack")));
    s.click(QStringLiteral("chqBack"));
    QVERIFY(s.settle([&] { return s.agr() && s.settled(); }));
    NO_WARNINGS(w);
}

void TestAgreementsView::chequeByMouseAndKeyboard()
{
    KitTest::Warnings w;
    Pages s;
    QVERIFY2(s.open(QStringLiteral("admin"), QStringLiteral("admin123")), qPrintable(w.all().join(QLatin1Char('\n'))));
    // The header's button takes the agreement in the editor.
    s.click(QStringLiteral("agrCheque"));
    QVERIFY(s.chequeReady());
    ChequeModel *m = s.cheque();
    QCOMPARE(m->agreementId(), s.shell()->history().first()->property("editingId").toString());
    QTRY_VERIFY(s.shown(QStringLiteral("chqLine5")));
    QCOMPARE(s.text(QStringLiteral("chqCount")), QStringLiteral("6 من 6"));
    QVERIFY(!s.item(QStringLiteral("chqSave"))->isEnabled());
    QVERIFY(s.shown(QStringLiteral("chqPrompt")));
    s.save(QStringLiteral("cheque-empty"));

    // Number, Tab through the date to the bank, then the amount.
    s.click(QStringLiteral("chqNo"));
    s.type(QStringLiteral("0045871"));
    s.key(Qt::Key_Tab);
    QTRY_VERIFY(s.focusIn(QStringLiteral("chqDate")));
    s.key(Qt::Key_Tab);
    QTRY_VERIFY(s.focusIn(QStringLiteral("chqBank")));
    s.type(QStringLiteral("CPA"));
    s.key(Qt::Key_Tab);
    QTRY_VERIFY(s.focusIn(QStringLiteral("chqAmount")));
    s.type(QStringLiteral("70000"));
    QTRY_COMPARE(m->amount(), QStringLiteral("70000"));
    QCOMPARE(m->chequeNo(), QStringLiteral("0045871"));
    QCOMPARE(m->bank(), QStringLiteral("CPA"));
    QVERIFY(s.chequeReady());
    QTRY_VERIFY(s.item(QStringLiteral("chqSave"))->isEnabled());
    QVERIFY(textOf(s.in(s.item(QStringLiteral("kpiAmount")), QStringLiteral("kpiValue"))).contains(QStringLiteral("70,000.00")));

    // The day typed in place, in the French form, left to right.
    QQuickItem *dateInput = s.in(s.item(QStringLiteral("chqDate")), QStringLiteral("dateInput"));
    s.Screen::click(dateInput);
    s.key(Qt::Key_A, Qt::ControlModifier);
    s.type(QStringLiteral("03/12/2026"));
    s.key(Qt::Key_Return);
    QTRY_COMPARE(m->chequeDate().date(), QDate(2026, 12, 3));
    QCOMPARE(textOf(dateInput), QStringLiteral("03/12/2026"));
    // The calendar opens from the keyboard and a click picks a day.
    s.key(Qt::Key_Down);
    QTRY_VERIFY(s.item(QStringLiteral("chqDate"))->property("open").toBool());
    s.save(QStringLiteral("cheque-calendar"));
    QQuickItem *day = Pages::findItem(s.window()->contentItem(), QStringLiteral("day-2026-12-9"));
    QVERIFY(day);
    s.Screen::click(day);
    QTRY_COMPARE(m->chequeDate().date(), QDate(2026, 12, 9));
    QTRY_VERIFY(!s.item(QStringLiteral("chqDate"))->property("open").toBool());

    // A customer out of the spread, by its tick box.
    QQuickItem *tick = s.in(s.item(QStringLiteral("chqLine0")), QStringLiteral("chqTick"));
    s.Screen::click(tick);
    QTRY_COMPARE(m->excluded().size(), 1);
    QVERIFY(s.chequeReady());
    QTRY_VERIFY(!s.in(s.item(QStringLiteral("chqLine0")), QStringLiteral("chqTick"))->property("on").toBool());
    s.click(QStringLiteral("chqLook"));
    QTRY_COMPARE(m->filter(), QStringLiteral("look"));
    s.click(QStringLiteral("chqAll"));

    // A picture chosen through the open panel shows above its name.
    QTemporaryDir dir;
    QImage photo(300, 140, QImage::Format_RGB32);
    photo.fill(QColor(QStringLiteral("#7FA8D8")));
    const QString path = dir.filePath(QStringLiteral("cheque-0045871-scan.png"));
    QVERIFY(photo.save(path));
    FilePicks::pickFiles = [path](FilePick) -> QCoro::Task<QList<QUrl>> { co_return QList<QUrl>{QUrl::fromLocalFile(path)}; };
    s.click(QStringLiteral("chqChoose"));
    QTRY_VERIFY(s.shown(QStringLiteral("chqPicture")));
    QCOMPARE(s.text(QStringLiteral("chqImageName")), QStringLiteral("cheque-0045871-scan.png"));
    s.save(QStringLiteral("cheque-filled"));

    // Return in the cheque number saves.
    s.click(QStringLiteral("chqNo"));
    s.key(Qt::Key_Return);
    QTRY_VERIFY(s.shown(QStringLiteral("chqSaved")));
    QVERIFY(s.idle());
    QTRY_VERIFY(s.text(QStringLiteral("chqSavedSub")).endsWith(QStringLiteral(" · صورة الشيك محفوظة")));
    QVERIFY(s.text(QStringLiteral("chqSavedTitle")).startsWith(QStringLiteral("سُجّل الشيك 0045871 بمبلغ ")));
    QVERIFY(!s.shown(QStringLiteral("chqWork")));
    QVERIFY(s.shown(QStringLiteral("chqBackToList")));
    s.save(QStringLiteral("cheque-saved"));

    s.click(QStringLiteral("chqAnother"));
    QTRY_VERIFY(s.shown(QStringLiteral("chqWork")));
    QVERIFY(s.chequeReady());
    QCOMPARE(m->chequeNo(), QString());
    QCOMPARE(m->chequeDate().date(), QDate(2026, 12, 9));

    // Escape never leaves the page: in a field, or on nothing, it keeps the page and what was
    // typed; on the calendar it closes the calendar only. «رجوع» is the way back.
    s.click(QStringLiteral("chqNo"));
    s.type(QStringLiteral("77"));
    QTRY_COMPARE(m->chequeNo(), QStringLiteral("77"));
    s.key(Qt::Key_Escape);
    s.click(QStringLiteral("chqTitle"));
    s.key(Qt::Key_Escape);
    fake::pastDelay(50);
    QCOMPARE(s.cheque(), m);
    QCOMPARE(m->chequeNo(), QStringLiteral("77"));
    s.Screen::click(s.in(s.item(QStringLiteral("chqDate")), QStringLiteral("dateInput")));
    s.key(Qt::Key_Down);
    QTRY_VERIFY(s.item(QStringLiteral("chqDate"))->property("open").toBool());
    s.key(Qt::Key_Escape);
    QTRY_VERIFY(!s.item(QStringLiteral("chqDate"))->property("open").toBool());
    s.key(Qt::Key_Escape);
    fake::pastDelay(50);
    QCOMPARE(s.cheque(), m);
    QCOMPARE(m->chequeNo(), QStringLiteral("77"));
    s.click(QStringLiteral("chqBack"));
    QVERIFY(s.settle([&] { return s.agr() && s.settled(); }));
    NO_WARNINGS(w);
}

namespace {

// The first Tab stop under `from` (a line's tick box is a pointer area inside its mark).
QQuickItem *stopIn(QQuickItem *from)
{
    if (!from)
        return nullptr;
    if (from->activeFocusOnTab())
        return from;
    for (QQuickItem *c : from->childItems()) {
        if (QQuickItem *stop = stopIn(c))
            return stop;
    }
    return nullptr;
}

// The customer account of the distribution's row that holds the keyboard, and whether the
// keyboard is on that row's tick box; empty when it is in no row.
QString focusedLine(const Pages &s, ChequeModel *m, bool *onTick)
{
    *onTick = false;
    for (QQuickItem *i = s.focused(); i; i = i->parentItem()) {
        if (i->objectName() == QLatin1String("chqTick"))
            *onTick = true;
        if (i->objectName().startsWith(QLatin1String("chqLine"))) {
            const int row = i->property("index").toInt();
            const QVariantList rows = m->shownRows();
            return row >= 0 && row < rows.size() ? rows.at(row).toMap().value(QStringLiteral("key")).toString() : QString();
        }
    }
    return {};
}

} // namespace

// The keyboard on the second line's tick box, Space takes that customer out of the spread: the
// rows come back from the new preview and the keyboard stays on the same customer's tick box,
// so the next Space puts that customer back rather than taking out another.
// The four figures' titles each take one line, at the smallest window too, and no figure is
// cut; where the strip has the room, every title reads whole at its own size.
void TestAgreementsView::figureTitlesTakeOneLine_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("1180") << QSize(1180, 760);
    QTest::newRow("1440") << QSize(1440, 900);
}

void TestAgreementsView::figureTitlesTakeOneLine()
{
    QFETCH(QSize, size);
    KitTest::Warnings w;
    Pages s;
    QVERIFY2(s.open(QStringLiteral("admin"), QStringLiteral("admin123"), size), qPrintable(w.all().join(QLatin1Char('\n'))));
    s.click(QStringLiteral("agrCheque"));
    QVERIFY(s.chequeReady());
    s.click(QStringLiteral("chqAmount"));
    s.type(QStringLiteral("70000"));
    QVERIFY(s.chequeReady());
    QTRY_VERIFY(textOf(s.in(s.item(QStringLiteral("kpiAmount")), QStringLiteral("kpiValue"))).contains(QStringLiteral("70,000.00")));
    QVERIFY(s.still(s.item(QStringLiteral("chqKpis"))));
    const QRectF strip = KitTest::sceneRect(s.item(QStringLiteral("chqKpis")));
    QStringList faults;
    for (const char *tile : {"kpiCustomers", "kpiExpected", "kpiAmount", "kpiDifference"}) {
        QQuickItem *t = s.item(QString::fromLatin1(tile));
        QQuickItem *title = s.in(t, QStringLiteral("kpiTitle"));
        QQuickItem *value = s.in(t, QStringLiteral("kpiValue"));
        QVERIFY(title && value);
        if (title->property("lineCount").toInt() != 1)
            faults << QStringLiteral("%1: the title takes %2 lines").arg(QString::fromLatin1(tile)).arg(title->property("lineCount").toInt());
        if (value->property("truncated").toBool())
            faults << QStringLiteral("%1: the figure is cut").arg(QString::fromLatin1(tile));
        if (!strip.adjusted(-0.5, 0, 0.5, 0).contains(KitTest::sceneRect(t)))
            faults << QStringLiteral("%1 lies past the strip").arg(QString::fromLatin1(tile));
        if (size.width() >= 1440 && (title->property("truncated").toBool() || title->implicitWidth() > title->width() + 0.5))
            faults << QStringLiteral("%1: the title does not read whole").arg(QString::fromLatin1(tile));
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    s.save(QStringLiteral("cheque-figures-%1").arg(size.width()));
    NO_WARNINGS(w);
}

void TestAgreementsView::tickKeepsItsCustomer()
{
    KitTest::Warnings w;
    Pages s;
    QVERIFY2(s.open(QStringLiteral("admin"), QStringLiteral("admin123"), QSize(1180, 760)), qPrintable(w.all().join(QLatin1Char('\n'))));
    s.click(QStringLiteral("agrCheque"));
    QVERIFY(s.chequeReady());
    ChequeModel *m = s.cheque();
    QTRY_VERIFY(s.shown(QStringLiteral("chqLine2")));
    const QString second = m->shownRows().at(1).toMap().value(QStringLiteral("key")).toString();
    QVERIFY(!second.isEmpty());
    QVERIFY(second != m->shownRows().at(0).toMap().value(QStringLiteral("key")).toString());

    QPointer<QQuickItem> tick = stopIn(s.in(s.item(QStringLiteral("chqLine1")), QStringLiteral("chqTick")));
    QVERIFY(tick);
    tick->forceActiveFocus(Qt::TabFocusReason);
    QTRY_VERIFY(tick->hasActiveFocus());
    bool onTick = false;
    for (int round = 0; round < 2; ++round) {
        s.key(Qt::Key_Space);
        QTRY_COMPARE(m->excluded().contains(second), round == 0);
        QCOMPARE(m->excluded().size(), round == 0 ? 1 : 0);
        QVERIFY(s.chequeReady());
        // The rows were made again from the reply.
        QTRY_VERIFY(!tick);
        QTRY_COMPARE(focusedLine(s, m, &onTick), second);
        QVERIFY(onTick);
        tick = s.focused();
    }
    NO_WARNINGS(w);
}

// A save the server refuses while the user stands at the foot of the page: its message shows in
// the error strip at the top, and the page scrolls up until the strip is in view.
void TestAgreementsView::failedSaveShowsItsMessage()
{
    KitTest::Warnings w;
    Pages s;
    QVERIFY2(s.open(QStringLiteral("admin"), QStringLiteral("admin123"), QSize(1180, 760)), qPrintable(w.all().join(QLatin1Char('\n'))));
    s.click(QStringLiteral("agrCheque"));
    QVERIFY(s.chequeReady());
    ChequeModel *m = s.cheque();
    s.click(QStringLiteral("chqNo"));
    s.type(QStringLiteral("0045872"));
    s.click(QStringLiteral("chqAmount"));
    s.type(QStringLiteral("70000"));
    QVERIFY(s.chequeReady());
    QTRY_VERIFY(s.item(QStringLiteral("chqSave"))->isEnabled());
    s.server.route("POST", QStringLiteral("api/agreements/cheques"), [](const fake::Request &, const SampleServer::Params &) {
        return SampleServer::error(500, QStringLiteral("تعذّر حفظ الشيك الآن."), QStringLiteral("internal"));
    });

    // At the page's foot, where the save button is.
    QQuickItem *page = s.item(QStringLiteral("chqScroll"));
    QVERIFY(page);
    const qreal foot = std::max<qreal>(0, page->property("contentHeight").toReal() - page->height());
    QVERIFY2(foot > 0, "the page does not scroll at 1180 x 760");
    page->setProperty("contentY", foot);
    QVERIFY(s.still(s.item(QStringLiteral("chqSave"))));
    QVERIFY(!s.shown(QStringLiteral("chqError")));
    s.click(QStringLiteral("chqSave"));
    QTRY_VERIFY(s.shown(QStringLiteral("chqError")));
    QVERIFY(s.idle());
    QVERIFY(!m->saved());
    QVERIFY(!m->errorText().isEmpty());
    QCOMPARE(s.item(QStringLiteral("chqError"))->property("text").toString(), m->errorText());
    QQuickItem *strip = s.item(QStringLiteral("chqError"));
    QVERIFY(s.still(strip));
    QTRY_VERIFY2(InSight::cutOff(strip).isEmpty(), qPrintable(InSight::cutOff(strip)));
    s.save(QStringLiteral("cheque-failed-save"));
    NO_WARNINGS(w);
}

QTEST_MAIN(TestAgreementsView)
#include "tst_agreements_view.moc"
