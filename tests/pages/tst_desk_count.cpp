// The desk count's model over HTTP: the first load and the counts already saved, the typed
// counts and their differences, the save and the approval with their bodies and failures; and
// the faults mended (a count typed in Arabic-Indic digits or with a decimal left out while the
// save said it was done, an approval sent twice).
#include "../app/Harness.h"
#include "DeskCountModel.h"

#include <QTest>

namespace {

// Wraps the pairs into a J object, so replies can be nested inline; an empty list gives an empty
// object.
J obj(std::initializer_list<std::pair<QString, J>> members)
{
    J::Object o;
    for (const auto &[k, v] : members)
        o.insert(k, v);
    return J(o);
}

// Builds one line of a count as the server would send it. Code and name are derived from the id,
// so line "b" is named "صنف b", the name the refused save must quote.
J line(const QString &id, qint64 expected, J counted = J())
{
    J::Object o{{"id", J(id)}, {"code", J("K-" + id)}, {"name", J("صنف " + id)}, {"expected", J(expected)}};
    // An uncounted line comes in two shapes: "b" carries an explicit null, while the others leave
    // the member out, as line("a", 10) does in a later reply.
    if (!counted.isNull() || id == "b")
        o.insert("counted", counted);
    return J(o);
}

// The default record holds one line of each kind: a saved whole count, a null one, and two halves
// of opposite sign that show the rounding (-2.5 fills as "-3", 7.5 as "8"). The order matters,
// since the tests type by row index: 0 is "a", 1 is "b", 2 is "c".
J desk(const QString &status = QStringLiteral("Open"), J::Array lines = {line("a", 10, J(7)), line("b", 5), line("c", 3, J(-2.5)), line("d", 4, J(7.5))})
{
    return obj({{"id", J("d1")}, {"no", J("INV-2048")}, {"warehouse", J("القبة")}, {"status", J(status)}, {"lines", J(lines)}});
}

J withRole(const QString &role)
{
    J::Object u = user({"inventory.manage"}).rawObj();
    // An empty role inserts nothing, so the user stays as user() built it.
    if (!role.isEmpty())
        u.insert("role", J(role));
    return J(u);
}

// One signed-in session with its fake server and the count's model on top. Each test makes its
// own, so routes, log and typing do not carry over.
struct Page
{
    // Declared before the model, so it is destroyed after it: the model's handle goes first, while
    // the shell and server still exist.
    Signed s;
    std::shared_ptr<DeskCountModel> m;

    // Signs in, then makes the model and waits for its first load. It gives false if the sign-in
    // fails, in which case m stays null and must not be used, or if the model is still busy after
    // five seconds.
    bool open(const J &record = desk(), const QString &role = QStringLiteral("manager"))
    {
        if (!s.start(withRole(role)))
            return false;
        // The route has to stand before the model is made, because making it starts the load.
        // Clearing the log next drops what the sign-in sent, so targets() begins with the model's
        // own requests.
        s.server.on("GET", "api/stock/counts/d1", fake::Reply::json(record));
        s.server.clearLog();
        m = PageModel::make<DeskCountModel>(s.shell(), QStringLiteral("d1"));
        return idle();
    }
    // Runs the event loop until the model rests, and returns at once if it is not busy. A true
    // result therefore says nothing about whether a request was made; the tests check the log or
    // the results for that.
    bool idle() const { return QTest::qWaitFor([&] { return !m->isBusy(); }, 5000); }
    // The log in order of arrival, each entry as method, blank and raw target, so that one
    // comparison checks both which requests went out and their order.
    QList<QByteArray> targets() const
    {
        QList<QByteArray> out;
        for (const fake::Request &r : s.server.log())
            out.append(r.method + ' ' + r.rawTarget);
        return out;
    }
    J line(const QString &id) const
    {
        for (const J &l : m->lines()) {
            if (l.id() == id)
                return l;
        }
        return {};
    }
};

} // namespace

// Qt Test runs the private slots in turn; a slot with a twin ending in _data runs once for each
// row that twin adds.
class TestDeskCount : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void firstLoadFills();
    void failedFirstLoad();
    void openAndApproval_data();
    void openAndApproval();
    void differences_data();
    void differences();
    void saveSendsWhatReads();
    void saveRefusesWhatDoesNotRead();
    void saveFailureKeepsTyping();
    void approveAsksThenSendsBoth();
    void approveStopsWhenThePutFails();
    void oneRequestAtATime();
};

