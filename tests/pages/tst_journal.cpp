// The journal page over HTTP: the request path, paging and the month and source switches; the
// lock text; the balance of the manual entry and its body; locking and reopening; the accounts
// kept from the first reply that has them; overtaken loads; one post at a time.
#include "../app/Harness.h"
#include "Clock.h"
#include "JournalModel.h"

#include <QJsonDocument>
#include <QTest>

namespace {

J obj(std::initializer_list<std::pair<QString, J>> members)
{
    return J(J::Object(members));
}

// `locked` is a J rather than a bool so that a row can carry the lock as a boolean, a number, a
// text or nothing, which lockText() makes use of.
J period(const QString &month, const J &locked, const QString &by = {}, const QString &reason = {})
{
    return obj({{"month", J(month)}, {"locked", locked}, {"by", J(by)}, {"reason", J(reason)}});
}

J accountsOf(const QStringList &codes)
{
    J::Array out;
    for (const QString &c : codes)
        out.append(obj({{"code", J(c)}, {"name", J("حساب " + c)}}));
    return J(out);
}

// QJsonObject keeps its keys sorted, so the text does not depend on the order in which members
// were set. The expected bodies below therefore list their keys alphabetically: accountCode,
// credit, debit.
QByteArray compact(const J &v)
{
    return QJsonDocument::fromVariant(v.toVariant()).toJson(QJsonDocument::Compact);
}

// A server whose journal has 45 entries for every month and source; page 2 answers after
// `slowPage2` ms, with a server failure when `failPage2`; the accounts change with every reply.
struct Journal
{
    // Members are destroyed in reverse order: the pin first, then this struct's hold on the model,
    // and `s` with its server and shell last. The handlers set up in open() capture `this`, so a
    // Journal has to stay where it was built.
    Signed s;
    std::shared_ptr<JournalModel> m;
    int total = 45;
    int entriesPerReply = 1; // a server that sends more than a page sets more
    int slowPage2 = 0;
    bool failPage2 = false;
    int slowLock = 0;
    // Counts the list replies that succeeded. The number also becomes the account code in each
    // reply after the first, which shows from which reply the accounts were taken.
    int replies = 0;
    bool locked = false; // March, as the server holds it
    std::optional<Clock::Pin> pin;

