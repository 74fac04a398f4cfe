// The attendance board and the leave page in the shell against the sample server, on a real
// display at 1180 x 760: what the board draws (the day switch that stops at today, the tiles that
// filter the rows by mouse and by keyboard, the shop chips, the table's cells left to right where
// they must be, nothing cut), and what the leave page draws (the switch moved by the arrows, the
// request cards and their decision buttons, which wait while a decision is sent, the note, the
// balances). Any QML warning fails the test; screenshots go to the build folder.

#include "ShellScene.h"

#include "AttendanceModel.h"
#include "Bidi.h"
#include "Clock.h"
#include "LeaveModel.h"

#include <QQuickItem>
#include <QQuickStyle>

Q_IMPORT_QML_PLUGIN(Teravo_ViewsPlugin)
Q_IMPORT_QML_PLUGIN(Teravo_PagesPlugin)

namespace {

int count(QQuickItem *root, const QString &prefix)
{
    int n = 0;
    Screen::collect(root, prefix, &n);
    return n;
}

struct Staff : Screen
{
    Staff() { size = QSize(1180, 760); }

    template <class M>
    M *page() const { return qobject_cast<M *>(shell()->page().get()); }

    template <class M>
    bool open(const QString &key, const QString &firstRow)
    {
        if (!start(QStringLiteral("admin"), QStringLiteral("admin123")))
            return false;
        shell()->navigate(key);
        return settle([&] { return page<M>() && shown(firstRow); }, firstRow) && still(pageView());
    }
    QStringList faults() const
    {
        QStringList out;
        KitTest::layoutFaults(pageView(), nullptr, QRectF(), &out);
        return out;
    }
    bool tabTo(const QString &name) const
    {
        for (int n = 0; n < 60; ++n) {
            if (KitTest::tab(window()) == name)
                return true;
        }
        return false;
    }
    QStringList statuses() const
    {
        QStringList out;
        for (QQuickItem *b : Screen::allShown(pageView(), QStringLiteral("attStatus")))
            out << b->property("status").toString();
        return out;
    }
};

} // namespace

class TestStaffView : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QQuickStyle::setStyle(QStringLiteral("Basic")); }
    void attendanceBoard();
    void attendanceAvatarsShowWholeCharacters();
    void attendanceByKeyboard_data();
    void attendanceByKeyboard();
    void leavePage();
};

// Every text drawn under `item`.
static void drawnTexts(QQuickItem *item, QStringList *out)
{
    if (item->inherits("QQuickText"))
        out->append(item->property("text").toString());
    for (QQuickItem *child : item->childItems())
        drawnTexts(child, out);
}

// A row's avatar shows the initials the server sends whole: a joined emoji, a flag after an
// emoji and a skin tone are each one character, with the second initial beside it.
void TestStaffView::attendanceAvatarsShowWholeCharacters()
{
    KitTest::Warnings w;
    Staff s;
    const QStringList initials{u"\U0001F468\u200D\U0001F469\u200D\U0001F467\u0633"_qs,
                               u"\U0001F600\U0001F1E9\U0001F1FF"_qs, u"\U0001F44D\U0001F3FD\u0639"_qs};
    s.server.spoil(QStringLiteral("api/staff/day"), [initials](const J &reply) {
        J::Object day = reply.rawObj();
        J::Array rows = reply["rows"].arr();
        for (qsizetype i = 0; i < initials.size() && i < rows.size(); ++i) {
            J::Object row = rows[i].rawObj();
            row.insert(QStringLiteral("initials"), J(initials[i]));
            rows[i] = J(row);
        }
        day.insert(QStringLiteral("rows"), J(rows));
        return J(day);
    });
    QVERIFY(s.open<AttendanceModel>(QStringLiteral("att"), QStringLiteral("attRow0")));
    for (qsizetype i = 0; i < initials.size(); ++i) {
        QQuickItem *row = s.shown(QStringLiteral("attRow%1").arg(i));
        QVERIFY(row);
        QStringList drawn;
        drawnTexts(row, &drawn);
        QVERIFY2(drawn.contains(initials[i]), qPrintable(drawn.join(u" | ")));
    }
    NO_WARNINGS(w);
}