void TestDeskCount::firstLoadFills()
{
    Page p;
    QVERIFY(p.open());
    QCOMPARE(p.targets(), (QList<QByteArray>{"GET /api/stock/counts/d1"}));
    QCOMPARE(p.m->title(), QStringLiteral("جرد القبة"));
    QCOMPARE(p.m->subtitle(), QStringLiteral("جرد بدأ من البرنامج: يُكتب العدّ هنا، ويعتمده مدير المحل. INV-2048"));
    // Saved counts fill the fields, halves away from zero; a null count leaves none.
    QCOMPARE(p.m->counted(), (QHash<QString, QString>{{"a", "7"}, {"c", "-3"}, {"d", "8"}}));
    QCOMPARE(p.m->rowList()->count(), 4);
    QCOMPARE(p.m->rowList()->at(0)["typed"].toString(), QStringLiteral("7"));
    // Line "b" has no saved count: its field is empty and it reads as uncounted, not as 5 short.
    QCOMPARE(p.m->rowList()->at(1)["typed"].toString(), QString());
    QCOMPARE(p.m->rowList()->at(1)["diffText"].toString(), QStringLiteral("لم يُعدّ"));
}

// Does not go through open(), which would register a successful reply for the same route.
void TestDeskCount::failedFirstLoad()
{
    Page p;
    QVERIFY(p.s.start(withRole("manager")));
    p.s.server.on("GET", "api/stock/counts/d1", fake::Reply::json(obj({{"message", J("غير موجود")}}), 404));
    p.m = PageModel::make<DeskCountModel>(p.s.shell(), QStringLiteral("d1"));
    // Busy as soon as it is made, which proves the load has begun; otherwise the wait below could
    // end before anything was asked.
    QVERIFY(p.m->isBusy());
    QVERIFY(p.idle());
    QCOMPARE(p.m->errorText(), QStringLiteral("غير موجود"));
    QVERIFY(!p.m->isOpen());
    QVERIFY(p.m->lines().isEmpty());
    // With no record the warehouse and number are blank, leaving the fixed words and their
    // trailing blank.
    QCOMPARE(p.m->title(), QStringLiteral("جرد "));
    QCOMPARE(p.m->subtitle(), QStringLiteral("جرد بدأ من البرنامج: يُكتب العدّ هنا، ويعتمده مدير المحل. "));
}

// Status and role are compared with their exact case. "open" is not an open count, and
// "storekeeper" is not the role that is refused, so it may approve. A closed count cannot be
// approved even by a manager.
void TestDeskCount::openAndApproval_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("role");
    QTest::addColumn<bool>("open");
    QTest::addColumn<bool>("approve");
    QTest::newRow("manager") << "Open" << "manager" << true << true;
    QTest::newRow("no role") << "Open" << "" << true << true;
    QTest::newRow("storekeeper") << "Open" << "Storekeeper" << true << false;
    QTest::newRow("storekeeper in lower case") << "Open" << "storekeeper" << true << true;
    QTest::newRow("open in lower case") << "open" << "manager" << false << false;
    QTest::newRow("approved") << "Approved" << "manager" << false << false;
}

void TestDeskCount::openAndApproval()
{
    QFETCH(QString, status);
    QFETCH(QString, role);
    QFETCH(bool, open);
    QFETCH(bool, approve);
    Page p;
    QVERIFY(p.open(desk(status), role));
    QCOMPARE(p.m->isOpen(), open);
    QCOMPARE(p.m->canApprove(), approve);
}

// Each row is a typed text against the expected 5: "3" is 2 short, "-1" is 6 short, "7" is 2 over.
// Surrounding blanks, a sign and Arabic-Indic digits are read, but "5.0" is not, though it equals
// 5, and it shows as uncounted.
void TestDeskCount::differences_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("text");
    QTest::newRow("match") << "5" << "Approved" << "مطابق";
    QTest::newRow("short") << "3" << "Late" << "نقص 2";
    QTest::newRow("over") << "7" << "Due" << "زيادة 2";
    QTest::newRow("blanks around") << " 7 " << "Due" << "زيادة 2";
    QTest::newRow("plus") << "+4" << "Late" << "نقص 1";
    QTest::newRow("minus") << "-1" << "Late" << "نقص 6";
    QTest::newRow("arabic-indic") << QString::fromUtf8("٥") << "Approved" << "مطابق";
    QTest::newRow("decimal") << "5.0" << "grey" << "لم يُعدّ";
    QTest::newRow("letter") << "x" << "grey" << "لم يُعدّ";
    QTest::newRow("empty") << "" << "grey" << "لم يُعدّ";
}