    // The order matters: the clock is pinned first, then the replies are registered, and the model
    // is made last because its first load starts right away. True means that page 1 of March 2026
    // has settled; false means that the sign-in failed or the model stayed busy.
    bool open(const QStringList &permissions = {"journals.manage", "periods.close"})
    {
        pin.emplace(QDateTime(QDate(2026, 3, 15), QTime(12, 0)));
        if (!s.start(user(permissions)))
            return false;
        s.server.on("GET", "api/finance/journal", [this](const fake::Request &r) {
            const QString page = r.query.queryItemValue("page");
            // The failure returns before `replies` is raised, so a failed page 2 does not use up
            // an account code.
            if (page == QLatin1String("2") && failPage2)
                return fake::Reply::json(obj({{"message", J("عطل")}}), 500).delayed(slowPage2);
            ++replies;
            // Reply 1 lists no accounts, reply 2 lists one with code "2", reply 3 one with code
            // "3".
            const J accounts = replies == 1 ? J(J::Array{}) : accountsOf({QString::number(replies)});
            // On page 1 the first entry is "p1" and has no lines. The further ones are "p1-1",
            // "p1-2" and so on, with one line each and debits of 1001, 1002.
            // keepsThePageItAskedFor() relies on both.
            J::Array entries{obj({{"no", J("p" + page)}})};
            for (int i = 1; i < entriesPerReply; ++i)
                entries.append(obj({{"no", J("p" + page + "-" + QString::number(i))},
                                    {"lines", J(J::Array{obj({{"debit", J(double(1000 + i))}, {"credit", J(0.0)}})})}}));
            // The debits add up to 100.5 + 0.25 = 100.75, and the credits to the same once "x"
            // counts as 0. March follows `locked`, while February stays locked whatever is posted.
            const auto reply = fake::Reply::json(obj({{"entries", J(entries)},
                                                      {"total", J(total)},
                                                      {"periods", J(J::Array{period("2026-03", J(locked)),
                                                                             period("2026-02", J(true), "سمير", "جرد")})},
                                                      {"trial", J(J::Array{obj({{"debit", J(100.5)}, {"credit", J("x")}}),
                                                                           obj({{"debit", J(0.25)}, {"credit", J(100.75)}})})},
                                                      {"accounts", accounts}}));
            return page == QLatin1String("2") ? reply.delayed(slowPage2) : reply;
        });
        s.server.on("POST", "api/finance/periods", [this](const fake::Request &r) {
            // Only a reopening with this one reason is refused. `locked` is left as it was, and
            // the refusal comes without the slowLock delay.
            if (!r.json()["lock"].boolean() && r.json()["reason"].str() == QStringLiteral("بلا"))
                return fake::Reply::json(obj({{"message", J("مرفوض")}}), 400);
            locked = r.json()["lock"].boolean();
            return fake::Reply::json(obj({})).delayed(slowLock);
        });
        s.server.on("POST", "api/finance/journal", fake::Reply::json(obj({{"no", J("JV-1")}})));
        m = PageModel::make<JournalModel>(s.shell());
        return settle();
    }
    // True as soon as the model is idle, at once if it already is; false after 5 seconds, so a
    // load that hangs fails the test at the place where it was awaited.
    bool settle() { return QTest::qWaitFor([&] { return !m->isBusy(); }, 5000); }
    QList<fake::Request> loads() const { return s.server.requests("GET", "api/finance/journal"); }
    QList<fake::Request> posts(const char *path) const { return s.server.requests("POST", QString::fromLatin1(path)); }
};

// Amounts are kept as typed text, since the reading of digits, separators and letters is part of
// what balance() checks.
struct DraftLine
{
    QString account; // empty: none chosen
    QString debit;
    QString credit;
};

} // namespace

// Lets QTest carry the list as a data column. The macro specialises a Qt template, so it has to
// stand outside the anonymous namespace.
Q_DECLARE_METATYPE(QList<DraftLine>)

class TestJournal : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs before every test, so dates are converted in the same zone on any machine: 10:00 UTC on
    // 5 March 2024 is 11:00 in Algiers, still the 5th.
    void initTestCase() { qputenv("TZ", "Africa/Algiers"); }
    void pathPagingAndSwitches();
    void pageText_data();
    void pageText();
    void lockText_data();
    void lockText();
    void trialTotals();
    void balance_data();
    void balance();
    void saveBody();
    void savingElsewhereShowsTheCurrentMonth();
    void lockAndReopen();
    void onePostAtATime();
    void accountsKeptFromTheFirstListThatHasThem();
    void newestLoadWins_data();
    void newestLoadWins();
    void canClose();
    void keepsThePageItAskedFor();
};