void TestStaffView::attendanceBoard()
{
    KitTest::Warnings w;
    Staff s;
    QVERIFY(s.open<AttendanceModel>(QStringLiteral("att"), QStringLiteral("attRow0")));
    AttendanceModel *m = s.page<AttendanceModel>();
    s.save("attendance");
    const QStringList faults = s.faults();
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));

    // The header: the rule and the day, each figure isolated in its line.
    QCOMPARE(Bidi::bare(textOf(s.shown("attRule"))),
             QStringLiteral("التأخر بعد 10 دقيقة من بداية الدوام، والساعات الإضافية بعد 30 دقيقة من نهايته"));
    QVERIFY(textOf(s.shown("attDay")).contains(Bidi::LRI));
    QCOMPARE(textOf(s.shown("attDay")), m->dayText());
    QCOMPARE(textOf(s.shown("attPresent")), m->present());
    QCOMPARE(Bidi::bare(textOf(s.shown("attStaffCount"))), QStringLiteral("من 7"));

    // Today's board: the next day is off and its chevron muted; a day back turns it on.
    const bool today = m->isToday();
    QCOMPARE(s.shown("attNextDay")->isEnabled(), !today);
    if (today) {
        QCOMPARE(s.shown("attNextIcon")->property("color").value<QColor>(), QColor(0x7A, 0x84, 0x98));
        s.click(s.shown("attPrevDay"));
        QTRY_VERIFY(!m->isBusy() && !m->isToday());
        QTRY_VERIFY(s.shown("attNextDay")->isEnabled());
        QCOMPARE(s.shown("attNextIcon")->property("color").value<QColor>(), QColor(0x0E, 0x1A, 0x2E));
        s.click(s.shown("attNextDay"));
        QTRY_VERIFY(!m->isBusy() && m->isToday());
    }

    // Three shops and the all-shops chip, which sums their counts.
    QCOMPARE(count(s.pageView(), "attShop"), 4 + 1);   // the row itself is "attShops"
    QVERIFY(s.shown("attShop0")->property("selected").toBool());
    QCOMPARE(count(s.pageView(), "attRow"), 7);

    // A tile chooses the rows; "عرض الكل" brings them back. Nothing is asked of the server.
    const int loads = s.server.fake().count("GET", "api/staff/day");
    for (const char *tile : {"attAbsentTile", "attLateTile", "attLeaveTile"}) {
        s.click(s.shown(tile));
        const QString key = m->filter();
        QTRY_COMPARE(qsizetype(s.statuses().size()), qsizetype(m->rows().size()));
        for (const QString &st : s.statuses())
            QCOMPARE(st, key);
    }
    s.click(s.shown("attAllTile"));
    QTRY_COMPARE(s.statuses().size(), 7);
    QCOMPARE(s.server.fake().count("GET", "api/staff/day"), loads);

    // A shop's chip loads that shop's board; its rows only.
    s.click(s.shown("attShop1"));
    QTRY_VERIFY(!m->isBusy() && m->shopKey() == QLatin1String("5a0e0c1d-0000-4000-8000-000000000001"));
    QTRY_COMPARE(count(s.pageView(), "attRow"), 3);
    QVERIFY(s.shown("attShop1")->property("selected").toBool());
    QVERIFY(!s.shown("attShop0")->property("selected").toBool());

    // The cells: times read left to right, check-in before the arrow.
    QVERIFY(s.still(s.pageView()));
    for (QQuickItem *times : Screen::allShown(s.pageView(), QStringLiteral("attTimes"))) {
        QQuickItem *in = Screen::allShown(times, QStringLiteral("attIn")).value(0);
        QQuickItem *out = Screen::allShown(times, QStringLiteral("attOut")).value(0);
        QVERIFY(in && out);
        QVERIFY(in->mapToScene(QPointF()).x() < out->mapToScene(QPointF()).x());
    }
    s.save("attendance-shop");
    const QStringList shopFaults = s.faults();
    QVERIFY2(shopFaults.isEmpty(), qPrintable(shopFaults.join(u'\n')));
    NO_WARNINGS(w);
}

// The board opens on today, or on Thursday when today is the Friday rest (whose next day is then
// today itself): the test runs on both kinds of day, whatever the machine's date.
void TestStaffView::attendanceByKeyboard_data()
{
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QString>("opens");
    QTest::newRow("a Wednesday") << QDateTime(QDate(2026, 12, 16), QTime(10, 0)) << "16/12/2026";
    QTest::newRow("a Friday") << QDateTime(QDate(2026, 12, 18), QTime(10, 0)) << "17/12/2026";
}