void TestDeskCount::differences()
{
    QFETCH(QString, typed);
    QFETCH(QString, status);
    QFETCH(QString, text);
    Page p;
    QVERIFY(p.open());
    p.m->setCountedAt(1, typed);   // line "b", expected 5
    // The field keeps the text exactly as typed, blanks included; reading it as a number is a
    // separate step.
    QCOMPARE(p.m->counted().value("b"), typed);
    QCOMPARE(p.m->rowList()->at(1)["diffStatus"].toString(), status);
    QCOMPARE(p.m->rowList()->at(1)["diffText"].toString(), text);
}

// Every line that reads is sent, typed now or saved before; an emptied one is not.
void TestDeskCount::saveSendsWhatReads()
{
    Page p;
    QVERIFY(p.open());
    // The reply deliberately differs from what is sent: it has no line "d". The fields checked
    // after the save can thus come only from the reply, since "d" would otherwise still hold "8".
    p.s.server.on("PUT", "api/stock/counts/d1", fake::Reply::json(desk("Open", {line("a", 10, J(12)), line("b", 5, J(4))})));
    p.m->setCountedAt(0, QStringLiteral(" 12 "));
    p.m->setCountedAt(1, QString::fromUtf8("٤"));
    p.m->setCountedAt(2, QString());
    p.s.server.clearLog();
    p.m->save();
    QVERIFY(p.idle());
    // Compared as bytes, so member and line order count too. " 12 " is sent as 12, the
    // Arabic-Indic digit as 4, the emptied "c" is left out, and the untouched "d" goes as the
    // rounded 8 of its field, not the 7.5 the server sent.
    QCOMPARE(p.s.server.requests("PUT", "api/stock/counts/d1").first().json().toJson(),
             QByteArray("{\"lines\":[{\"lineId\":\"a\",\"counted\":12},{\"lineId\":\"b\",\"counted\":4},{\"lineId\":\"d\",\"counted\":8}]}"));
    QCOMPARE(p.m->toastText(), QStringLiteral("حُفظ العدّ"));
    // The reply fills the fields again.
    QCOMPARE(p.m->counted(), (QHash<QString, QString>{{"a", "12"}, {"b", "4"}}));
    QVERIFY(!p.m->hasError());

    // An open count without lines sends an empty list.
    Page e;
    QVERIFY(e.open(desk("Open", {})));
    e.s.server.on("PUT", "api/stock/counts/d1", fake::Reply::json(desk("Open", {})));
    // Nothing to count does not suppress the request.
    e.m->save();
    QVERIFY(e.idle());
    QCOMPARE(e.s.server.requests("PUT", "api/stock/counts/d1").first().json().toJson(), QByteArray("{\"lines\":[]}"));
}

// A field that holds something other than a whole number stops the save and the approval with
// its line named, and keeps what was typed.
void TestDeskCount::saveRefusesWhatDoesNotRead()
{
    Page p;
    QVERIFY(p.open());
    p.m->setCountedAt(1, QStringLiteral("12.5"));
    p.s.server.clearLog();
    p.m->save();
    // Checked without waiting: the refusal happens inside save(), before any request.
    QCOMPARE(p.m->errorText(), QStringLiteral("العدد المكتوب لـ«صنف b» ليس عدداً صحيحاً."));
    p.m->approve();
    QVERIFY(p.idle());
    // Covers both calls, as the log was cleared before the save.
    QCOMPARE(p.s.server.log().size(), 0);
    QVERIFY(!p.m->toast());
    QCOMPARE(p.m->counted().value("b"), QStringLiteral("12.5"));
    // Blanks alone are an uncounted line, not an error.
    p.s.server.on("PUT", "api/stock/counts/d1", fake::Reply::json(desk()));
    p.m->setCountedAt(1, QStringLiteral("  "));
    p.m->save();
    QVERIFY(p.idle());
    // The error of the refused save is gone once a save goes through.
    QVERIFY(!p.m->hasError());
    QCOMPARE(p.s.server.count("PUT", "api/stock/counts/d1"), 1);
}

// Fields are refilled only by a successful reply, so after a failure the typed "6" remains and can
// be sent again.
void TestDeskCount::saveFailureKeepsTyping()
{
    Page p;
    QVERIFY(p.open());
    p.s.server.on("PUT", "api/stock/counts/d1", fake::Reply::json(obj({{"message", J("تعذّر الحفظ")}}), 500));
    p.m->setCountedAt(1, QStringLiteral("6"));
    p.m->save();
    QVERIFY(p.idle());
    QCOMPARE(p.m->errorText(), QStringLiteral("تعذّر الحفظ"));
    QCOMPARE(p.m->counted().value("b"), QStringLiteral("6"));
    QVERIFY(!p.m->toast());
}