void TestJournal::pathPagingAndSwitches()
{
    Journal j;
    QVERIFY(j.open());
    QCOMPARE(j.m->month(), QStringLiteral("2026-03"));
    QCOMPARE(j.loads().first().rawTarget, QByteArray("/api/finance/journal?month=2026-03&source=&page=1"));

    j.m->next();
    QVERIFY(j.settle());
    QCOMPARE(j.m->page(), 2);
    QCOMPARE(j.loads().last().rawTarget, QByteArray("/api/finance/journal?month=2026-03&source=&page=2"));
    // 2 × 30 is not below 45: the last page goes no further.
    const int atEnd = j.loads().size();
    j.m->next();
    QCOMPARE(j.m->page(), 2);
    QCOMPARE(j.loads().size(), atEnd);

    // A source or month switch starts again on page 1; the value already shown sends nothing.
    j.m->setSource("voucher");
    QVERIFY(j.settle());
    QCOMPARE(j.m->page(), 1);
    QCOMPARE(j.loads().last().rawTarget, QByteArray("/api/finance/journal?month=2026-03&source=voucher&page=1"));
    // Starting from page 2 makes an unwanted reset visible: had either setter acted on the value
    // already shown, the page would be back at 1 and another request sent.
    j.m->next();
    QVERIFY(j.settle());
    const int before = j.loads().size();
    j.m->setSource("voucher");
    j.m->setMonth("2026-03");
    QCOMPARE(j.m->page(), 2);
    QCOMPARE(j.loads().size(), before);
    j.m->setMonth("2026-02");
    QVERIFY(j.settle());
    QCOMPARE(j.m->page(), 1);
    QCOMPARE(j.loads().last().rawTarget, QByteArray("/api/finance/journal?month=2026-02&source=voucher&page=1"));

    // Back a page: nothing on page 1, a reload of page 1 from page 2.
    const int onFirst = j.loads().size();
    j.m->previous();
    QCOMPARE(j.loads().size(), onFirst);
    j.m->next();
    QVERIFY(j.settle());
    j.m->previous();
    QVERIFY(j.settle());
    QCOMPARE(j.m->page(), 1);
    QCOMPARE(j.loads().last().rawTarget, QByteArray("/api/finance/journal?month=2026-02&source=voucher&page=1"));
}

void TestJournal::pageText_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("total");
    QTest::addColumn<QString>("text");
    // The first number is (page − 1) × 30 + 1 and the last the smaller of page × 30 and the total:
    // page 2 of 45 gives 31 and min(60, 45) = 45. An empty month starts at 0 instead of 1.
    QTest::newRow("empty month") << 1 << 0 << "0 – 0 من 0";
    QTest::newRow("second of 45") << 2 << 45 << "31 – 45 من 45";
    QTest::newRow("grouped total only") << 1 << 1234 << "1 – 30 من 1,234";
    QTest::newRow("exactly one page") << 1 << 30 << "1 – 30 من 30";
}

void TestJournal::pageText()
{
    QFETCH(int, page);
    QFETCH(int, total);
    QFETCH(QString, text);
    QCOMPARE(JournalModel::pageTextOf(page, total), text);
}

void TestJournal::lockText_data()
{
    // The lock can arrive as a boolean, a number or a text, and "0" must count as open although it
    // is a text with something in it.
    QTest::addColumn<QVariant>("locked");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("text");
    const QString open = QStringLiteral("مفتوح للتسجيل");
    QTest::newRow("false") << QVariant(false) << "" << open;
    QTest::newRow("number 0") << QVariant(0) << "" << open;
    QTest::newRow("text 0") << QVariant("0") << "" << open;
    QTest::newRow("missing") << QVariant() << "" << open;
    QTest::newRow("true with reason") << QVariant(true) << "جرد" << "مقفل · سمير · جرد";
    // Without a reason the text ends after the name, with no separator left hanging.
    QTest::newRow("number 1") << QVariant(1) << "" << "مقفل · سمير";
    QTest::newRow("text 1") << QVariant("1") << "" << "مقفل · سمير";
}

void TestJournal::lockText()
{
    QFETCH(QVariant, locked);
    QFETCH(QString, reason);
    QFETCH(QString, text);
    QCOMPARE(JournalModel::lockTextOf(period("2026-01", J::convert(locked), "سمير", reason)), text);
    QCOMPARE(JournalModel::lockTextOf(std::nullopt), QStringLiteral("مفتوح للتسجيل"));
}