void TestStaffView::attendanceByKeyboard()
{
    QFETCH(QDateTime, now);
    QFETCH(QString, opens);
    const Clock::Pin pin(now);
    KitTest::Warnings w;
    Staff s;
    QVERIFY(s.open<AttendanceModel>(QStringLiteral("att"), QStringLiteral("attRow0")));
    AttendanceModel *m = s.page<AttendanceModel>();
    QVERIFY(m->dayText().contains(opens));
    // The day buttons, the tiles and the chips are stops of the Tab chain; Space and Return act:
    // back a day and forward again comes back to the day the board opened on.
    QVERIFY(s.tabTo(QStringLiteral("attPrevDay")));
    s.key(Qt::Key_Space);
    QTRY_VERIFY(!m->isBusy() && !m->dayText().contains(opens));
    QVERIFY(s.tabTo(QStringLiteral("attNextDay")));
    s.key(Qt::Key_Return);
    QTRY_VERIFY(!m->isBusy() && m->dayText().contains(opens));
    QVERIFY(s.tabTo(QStringLiteral("attLateTile")));
    s.key(Qt::Key_Space);
    QCOMPARE(m->filter(), QStringLiteral("late"));
    QVERIFY(s.tabTo(QStringLiteral("attAllTile")));
    s.key(Qt::Key_Return);
    QCOMPARE(m->filter(), QStringLiteral("all"));
    QVERIFY(s.tabTo(QStringLiteral("attShop2")));
    s.key(Qt::Key_Space);
    QTRY_VERIFY(!m->isBusy() && m->shopKey() == QLatin1String("5a0e0c1d-0000-4000-8000-000000000002"));
    NO_WARNINGS(w);
}

void TestStaffView::leavePage()
{
    KitTest::Warnings w;
    Staff s;
    QVERIFY(s.open<LeaveModel>(QStringLiteral("leave"), QStringLiteral("leaveRow0")));
    LeaveModel *m = s.page<LeaveModel>();
    s.save("leave");
    const QStringList faults = s.faults();
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    QCOMPARE(s.shown("leaveFilter")->property("selection").toString(), QStringLiteral("Pending"));
    QCOMPARE(textOf(s.shown("leavePending")), m->pending());
    QVERIFY(!s.shown("leaveEmpty"));
    QCOMPARE(s.shown("leaveBalanceList")->property("count").toInt(), 7);
    // The lowest balance first, a whole number.
    QCOMPARE(textOf(Screen::allShown(s.shown("leaveBalance0"), QStringLiteral("leaveBalanceDays")).value(0)), QStringLiteral("2"));

    // Every pending card offers the decision to an approver.
    QVERIFY(s.shown("leaveRow0"));
    QVERIFY(Screen::allShown(s.shown("leaveRow0"), QStringLiteral("leaveApprove")).value(0));

    // The server refuses what the user may not decide (their own request), and the page says so.
    int own = -1;
    for (int i = 0; i < m->items().size(); ++i)
        if (m->items()[i]["employeeName"].str() == QStringLiteral("كريم بن علي"))
            own = i;
    QVERIFY(own >= 0);
    m->decideAt(own, true);
    QTRY_VERIFY(!m->isBusy());
    QCOMPARE(m->errorText(), QStringLiteral("ليس هذا الطلب بانتظار قرارك."));
    QVERIFY(m->toastText().isEmpty());
    QTRY_VERIFY(s.shown("leaveError"));

    // A decision by keyboard: the buttons wait while it is sent; then the note and the new list.
    const int before = int(m->items().size());
    const QString name = m->items().first()["employeeName"].str();
    QVERIFY(s.tabTo(QStringLiteral("leaveApprove")));
    QQuickItem *approve = s.window()->activeFocusItem();
    s.key(Qt::Key_Space);
    QVERIFY(!approve->isEnabled());
    QTRY_VERIFY(!m->isBusy());
    QVERIFY2(!m->hasError(), qPrintable(m->errorText()));
    QVERIFY(s.shown("leaveToast"));
    QVERIFY(Bidi::bare(m->toastText()).startsWith(QStringLiteral("اعتُمد طلب ") + name));
    QTRY_COMPARE(int(m->items().size()), before - 1);
    s.save("leave-decided");

    // The switch moves with the arrows, the way they point; the note stays.
    s.shown("leaveFilter")->forceActiveFocus();
    s.key(Qt::Key_Left);
    QTRY_VERIFY(!m->isBusy() && m->filter() == QLatin1String("Approved"));
    QVERIFY(Bidi::bare(m->toastText()).startsWith(QStringLiteral("اعتُمد طلب ")));
    QTRY_VERIFY(s.shown("leaveRow0"));
    // Decided requests offer no buttons.
    QVERIFY(Screen::allShown(s.pageView(), QStringLiteral("leaveApprove")).isEmpty());
    s.key(Qt::Key_Left);
    QTRY_VERIFY(!m->isBusy() && m->filter() == QLatin1String("Rejected"));
    s.save("leave-rejected");
    const QStringList rejectedFaults = s.faults();
    QVERIFY2(rejectedFaults.isEmpty(), qPrintable(rejectedFaults.join(u'\n')));
    NO_WARNINGS(w);
}

QTEST_MAIN(TestStaffView)
#include "tst_staff_view.moc"