void TestDeskCount::approveAsksThenSendsBoth()
{
    Page p;
    QVERIFY(p.open());
    p.s.server.on("PUT", "api/stock/counts/d1", fake::Reply::json(desk()));
    // This save leaves its own toast behind, so the approval's toast below has to replace it.
    p.m->save();
    QVERIFY(p.idle());
    QCOMPARE(p.m->toastText(), QStringLiteral("حُفظ العدّ"));
    p.s.server.on("POST", "api/stock/counts/d1/approve", fake::Reply::json(desk("Approved")));
    p.m->setConfirmApprove(true);
    p.s.server.clearLog();
    p.m->approve();
    // The question closes within the call, before either reply arrives.
    QVERIFY(!p.m->confirmApprove());
    QVERIFY(p.idle());
    // The counts go first and the approval second, so the server approves what is on screen. The
    // approval has no body, which makes the PUT the only carrier of the counts.
    QCOMPARE(p.targets(), (QList<QByteArray>{"PUT /api/stock/counts/d1", "POST /api/stock/counts/d1/approve"}));
    QVERIFY(p.s.server.log().last().body.isEmpty());
    QCOMPARE(p.m->toastText(), QStringLiteral("اعتُمد الجرد وسُوّي المخزون"));
    // Only the approval's reply says "Approved"; the PUT's still said "Open".
    QVERIFY(!p.m->isOpen());
    // Closed: neither is sent again.
    p.s.server.clearLog();
    p.m->save();
    p.m->approve();
    QVERIFY(p.idle());
    QCOMPARE(p.s.server.log().size(), 0);
}

void TestDeskCount::approveStopsWhenThePutFails()
{
    Page p;
    QVERIFY(p.open());
    p.s.server.on("PUT", "api/stock/counts/d1", fake::Reply::json(obj({{"message", J("مرفوض")}}), 409));
    // Ready to succeed, so an approval sent in spite of the failed PUT would close the count and
    // break the last check.
    p.s.server.on("POST", "api/stock/counts/d1/approve", fake::Reply::json(desk("Approved")));
    p.m->setCountedAt(1, QStringLiteral("4"));
    p.m->approve();
    QVERIFY(p.idle());
    QCOMPARE(p.s.server.count("POST", "api/stock/counts/d1/approve"), 0);
    QCOMPARE(p.m->errorText(), QStringLiteral("مرفوض"));
    QVERIFY(p.m->isOpen());

    // The PUT goes through, the POST fails: the typing stays and the record is not refreshed.
    p.s.server.on("PUT", "api/stock/counts/d1", fake::Reply::json(desk("Open", {line("a", 10)})));
    p.s.server.on("POST", "api/stock/counts/d1/approve", fake::Reply::json(obj({{"message", J("لا يحق")}}), 403));
    p.m->approve();
    QVERIFY(p.idle());
    QCOMPARE(p.m->errorText(), QStringLiteral("لا يحق"));
    QCOMPARE(p.m->counted().value("b"), QStringLiteral("4"));
    // The PUT's reply held a single uncounted line. Had it been applied, one line would remain and
    // "b" would be blank; four lines and the "4" show that it was not, unlike after a plain save.
    QCOMPARE(p.m->lines().size(), 4);
}

// Only a storekeeper is refused the approval, and no request starts while one runs.
void TestDeskCount::oneRequestAtATime()
{
    Page p;
    QVERIFY(p.open(desk(), QStringLiteral("Storekeeper")));
    // The delay keeps the first save running when the second is called; the second is then
    // dropped, leaving one PUT. A storekeeper may still save, though not approve.
    p.s.server.on("PUT", "api/stock/counts/d1", fake::Reply::json(desk()).delayed(200));
    p.s.server.clearLog();
    p.m->approve();
    QCOMPARE(p.s.server.log().size(), 0);
    p.m->save();
    p.m->save();
    QVERIFY(p.idle());
    QCOMPARE(p.s.server.count("PUT", "api/stock/counts/d1"), 1);
}

// The class is declared in a source file, so the moc output has to be included after it for its
// meta-object to be compiled.
QTEST_MAIN(TestDeskCount)
#include "tst_desk_count.moc"