void TestJournal::trialTotals()
{
    Journal j;
    QVERIFY(j.open());
    // A credit that is not a number counts 0.
    QCOMPARE(j.m->trialDebit(), QStringLiteral("\u200E100.75 DA"));
    QCOMPARE(j.m->trialCredit(), QStringLiteral("\u200E100.75 DA"));
    QCOMPARE(j.m->lockText(), QStringLiteral("مفتوح للتسجيل"));
    // Nothing is awaited here: February's period came along with the March reply, so the lock text
    // follows the switch before the new load is answered.
    j.m->setMonth("2026-02");
    QCOMPARE(j.m->lockText(), QStringLiteral("مقفل · سمير · جرد"));
    QVERIFY(j.m->currentLocked());
    // Entries write a zero amount as nothing, the trial balance writes it.
    const QVariantMap entry = JournalModel::entryRow(obj(
        {{"no", J("JV-1")}, {"date", J("2024-03-05T10:00:00Z")}, {"sourceLabel", J("سند")}, {"createdBy", J("كمال")},
         {"status", J("Cancelled")},
         {"lines", J(J::Array{obj({{"accountCode", J("530")}, {"accountName", J("الصندوق")}, {"debit", J(2500)}, {"credit", J(0)}})})}}));
    QCOMPARE(entry["meta"].toString(), QStringLiteral("05/03/2024  ·  سند · كمال"));
    QVERIFY(entry["cancelled"].toBool());
    const QVariantMap line = entry["lines"].toList().first().toMap();
    QCOMPARE(line["account"].toString(), QStringLiteral("530 · الصندوق"));
    QCOMPARE(line["debit"].toString(), QStringLiteral("\u200E2,500.00 DA"));
    QCOMPARE(line["credit"].toString(), QString());
    // A missing date becomes a dash, while a missing source and creator leave their separators
    // standing.
    QCOMPARE(JournalModel::entryRow(obj({{"status", J("cancelled")}}))["meta"].toString(), QStringLiteral("—  ·   · "));
    // The status is compared with its exact case: "Cancelled" above sets the flag, "cancelled"
    // does not.
    QVERIFY(!JournalModel::entryRow(obj({{"status", J("cancelled")}}))["cancelled"].toBool());
    QCOMPARE(JournalModel::trialRow(obj({{"debit", J(0)}}))["credit"].toString(), QStringLiteral("\u200E0.00 DA"));
    QCOMPARE(JournalModel::periodRow(obj({{"month", J("2026-02")}, {"entries", J(1)}}))["count"].toString(), QStringLiteral("1 قيد"));
    QCOMPARE(JournalModel::periodRow(obj({{"month", J("2026-02")}}))["count"].toString(), QStringLiteral("لا قيود"));
}

void TestJournal::balance_data()
{
    QTest::addColumn<QList<DraftLine>>("lines");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("balanced");
    QTest::addColumn<bool>("canSave");
    const QString even = QStringLiteral("متوازن");
    // A difference of 0 is not enough: with nothing on either side the draft does not count as
    // balanced. Typed zeros, further down, are treated the same.
    QTest::newRow("fresh draft") << QList<DraftLine>{{}, {}} << "الفرق \u200E0.00 DA" << false << false;
    QTest::newRow("100 against 100 in Arabic-Indic digits")
        << QList<DraftLine>{{"530", "100", ""}, {"411", "", "١٠٠"}} << even << true << true;
    QTest::newRow("100 against 99.99") << QList<DraftLine>{{"530", "100", ""}, {"411", "", "99.99"}}
                                       << "الفرق \u200E0.01 DA" << false << false;
    // As binary doubles 0.1 + 0.2 gives 0.30000000000000004, which is not 0.3; in cents it is 10 +
    // 20 = 30.
    QTest::newRow("0.1 + 0.2 against 0.3")
        << QList<DraftLine>{{"530", "0.1", ""}, {"512", "0.2", ""}, {"411", "", "0.3"}} << even << true << true;
    QTest::newRow("letters count 0") << QList<DraftLine>{{"530", "abc", ""}, {"411", "", "50"}}
                                     << "الفرق \u200E50.00 DA" << false << false;
    QTest::newRow("zero on both sides") << QList<DraftLine>{{"530", "0", ""}, {"411", "", "0"}}
                                        << "الفرق \u200E0.00 DA" << false << false;
    // The line without an account is not posted: it counts for nothing and holds the save back.
    QTest::newRow("an amount without an account")
        << QList<DraftLine>{{"530", "100", ""}, {"411", "", "100"}, {"", "40", ""}} << even << true << false;
    // Only the first line counts, so 100 stands against 0 and the difference is the full 100.
    QTest::newRow("sent lines unbalanced, the unsent line would balance them")
        << QList<DraftLine>{{"530", "100", ""}, {"", "", "100"}} << "الفرق \u200E100.00 DA" << false << false;
    QTest::newRow("an empty line without an account")
        << QList<DraftLine>{{"530", "1,250.50 DA", ""}, {"411", "", "1250.5"}, {}} << even << true << true;
    // Past the bound an amount is refused in words, whatever the other side holds: its cents
    // would pass a 64-bit integer, and the difference came out wrong or 0.
    const QString tooLarge = QStringLiteral("المبلغ أكبر من الحدّ المسموح (\u200E999,999,999,999.99 DA).");
    // The bound itself is allowed, and the grouped spelling reads as the same amount as the plain
    // one.
    QTest::newRow("the largest amount balances")
        << QList<DraftLine>{{"530", "999999999999.99", ""}, {"411", "", "999,999,999,999.99"}} << even << true << true;
    // 1e17 is 1e19 in cents, past the 64-bit maximum of about 9.22e18.
    QTest::newRow("1e17 against 1") << QList<DraftLine>{{"530", "100000000000000000", ""}, {"411", "", "1"}}
                                    << tooLarge << false << false;
    QTest::newRow("1e17 on both sides")
        << QList<DraftLine>{{"530", "100000000000000000", ""}, {"411", "", "100000000000000000"}} << tooLarge << false
        << false;
    // The bound holds for the sum of a side as well: 600,000,000,000 twice is 1,200,000,000,000.
    QTest::newRow("two amounts within, their sum past")
        << QList<DraftLine>{{"530", "600000000000", ""}, {"512", "600000000000", ""}, {"411", "", "1"}} << tooLarge
        << false << false;
}

void TestJournal::balance()
{
    QFETCH(QList<DraftLine>, lines);
    QFETCH(QString, text);
    QFETCH(bool, balanced);
    QFETCH(bool, canSave);
    Journal j;
    QVERIFY(j.open());
    j.m->startAdd();
    // startAdd() leaves two lines, so the loop adds one only for the rows with three.
    while (j.m->draft().size() < lines.size())
        j.m->addLine();
    for (int i = 0; i < lines.size(); ++i) {
        // Lines are addressed by their id rather than their position, and the setters take it as
        // text without braces.
        const QString id = j.m->draft()[i].id.toString(QUuid::WithoutBraces);
        // With no account in the row the setter is not called, so the line stays as one where
        // nothing was chosen.
        if (!lines[i].account.isEmpty())
            j.m->setLineAccount(id, lines[i].account);
        j.m->setLineDebit(id, lines[i].debit);
        j.m->setLineCredit(id, lines[i].credit);
    }
    QCOMPARE(j.m->draftBalance(), text);
    QCOMPARE(j.m->balanced(), balanced);
    QCOMPARE(j.m->canSave(), canSave);
}

void TestJournal::saveBody()
{
    Journal j;
    QVERIFY(j.open());
    j.m->setNewDescription(" أجور  ");
    j.m->startAdd();
    QVERIFY(j.m->adding());
    QCOMPARE(j.m->newDescription(), QStringLiteral(" أجور  "));
    j.m->addLine();
    // Reads the draft afresh at each call, so an index refers to the order of that moment.
    const auto id = [&](int i) { return j.m->draft()[i].id.toString(QUuid::WithoutBraces); };
    j.m->setLineAccount(id(0), "631");
    j.m->setLineDebit(id(0), "1,500");
    // This line has an amount but no account, so it is absent from the posted body. The "x" on the
    // third line is posted as 0.
    j.m->setLineDebit(id(1), "7");
    j.m->setLineAccount(id(2), "512");
    j.m->setLineCredit(id(2), "x");
    // Removing a line keeps the others in their order.
    j.m->addLine();
    j.m->removeLine(j.m->draft()[3].id);
    QCOMPARE(j.m->draft().size(), 3);
    // Moves off page 1 so that the reload after saving can be seen to keep the page.
    j.m->setPage(3);
    j.m->saveEntry();
    QVERIFY(j.settle());
    const auto posts = j.posts("api/finance/journal");
    QCOMPARE(posts.size(), 1);
    QCOMPARE(compact(posts.first().json()),
             QByteArray(R"({"description":" أجور  ","lines":[{"accountCode":"631","credit":0,"debit":1500},{"accountCode":"512","credit":0,"debit":0}]})"));
    QVERIFY(!j.m->adding());
    QCOMPARE(j.m->newDescription(), QString());
    QCOMPARE(j.m->toast().value_or(QString()), QStringLiteral("سُجّل القيد اليدوي."));
    // The draft stays until the next start.
    QCOMPARE(j.m->draft().size(), 3);
    // Saved on page 3 of the current month: page 3 again.
    QCOMPARE(j.loads().last().rawTarget, QByteArray("/api/finance/journal?month=2026-03&source=&page=3"));
}

void TestJournal::savingElsewhereShowsTheCurrentMonth()
{
    Journal j;
    QVERIFY(j.open());
    // Both month and page differ from what must be shown afterwards: a save made while another
    // month is open goes to page 1 of the current month.
    j.m->setMonth("2025-12");
    QVERIFY(j.settle());
    j.m->next();
    QVERIFY(j.settle());
    j.m->startAdd();
    j.m->saveEntry();
    QVERIFY(j.settle());
    QCOMPARE(j.m->month(), QStringLiteral("2026-03"));
    QCOMPARE(j.m->page(), 1);
    QCOMPARE(j.loads().last().rawTarget, QByteArray("/api/finance/journal?month=2026-03&source=&page=1"));
}

void TestJournal::lockAndReopen()
{
    Journal j;
    QVERIFY(j.open());
    j.m->lock();
    QVERIFY(j.settle());
    QCOMPARE(compact(j.posts("api/finance/periods").last().json()), QByteArray(R"({"lock":true,"month":"2026-03"})"));
    QCOMPARE(j.m->toast().value_or(QString()),
             QStringLiteral("أُقفل شهر مارس 2026. لا يُسجَّل فيه شيء بعد الآن إلا بعد إعادة فتحه."));
    // Taken once the lock and its reload have settled, so the sum at the end counts the reopenings
    // alone.
    const int loaded = j.loads().size();

    // A blank reason is refused before anything is sent.
    j.m->setReopening(true);
    j.m->setReopenReason("  \t ");
    j.m->reopen();
    QCOMPARE(j.m->errorText(), QStringLiteral("اكتب سبب إعادة الفتح."));
    QCOMPARE(j.posts("api/finance/periods").size(), 1);

    // A refused reopening keeps the prompt and its reason.
    j.m->setReopenReason("بلا");
    j.m->reopen();
    QVERIFY(j.settle());
    QCOMPARE(j.m->errorText(), QStringLiteral("مرفوض"));
    QVERIFY(j.m->reopening());
    QCOMPARE(j.m->reopenReason(), QStringLiteral("بلا"));

    // The reason goes as typed.
    j.m->setReopenReason(" تصحيح سند ");
    j.m->reopen();
    QVERIFY(j.settle());
    QCOMPARE(compact(j.posts("api/finance/periods").last().json()),
             QByteArray(R"({"lock":false,"month":"2026-03","reason":" تصحيح سند "})"));
    QVERIFY(!j.m->reopening());
    QCOMPARE(j.m->reopenReason(), QString());
    QCOMPARE(j.m->toast().value_or(QString()), QStringLiteral("أُعيد فتح شهر مارس 2026، وسُجّل السبب."));
    // The refused reopening read the month back once; the one made reloads the page.
    QCOMPARE(j.loads().size(), loaded + 2);
}

void TestJournal::onePostAtATime()
{
    Journal j;
    j.slowLock = 300;
    QVERIFY(j.open());
    // posting() is true as soon as lock() returns, before the server has answered. The two calls
    // that follow are dropped rather than queued: after settling there is one period post and no
    // journal post.
    j.m->lock();
    QVERIFY(j.m->posting());
    j.m->lock();
    j.m->saveEntry();
    QVERIFY(j.settle());
    QVERIFY(!j.m->posting());
    QCOMPARE(j.posts("api/finance/periods").size(), 1);
    QCOMPARE(j.posts("api/finance/journal").size(), 0);
}

void TestJournal::accountsKeptFromTheFirstListThatHasThem()
{
    Journal j;
    QVERIFY(j.open());
    // The first reply lists none.
    QVERIFY(j.m->accounts().isEmpty());
    // Reply 2 brings the code "2", which the model keeps; reply 3 brings "3", which must not
    // replace it.
    j.m->load();
    QVERIFY(j.settle());
    QCOMPARE(j.m->accounts().size(), 1);
    QCOMPARE(j.m->accounts().first()["code"].str(), QStringLiteral("2"));
    j.m->load();
    QVERIFY(j.settle());
    QCOMPARE(j.m->accounts().first()["code"].str(), QStringLiteral("2"));
}

void TestJournal::newestLoadWins_data()
{
    QTest::addColumn<bool>("overtakenFails");
    QTest::newRow("an overtaken reply") << false;
    QTest::newRow("an overtaken failure") << true;
}

// Page 2 asked, then page 1 again before page 2 answers: page 1 stays, and page 2's late
// failure shows no error over it.
void TestJournal::newestLoadWins()
{
    QFETCH(bool, overtakenFails);
    Journal j;
    j.slowPage2 = 400;
    j.failPage2 = overtakenFails;
    QVERIFY(j.open());
    const int asked = j.loads().size();
    j.m->next();
    // Without this wait page 1 might be asked for before page 2 had reached the server, and there
    // would be no overtaken reply to test.
    QTRY_COMPARE(j.loads().size(), asked + 1);   // page 2 is on its way
    j.m->previous();
    QVERIFY(j.settle());
    // The settle() above can end with page 1's reply while page 2's is still due. Checking before
    // that delay has passed would prove nothing about the late answer.
    fake::pastDelay(j.slowPage2);                // and its answer is due
    QVERIFY(j.settle());
    QCOMPARE(j.m->page(), 1);
    QCOMPARE(j.m->entries().first()["no"].str(), QStringLiteral("p1"));
    QCOMPARE(j.m->errorText(), QString());
}

void TestJournal::canClose()
{
    Journal with;
    QVERIFY(with.open());
    QVERIFY(with.m->canClose());
    Journal without;
    // Leaves out "periods.close", the one permission in which the two models differ.
    QVERIFY(without.open({"journals.manage"}));
    QVERIFY(!without.m->canClose());
}

// A server that sends every entry of the month for page 1: the page keeps and lists the 30 it
// asked for, in the server's order, and its footer counts them as the server's total says.
void TestJournal::keepsThePageItAskedFor()
{
    Journal j;
    j.entriesPerReply = 1000;
    j.total = 1000;
    QVERIFY(j.open());
    QCOMPARE(j.m->entries().size(), JournalModel::PageSize);
    QCOMPARE(j.m->entries().first()["no"].str(), QStringLiteral("p1"));
    // The 30 kept are "p1" and "p1-1" to "p1-29". The first has no lines and the other 29 have one
    // each, with a debit and a credit, which makes the 58 amounts expected below.
    QCOMPARE(j.m->entries().last()["no"].str(), QStringLiteral("p1-29"));
    QCOMPARE(j.m->property("entries").toList().size(), JournalModel::PageSize);
    // The amount column is as wide as the amounts shown, not those of entries left out.
    QCOMPARE(j.m->property("lineAmounts").toStringList().size(), 2 * (JournalModel::PageSize - 1));
    QCOMPARE(j.m->pageText(), JournalModel::pageTextOf(1, 1000));
}

// Starts a QCoreApplication only: the model is driven over HTTP and needs no window or display.
QTEST_GUILESS_MAIN(TestJournal)
#include "tst_journal.moc"
