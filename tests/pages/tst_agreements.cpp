// The agreements page's model and the cheque page's model over HTTP: the paired load and the
// editor by permission, agreement and settings saves with their checks and bodies, the cheque
// proposal's wait and cancellation, the save with its image, and the next cheque.
#include "../app/Harness.h"
#include "AgreementsModel.h"
#include "Bidi.h"
#include "ChequeModel.h"
#include "Clock.h"
#include "FilePick.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <QTest>

namespace {

J obj(std::initializer_list<std::pair<QString, J>> members)
{
    J::Object o;
    for (const auto &[k, v] : members)
        o.insert(k, v);
    return J(o);
}

J arr(std::initializer_list<J> items)
{
    return J(J::Array(items));
}

// Every agreement is offered in shop S1 unless told otherwise. saveChecksAndBodies() depends on
// that single shop: toggling S1 once leaves no shop at all.
J agreement(const QString &id, const QString &name, bool active, QStringList shops = {QStringLiteral("S1")})
{
    return obj({{"id", J(id)}, {"name", J(name)}, {"payer", J("الخزينة")}, {"notes", J("")}, {"isActive", J(active)},
                {"shopIds", strings(shops)}});
}

// Passing an empty J() leaves the "sale" key out entirely, which is how the missing settings block
// is simulated. The default values are chosen to be distinct, so a field filled from the wrong key
// would show.
J setup(J sale = obj({{"discountPct", J(12.5)}, {"recentSaleMonths", J(6)}, {"deductionDay", J(20)},
                      {"durations", arr({J(6), J(12), J(18)})}}))
{
    J::Object o;
    o.insert(QStringLiteral("shops"), arr({obj({{"id", J("S1")}, {"name", J("باب الزوار")}}), obj({{"id", J("S2")}, {"name", J("القبة")}})}));
    if (!sale.isNull())
        o.insert(QStringLiteral("sale"), sale);
    return J(o);
}

// The slash in the first id forces every address built from it to be escaped. The second agreement
// is inactive, so the list holds both states.
const J Two = arr({agreement("A/1", "البريد", true), agreement("A2", "سونلغاز", false)});

// Session and model for the agreements page. The harness is declared first, so this struct's
// reference to the model is released before the harness goes.
struct Agr
{
    Signed s;
    std::shared_ptr<AgreementsModel> m;

    // The routes are set before the model is made, because making it starts the load. The log is
    // cleared after signing in, so the page's own first requests are counted from one; tests that
    // count a reload therefore expect two.
    bool open(const QStringList &permissions, J list = Two, J set = setup())
    {
        if (!s.start(user(permissions)))
            return false;
        s.server.on("GET", "api/agreements", fake::Reply::json(list));
        s.server.on("GET", "api/setup", fake::Reply::json(set));
        s.server.clearLog();
        m = PageModel::make<AgreementsModel>(s.shell());
        return idle();
    }
    bool idle() const { return QTest::qWaitFor([&] { return !m->isBusy(); }, 5000); }
};

// One customer's share of a cheque. The expected and allocated amounts are equal by default, so a
// line needs a look only when a test makes it differ, leaves it out or adds a note.
J line(const QString &key, bool included, const QString &note = {}, double expected = 100, double allocated = 100)
{
    return obj({{"customerAccountId", J(key)}, {"customerName", J("Amine " + key)}, {"accountNo", J("0012-" + key)},
                {"invoiceNo", J("F-" + key)}, {"included", J(included)}, {"note", J(note)},
                {"expected", J(expected)}, {"allocated", J(allocated)}});
}

// Only the difference can be changed, and it is not worked out from the lines. It serves as a
// marker: proposalWaitsAndCancels() uses -5 and 7 to tell which of two replies is on screen.
J previewReply(double difference = 0)
{
    return obj({{"customers", J(3)}, {"expected", J(300)}, {"installments", J(3)}, {"difference", J(difference)},
                {"lines", arr({line("1", true), line("2", false), line("3", true, "جزئي")})}});
}

// Session and model for the cheque page. After open() a proposal may still be waiting, since the
// page's busy state does not cover it; call settled() before checking anything that depends on the
// distribution.
struct Chq
{
    Signed s;
    std::shared_ptr<ChequeModel> m;

    // The first agreement in the default list is inactive, so a model that simply took the first
    // entry would pick "X". The preview route must exist before the model is made, because the
    // page asks for a proposal on opening.
    bool open(std::optional<QString> wanted = std::nullopt,
              J list = arr({agreement("X", "موقوفة", false), agreement("A/1", "البريد", true), agreement("A2", "سونلغاز", true)}))
    {
        if (!s.start(user({"payments.create"})))
            return false;
        s.server.on("GET", "api/agreements", fake::Reply::json(list));
        s.server.on("POST", "api/agreements/cheques/preview", fake::Reply::json(previewReply()));
        s.server.clearLog();
        m = PageModel::make<ChequeModel>(s.shell(), wanted);
        return QTest::qWaitFor([&] { return !m->isBusy(); }, 5000);
    }
    // Counts proposals that reached the server. Changes still held back by the delay are not in
    // it, so wait with settled() or past the delay before relying on the number.
    int previews() const { return s.server.count("POST", "api/agreements/cheques/preview"); }
    // The proposal has come back and nothing waits.
    bool settled() const { return QTest::qWaitFor([&] { return !m->proposalPending(); }, 5000); }
    // The blanks round the number and the comma in the amount are deliberate, so that saving goes
    // through the model's cleaning. Changing the amount asks for a new proposal, and saving is
    // refused until settled() has returned.
    void fill()
    {
        m->setChequeNo(QStringLiteral(" 778 "));
        m->setAmount(QStringLiteral("1,500"));
    }
};

} // namespace

class TestAgreements : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Shortens the static delay before each test. The model and the pastDelay() waits read the
    // same variable, so they stay in step.
    void init() { ChequeModel::previewDelayMs = 60; }
    // The picker is a global hook and Qt Test calls this even after a failed test. Left in place,
    // it would hand the next test a path inside a temporary folder that is already gone.
    void cleanup() { FilePicks::pickFiles = nullptr; }

    void loadAppliesBothRepliesTogether();
    void loadFailureKeepsEverything();
    void editorByPermission();
    void saveChecksAndBodies();
    void createdIdReply_data();
    void createdIdReply();
    void activityFlipPutBackOnFailure();
    void settingsParse_data();
    void settingsParse();
    void settingsSaveRewritesDurations();

    void chequeAgreementsAndMonths();
    void proposalWaitsAndCancels();
    void proposalFailures();
    void canSaveAndBody();
    void imageUploadFailsThenRetriesImageOnly();
    void anotherKeepsAgreementMonthsDate();
    void rowTexts();
};

void TestAgreements::loadAppliesBothRepliesTogether()
{
    Agr a;
    QVERIFY(a.open({"settings.manage"}));
    QCOMPARE(a.s.server.count("GET", "api/agreements"), 1);
    QCOMPARE(a.s.server.count("GET", "api/setup"), 1);
    QCOMPARE(a.m->items().size(), 2);
    QCOMPARE(a.m->shops().size(), 2);
    QCOMPARE(a.m->discountPct(), QStringLiteral("12.5"));
    QCOMPARE(a.m->recentMonths(), QStringLiteral("6"));
    QCOMPARE(a.m->deductionDay(), QStringLiteral("20"));
    // The durations are shown as one text joined by middle dots, in the order the server gave
    // them. The same form is accepted again when the settings are saved, as settingsParse_data()
    // shows.
    QCOMPARE(a.m->durations(), QStringLiteral("6 \u00B7 12 \u00B7 18"));

    // A setup without "sale": zeros and no durations.
    Agr b;
    QVERIFY(b.open({"settings.manage"}, Two, setup(J())));
    QCOMPARE(b.m->discountPct(), QStringLiteral("0"));
    QCOMPARE(b.m->recentMonths(), QStringLiteral("0"));
    QCOMPARE(b.m->deductionDay(), QStringLiteral("0"));
    QCOMPARE(b.m->durations(), QString());
}

void TestAgreements::loadFailureKeepsEverything()
{
    Agr a;
    QVERIFY(a.open({"settings.manage"}));
    // A typed value stands in for the user's unsaved work. Any part of the reload being applied
    // would replace it with the server's durations.
    a.m->setDurations(QStringLiteral("typed"));
    // The list arrives but the setup fails: nothing of the list is applied either.
    a.s.server.on("GET", "api/agreements", fake::Reply::json(arr({agreement("N", "جديدة", true)})));
    a.s.server.on("GET", "api/setup", fake::Reply::json(obj({{"message", J("تعذّر")}}), 500));
    a.m->load(false);
    QVERIFY(a.idle());
    QVERIFY(a.m->hasError());
    QCOMPARE(a.m->items().size(), 2);
    QCOMPARE(a.m->durations(), QStringLiteral("typed"));

    // The list fails: the error shows and the page is not left busy.
    a.s.server.on("GET", "api/agreements", fake::Reply::json(obj({{"message", J("x")}}), 500).delayed(50));
    // The list fails after 50 ms while the setup is still about 350 ms away. Whichever half fails
    // first, the page has to become idle again and keep the rows it had.
    a.s.server.on("GET", "api/setup", fake::Reply::json(setup()).delayed(400));
    a.m->load(false);
    QVERIFY(a.idle());
    QVERIFY(a.m->hasError());
    QCOMPARE(a.m->items().size(), 2);
}

void TestAgreements::editorByPermission()
{
    Agr editor;
    QVERIFY(editor.open({"settings.manage"}));
    QVERIFY(editor.m->editing());
    // A user who may manage settings starts with the first agreement already open in the editor,
    // without clicking a row.
    QCOMPARE(editor.m->editingIdText(), QStringLiteral("A/1"));
    QCOMPARE(Bidi::bare(editor.m->panelTitle()), QStringLiteral("البريد"));
    // The panel's title follows the name as it is typed. With the name emptied it falls back to a
    // general word, which differs from the title of a new agreement because this one has an id.
    editor.m->setName(QString());
    QCOMPARE(editor.m->panelTitle(), QStringLiteral("الاتفاقية"));

    Agr empty;
    // With nothing to open, the editor starts on a new agreement: no id, and active from the
    // start.
    QVERIFY(empty.open({"settings.manage"}, arr({})));
    QVERIFY(empty.m->editing());
    QVERIFY(!empty.m->hasEditingId());
    QCOMPARE(empty.m->panelTitle(), QStringLiteral("اتفاقية جديدة"));
    QVERIFY(empty.m->isActive());

    Agr payer;
    // This user may record payments but not edit agreements. The editor must stay closed after the
    // first load and also after a later one, since a load is what opens it for the other users.
    QVERIFY(payer.open({"payments.create"}));
    QVERIFY(!payer.m->editing());
    QVERIFY(!payer.m->showPanel());
    payer.m->load(false);
    QVERIFY(payer.idle());
    QVERIFY(!payer.m->editing());
    // A row opens the cheque page for that agreement.
    payer.m->rowClicked(1);
    // The new page is pushed on the shell, so being able to go back is the sign that it has
    // arrived. Its type is checked afterwards.
    QVERIFY(QTest::qWaitFor([&] { return payer.s.shell()->canGoBack(); }, 2000));
    const auto cheque = std::dynamic_pointer_cast<ChequeModel>(payer.s.shell()->page());
    QVERIFY(cheque);
}

void TestAgreements::saveChecksAndBodies()
{
    Agr a;
    QVERIFY(a.open({"settings.manage"}));
    a.s.server.on("PUT", "api/agreements/A/1", fake::Reply::json(J()));
    a.s.server.clearLog();

    // A name made only of blanks and tabs counts as empty. Both refusals here happen before
    // anything is sent, which the empty log confirms.
    a.m->setName(QStringLiteral(" \t "));
    a.m->save();
    QCOMPARE(a.m->errorText(), QStringLiteral("اكتب اسم الاتفاقية."));
    a.m->setName(QStringLiteral("البريد"));
    // S1 is the agreement's only shop, so one toggle leaves none. The shops are checked after the
    // name, which is why the name is put right first.
    a.m->toggleShop(QStringLiteral("S1"));
    QVERIFY(a.m->shopIds().isEmpty());
    a.m->save();
    QCOMPARE(a.m->errorText(), QStringLiteral("اختر المحلات التي تُتاح فيها الاتفاقية."));
    QCOMPARE(a.s.server.log().size(), 0);

    a.m->toggleShop(QStringLiteral("S2"));
    // Blanks surround all three texts. The name loses them at the front and its last blank, but
    // the line break near its end is still sent; the payer and the notes arrive without blanks,
    // tabs or breaks at either end.
    a.m->setName(QStringLiteral("\t البريد الجديد \n "));
    a.m->setPayer(QStringLiteral("  المحاسب\t"));
    a.m->setNotes(QStringLiteral("\n  شروط  \n"));
    a.m->save();
    QVERIFY(a.s.server.waitForRequests(1));
    QVERIFY(a.idle());
    const auto puts = a.s.server.requests("PUT", "api/agreements/A/1");
    QCOMPARE(puts.size(), 1);
    // The id "A/1" must travel as one path segment. Unescaped, its slash would address something
    // else on the server, so the raw target is checked and not only the decoded route.
    QVERIFY(puts[0].rawTarget.endsWith("/api/agreements/A%2F1"));
    const J body = puts[0].json();
    QCOMPARE(body["name"].str(), QStringLiteral("البريد الجديد \n"));
    QCOMPARE(body["payer"].str(), QStringLiteral("المحاسب"));
    QCOMPARE(body["notes"].str(), QStringLiteral("شروط"));
    QCOMPARE(body["isActive"].rawBool(), true);
    QCOMPARE(body["shopIds"].strings(), QStringList{QStringLiteral("S2")});
    QCOMPARE(a.m->toast(), QStringLiteral("حُفظت اتفاقية «\t البريد الجديد \n »"));
    // The reload reopens the agreement as the server lists it.
    QVERIFY(QTest::qWaitFor([&] { return a.s.server.count("GET", "api/agreements") == 1 && !a.m->isBusy(); }, 3000));
    // The fake list still has the old name, so seeing it here shows that the editor was refilled
    // from the reload and not left with the typed text.
    QCOMPARE(a.m->name(), QStringLiteral("البريد"));
    QCOMPARE(a.m->editingIdText(), QStringLiteral("A/1"));
}

// The server may answer a creation with a bare text, a bare number or an object holding the id.
// All three must lead to the same result, with the number 42 becoming the text "42". A null names
// no agreement and is treated as a failed save.
void TestAgreements::createdIdReply_data()
{
    QTest::addColumn<J>("reply");
    QTest::addColumn<QString>("id");
    QTest::newRow("string") << J("N9") << QStringLiteral("N9");
    QTest::newRow("number") << J(42) << QStringLiteral("42");
    QTest::newRow("object") << obj({{"id", J("N9")}, {"name", J("x")}}) << QStringLiteral("N9");
    QTest::newRow("null") << J() << QString();
}

void TestAgreements::createdIdReply()
{
    QFETCH(J, reply);
    QFETCH(QString, id);
    Agr a;
    QVERIFY(a.open({"settings.manage"}, arr({})));
    a.s.server.on("POST", "api/agreements", fake::Reply::json(reply));
    // Lists both possible ids, so that whichever one the reply names can be found and reopened
    // after the reload. N9 comes first, which means that in the "42" row a model that just opened
    // the first entry would fail.
    const J listed = arr({agreement("N9", "جديدة من الخادم", true), agreement("42", "رقم", true)});
    a.s.server.on("GET", "api/agreements", fake::Reply::json(listed));
    a.m->setName(QStringLiteral("جديدة "));
    a.m->toggleShop(QStringLiteral("S1"));
    a.m->save();
    if (id.isEmpty()) {
        // A reply that names no agreement is no save: the form stays for the next press.
        QVERIFY(QTest::qWaitFor([&] { return a.s.server.count("POST", "api/agreements") == 1 && !a.m->isBusy(); }, 3000));
        QCOMPARE(a.m->errorText(), QStringLiteral("لم يُحفظ: استجابة غير متوقعة من الخادم."));
        QCOMPARE(a.m->toast(), QString());
        QCOMPARE(a.m->name(), QStringLiteral("جديدة "));
        QVERIFY(!a.m->hasEditingId());
        QCOMPARE(a.s.server.count("GET", "api/agreements"), 1);
        return;
    }
    // The first of the two list requests belongs to opening the page; the second is the reload
    // after the save.
    QVERIFY(QTest::qWaitFor([&] { return a.s.server.count("GET", "api/agreements") == 2 && !a.m->isBusy(); }, 3000));
    QCOMPARE(a.s.server.count("POST", "api/agreements"), 1);
    // The toast names the agreement as sent and stored, without the typed trailing blank.
    QCOMPARE(a.m->toast(), QStringLiteral("أُضيفت اتفاقية «جديدة»"));
    QCOMPARE(a.m->editingIdText(), id);
    QVERIFY(a.m->hasEditingId());
    // The title is compared with the reloaded name, not with the typed one, so the editor must
    // really show the agreement the server listed under the new id.
    QCOMPARE(Bidi::bare(a.m->panelTitle()), a.m->name());
}

void TestAgreements::activityFlipPutBackOnFailure()
{
    Agr a;
    QVERIFY(a.open({"settings.manage"}));
    a.s.server.on("PUT", "api/agreements/A/1", fake::Reply::json(obj({{"message", J("مرفوض")}}), 409));
    // The switch moves at once and the request follows. When the server answers 409 the model has
    // to move it back, or the screen would show a state that was not stored.
    a.m->toggleActive();
    QVERIFY(!a.m->isActive());
    QVERIFY(a.idle());
    QVERIFY(a.m->isActive());
    QCOMPARE(a.m->errorText(), QStringLiteral("مرفوض"));

    // Refused before sending: also put back.
    a.m->setName(QString());
    // There is no wait before the next check: the empty name is refused inside the call, so the
    // switch must be back by the time it returns.
    a.m->toggleActive();
    QVERIFY(a.m->isActive());
    QCOMPARE(a.m->errorText(), QStringLiteral("اكتب اسم الاتفاقية."));

    a.m->setName(QStringLiteral("البريد"));
    a.s.server.on("PUT", "api/agreements/A/1", fake::Reply::json(J()));
    a.m->toggleActive();
    QVERIFY(a.idle());
    // The latest PUT is read because the refused one from the start of the test is in the log as
    // well. The agreement was active, so the flip sends false.
    QCOMPARE(a.s.server.requests("PUT", "api/agreements/A/1").last().json()["isActive"].rawBool(), false);
    QVERIFY(!a.m->hasError());
}

void TestAgreements::settingsParse_data()
{
    QTest::addColumn<QString>("discount");
    QTest::addColumn<QString>("months");
    QTest::addColumn<QString>("durations");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QList<qint64>>("sent");
    const QString numbers = QStringLiteral("تحقق من أرقام الإعدادات.");
    const QString none = QStringLiteral("اكتب مدة تقسيط واحدة على الأقل.");
    // Whole numbers are picked out of free text, so the commas, the Arabic "و" and the word for
    // months only separate them.
    QTest::newRow("words between") << "10" << "6" << QStringLiteral("6، 12 و 18 شهراً") << QString() << QList<qint64>{6, 12, 18};
    // Repeated durations are sent as typed; the model neither sorts them nor drops the second 6.
    QTest::newRow("dots kept in order") << "10" << "6" << QStringLiteral("6 · 6 · 12") << QString() << QList<qint64>{6, 6, 12};
    // Arabic-Indic digits are read in both fields, and "١٢٫٥" uses the Arabic decimal separator in
    // the discount.
    QTest::newRow("arabic-indic digits") << "١٢٫٥" << "6" << QStringLiteral("٦ · ١٢") << QString() << QList<qint64>{6, 12};
    // "1.5" is refused as a whole. Picking out digit groups without looking at the point would
    // have produced the two durations 1 and 5.
    QTest::newRow("decimal duration") << "10" << "6" << QStringLiteral("1.5") << numbers << QList<qint64>{};
    QTest::newRow("months between spaces") << "10" << " 6 \t" << QStringLiteral("12") << QString() << QList<qint64>{12};
    // The months field takes one number with blanks round it and nothing else, unlike the
    // durations, where words are passed over.
    QTest::newRow("months with a word") << "10" << QStringLiteral("6 أشهر") << QStringLiteral("12") << numbers << QList<qint64>{};
    QTest::newRow("empty months") << "10" << "" << QStringLiteral("12") << numbers << QList<qint64>{};
    // The discount is unreadable and the durations are empty too. The numbers are checked first,
    // so that message is the one shown.
    QTest::newRow("numbers before durations") << "x" << "6" << QString() << numbers << QList<qint64>{};
    QTest::newRow("no duration") << "10" << "6" << QStringLiteral("شهراً") << none << QList<qint64>{};
    // A discount of 250, months of -3 and a duration of 0 all go out. The page checks only that
    // the fields can be read and leaves their limits to the server.
    QTest::newRow("no range check") << "250" << "-3" << QStringLiteral("0") << QString() << QList<qint64>{0};
}

void TestAgreements::settingsParse()
{
    QFETCH(QString, discount);
    QFETCH(QString, months);
    QFETCH(QString, durations);
    QFETCH(QString, error);
    QFETCH(QList<qint64>, sent);
    Agr a;
    QVERIFY(a.open({"settings.manage"}));
    a.s.server.on("PUT", "api/settings/sale", fake::Reply::json(obj({})));
    a.m->setDiscountPct(discount);
    a.m->setRecentMonths(months);
    // The deduction day is valid in every row, so an expected error can come only from the columns
    // of the table.
    a.m->setDeductionDay(QStringLiteral("25"));
    a.m->setDurations(durations);
    a.m->saveSettings();
    QVERIFY(a.idle());
    QCOMPARE(a.m->errorText(), error);
    const auto puts = a.s.server.requests("PUT", "api/settings/sale");
    // A refused form must send nothing at all. For accepted ones there is exactly one PUT, whose
    // durations are then compared in order.
    QCOMPARE(puts.size(), error.isEmpty() ? 1 : 0);
    if (!error.isEmpty())
        return;
    QList<qint64> got;
    for (const J &d : puts[0].json()["durations"].arr())
        got.append(d.integer());
    QCOMPARE(got, sent);
}

void TestAgreements::settingsSaveRewritesDurations()
{
    Agr a;
    QVERIFY(a.open({"settings.manage"}));
    // The reply has the durations in another order than the "24, 6" typed below. The field must
    // end up showing the server's version, 6 then 24.
    a.s.server.on("PUT", "api/settings/sale", fake::Reply::json(obj({{"durations", arr({J(6), J(24)})}})));
    a.m->setDiscountPct(QStringLiteral("7.5"));
    a.m->setRecentMonths(QStringLiteral("3"));
    a.m->setDeductionDay(QStringLiteral("45"));
    a.m->setDurations(QStringLiteral("24, 6"));
    a.m->saveSettings();
    QVERIFY(a.idle());
    const J body = a.s.server.requests("PUT", "api/settings/sale").first().json();
    QCOMPARE(body["discountPct"].num(), 7.5);
    QCOMPARE(body["recentSaleMonths"].num(), 3.0);
    // The model calls the value recentMonths while the server's key is recentSaleMonths. Sending
    // the model's own name would leave the setting without effect, so its absence is checked as
    // well.
    QVERIFY(!body.has(QStringLiteral("recentMonths")));
    QCOMPARE(body["deductionDay"].num(), 45.0);
    QCOMPARE(a.m->durations(), QStringLiteral("6 \u00B7 24"));
    QCOMPARE(a.m->settingsSaved(), QStringLiteral("حُفظت الإعدادات"));
    QCOMPARE(a.m->discountPct(), QStringLiteral("7.5"));

    // A refused save later keeps the note; a reply without durations empties the field.
    a.m->setRecentMonths(QStringLiteral("x"));
    a.m->saveSettings();
    QCOMPARE(a.m->settingsSaved(), QStringLiteral("حُفظت الإعدادات"));
    a.m->setRecentMonths(QStringLiteral("3"));
    a.s.server.on("PUT", "api/settings/sale", fake::Reply::json(obj({})));
    a.m->saveSettings();
    QVERIFY(a.idle());
    QCOMPARE(a.m->durations(), QString());
}

// --- cheque page ---

void TestAgreements::chequeAgreementsAndMonths()
{
    // The date is fixed on the 31st on purpose. Stepping by months from such a day meets shorter
    // ones, February and June among them, and careless date arithmetic could skip or repeat a
    // month in the list.
    Clock::Pin pin(QDateTime(QDate(2024, 3, 31), QTime(12, 0)));
    Chq c;
    QVERIFY(c.open(QStringLiteral("A2")));
    QCOMPARE(c.m->agreements().size(), 2);
    QCOMPARE(c.m->agreementId(), QStringLiteral("A2"));
    QCOMPARE(c.m->fromMonth(), QStringLiteral("2024-03"));
    QCOMPARE(c.m->toMonth(), QStringLiteral("2024-03"));
    const QStringList months = c.m->monthValues();
    // Sixteen months are twelve back, the current one and three ahead: 2023-03 at index 0, 2024-03
    // at 12 and 2024-06 at 15. anotherKeepsAgreementMonthsDate() uses the same positions.
    QCOMPARE(months.size(), 16);
    QCOMPARE(months.first(), QStringLiteral("2023-03"));
    QCOMPARE(months.at(12), QStringLiteral("2024-03"));
    QCOMPARE(months.last(), QStringLiteral("2024-06"));
    QCOMPARE(c.m->monthOptions().last().toList().at(1).toString(), QStringLiteral("06/2024"));
    QCOMPARE(c.m->periodText(), QStringLiteral("أقساط 03/2024"));
    // Only the start is moved, so the text names the first and last month of the range. With both
    // ends equal, as above, it names a single month.
    c.m->setFromMonth(QStringLiteral("2024-01"));
    QCOMPARE(c.m->periodText(), QStringLiteral("أقساط 01/2024 و 03/2024"));

    // An inactive agreement asked for by id is treated as if none had been asked for, and the
    // first active one is taken in both cases.
    for (const auto &wanted : {std::optional<QString>(QStringLiteral("X")), std::optional<QString>()}) {
        Chq other;
        QVERIFY(other.open(wanted));
        QCOMPARE(other.m->agreementId(), QStringLiteral("A/1"));
    }
    Chq none;
    // With no active agreement there is nothing to propose for. Waiting past the delay makes sure
    // that no request was merely late.
    QVERIFY(none.open(std::nullopt, arr({agreement("X", "موقوفة", false)})));
    QCOMPARE(none.m->agreementId(), QString());
    fake::pastDelay(ChequeModel::previewDelayMs);
    QCOMPARE(none.previews(), 0);
    QVERIFY(!none.m->canSave());
}

void TestAgreements::proposalWaitsAndCancels()
{
    Chq c;
    QVERIFY(c.open());
    QVERIFY(c.settled());
    // Opening the page with an agreement selected already asks for one proposal. The amount is
    // still empty and is sent as 0.
    QCOMPARE(c.previews(), 1);
    const J first = c.s.server.requests("POST", "api/agreements/cheques/preview").first().json();
    QCOMPARE(first["agreementId"].str(), QStringLiteral("A/1"));
    QCOMPARE(first["amount"].num(), 0.0);
    QCOMPARE(first["excluded"].arr().size(), 0);

    // A burst of typing sends one proposal, with the last text; the same value again nothing.
    c.s.server.clearLog();
    c.m->setAmount(QStringLiteral("1"));
    c.m->setAmount(QStringLiteral("12"));
    c.m->setAmount(QStringLiteral("١٢٠"));
    // The wait before the request counts as pending too, not just the request itself. canSave()
    // needs this to refuse a save from the first keystroke on.
    QVERIFY(c.m->proposalPending());
    QVERIFY(c.settled());
    c.m->setAmount(QStringLiteral("١٢٠"));
    fake::pastDelay(ChequeModel::previewDelayMs);
    QCOMPARE(c.previews(), 1);
    QCOMPARE(c.s.server.log().first().json()["amount"].num(), 120.0);

    // A request under way is called off by a newer change and ends quietly: only the newest
    // reply is shown.
    c.s.server.clearLog();
    // The slow reply carries a difference of -5 and the one that replaces it 7. If the first were
    // not really called off, -5 would appear after 600 ms and the later check would catch it.
    c.s.server.on("POST", "api/agreements/cheques/preview", fake::Reply::json(previewReply(-5)).delayed(600));
    c.m->toggle(0);
    // The first request must have left before the route is changed. Toggling back too early would
    // only restart the delay, and the slow reply would never be asked for.
    QVERIFY(QTest::qWaitFor([&] { return c.m->previewing(); }, 2000));
    c.s.server.on("POST", "api/agreements/cheques/preview", fake::Reply::json(previewReply(7)));
    c.m->toggle(0);
    QVERIFY(c.settled());
    QCOMPARE((*c.m->preview())["difference"].num(), 7.0);
    // The called-off reply never comes to replace it.
    fake::pastDelay(600);
    QCOMPARE((*c.m->preview())["difference"].num(), 7.0);
    QVERIFY(!c.m->hasError());
    // Toggling twice restores the set; the second request went out without exclusions.
    QCOMPARE(c.s.server.log().last().json()["excluded"].arr().size(), 0);

    // A new agreement empties the exclusions.
    c.m->toggle(0);
    QCOMPARE(c.m->excluded().size(), 1);
    // The exclusions name customers of the agreement shown so far. Carried over to another one
    // they would leave people out without the user having chosen it.
    c.m->setAgreementId(QStringLiteral("A2"));
    QVERIFY(c.m->excluded().isEmpty());
}

void TestAgreements::proposalFailures()
{
    Chq c;
    QVERIFY(c.open());
    QVERIFY(c.settled());
    QVERIFY(c.m->hasPreview());
    // A refused proposal also removes the one on screen, since that was worked out for other
    // input. The server's message is shown in its place, and the next successful proposal clears
    // it.
    c.s.server.on("POST", "api/agreements/cheques/preview", fake::Reply::json(obj({{"message", J("لا أشهر")}}), 422));
    c.m->setAmount(QStringLiteral("5"));
    QVERIFY(c.settled());
    QVERIFY(!c.m->hasPreview());
    QCOMPARE(c.m->errorText(), QStringLiteral("لا أشهر"));
    QCOMPARE(c.m->emptyNote(), QStringLiteral("اختر الاتفاقية والأشهر ليظهر التوزيع."));
    c.s.server.on("POST", "api/agreements/cheques/preview", fake::Reply::json(previewReply()));
    c.m->setAmount(QStringLiteral("6"));
    QVERIFY(c.settled());
    QVERIFY(c.m->hasPreview());
    QVERIFY(!c.m->hasError());
}

void TestAgreements::canSaveAndBody()
{
    Clock::Pin pin(QDateTime(QDate(2026, 12, 16), QTime(0, 30)));
    Chq c;
    QVERIFY(c.open());
    QVERIFY(c.settled());
    QVERIFY(!c.m->canSave());
    // A cheque number made of blanks counts as missing, so saving stays off even with an agreement
    // and an amount.
    c.m->setChequeNo(QStringLiteral("  "));
    c.m->setAmount(QStringLiteral("1,500"));
    QVERIFY(c.settled());
    QVERIFY(!c.m->canSave());
    // save() repeats the check itself and says what is missing. It does not rely on the button
    // being disabled.
    c.m->save();
    QCOMPARE(c.m->errorText(), QStringLiteral("اختر الاتفاقية واكتب رقم الشيك ومبلغه."));
    c.m->setChequeNo(QStringLiteral(" 778 "));
    QVERIFY(c.m->canSave());
    // While a proposal waits the distribution on screen may be stale: no save.
    c.m->setAmount(QStringLiteral("1,600"));
    QVERIFY(!c.m->canSave());
    c.m->save();
    QVERIFY(c.settled());
    // The path is matched exactly, so the proposals sent to cheques/preview do not count. The save
    // attempted during the wait was dropped and not queued: nothing is sent even after the
    // proposal has settled.
    QCOMPARE(c.s.server.count("POST", "api/agreements/cheques"), 0);
    QVERIFY(c.m->canSave());

    c.m->setBank(QStringLiteral(" \t "));
    // The month is counted from one, so 12 is December, and the day is padded in the body:
    // "2026-12-02".
    c.m->pickDate(2026, 12, 2);
    c.s.server.on("POST", "api/agreements/cheques", fake::Reply::json(obj({{"id", J("C1")}, {"chequeNo", J("778")}})));
    c.m->save();
    QVERIFY(QTest::qWaitFor([&] { return c.m->hasSaved(); }, 3000));
    const J body = c.s.server.requests("POST", "api/agreements/cheques").first().json();
    QCOMPARE(body["chequeNo"].str(), QStringLiteral("778"));
    // A bank of blanks is left out of the body altogether instead of being sent as an empty text.
    QVERIFY(!body.has(QStringLiteral("bank")));
    QCOMPARE(body["chequeDate"].str(), QStringLiteral("2026-12-02"));
    QCOMPARE(body["amount"].num(), 1600.0);
    QCOMPARE(body["agreementId"].str(), QStringLiteral("A/1"));
    QCOMPARE(c.s.server.count("POST", "api/agreements/cheques"), 1);
    QVERIFY(c.s.server.requests("POST", "api/agreements/cheques/C1/image").isEmpty());
}

void TestAgreements::imageUploadFailsThenRetriesImageOnly()
{
    Chq c;
    QVERIFY(c.open());
    QVERIFY(c.settled());
    QTemporaryDir dir;
    QImage photo(40, 30, QImage::Format_RGB32);
    photo.fill(Qt::darkGreen);
    const QString path = dir.filePath(QStringLiteral("cheque.png"));
    QVERIFY(photo.save(path));
    // Stands in for the file dialog. It returns two files although only one may be picked, and the
    // second does not exist; the name checked below shows that the first is used. The assertions
    // on the filter run only in builds with Q_ASSERT enabled.
    FilePicks::pickFiles = [path](FilePick pick) -> QCoro::Task<QList<QUrl>> {
        Q_ASSERT(!pick.multiple);
        Q_ASSERT(pick.nameFilters.first().contains(QStringLiteral("*.heic")));
        Q_ASSERT(!pick.nameFilters.first().contains(QStringLiteral("*.webp")));
        co_return QList<QUrl>{QUrl::fromLocalFile(path), QUrl::fromLocalFile(path + "x")};
    };
    c.m->pickImage();
    QVERIFY(QTest::qWaitFor([&] { return c.m->hasImageData(); }, 2000));
    QCOMPARE(c.m->imageName(), QStringLiteral("cheque.png"));
    QVERIFY(c.m->hasPicture());

    c.fill();
    QVERIFY(c.settled());
    // The id again holds a slash, this time for the address of the image, which must show it as
    // %2F.
    c.s.server.on("POST", "api/agreements/cheques", fake::Reply::json(obj({{"id", J("C/1")}, {"hasImage", J(false)}})));
    c.s.server.on("POST", "api/agreements/cheques/C/1/image", fake::Reply::json(obj({{"message", J("انقطع")}}), 500));
    c.m->save();
    QVERIFY(QTest::qWaitFor([&] { return !c.m->isBusy() && c.m->hasError(); }, 3000));
    QCOMPARE(c.s.server.count("POST", "api/agreements/cheques"), 1);
    QCOMPARE(c.s.server.count("POST", "api/agreements/cheques/C/1/image"), 1);
    // The cheque is recorded: the user sees it, told that its image is missing.
    QVERIFY(c.m->hasSaved());
    QVERIFY(c.m->imagePending());
    QVERIFY(c.m->errorText().startsWith(QStringLiteral("سُجّل الشيك دون صورته.")));

    c.s.server.on("POST", "api/agreements/cheques/C/1/image", fake::Reply::json(obj({{"id", J("C/1")}, {"hasImage", J(true)}})));
    // After a failed upload the same call must send the image alone. The cheque already exists on
    // the server, so posting it again would record the payment twice; the count of cheque requests
    // therefore has to stay at one.
    c.m->save();
    QVERIFY(QTest::qWaitFor([&] { return !c.m->imagePending() && !c.m->isBusy(); }, 3000));
    QCOMPARE(c.s.server.count("POST", "api/agreements/cheques"), 1);
    const auto uploads = c.s.server.requests("POST", "api/agreements/cheques/C/1/image");
    QCOMPARE(uploads.size(), 2);
    // The upload is a multipart form. The part must be called "file" and carry the picked file's
    // name without its folder.
    QVERIFY(uploads[1].body.contains("name=\"file\"; filename=\"cheque.png\""));
    QVERIFY(uploads[1].rawTarget.endsWith("/api/agreements/cheques/C%2F1/image"));
    QVERIFY(c.m->savedSub().endsWith(QStringLiteral(" · صورة الشيك محفوظة")));
    QVERIFY(!c.m->hasError());
}

void TestAgreements::anotherKeepsAgreementMonthsDate()
{
    Chq c;
    QVERIFY(c.open(QStringLiteral("A2")));
    QVERIFY(c.settled());
    // Index 10 is two months before the current one, which is at 12. A start other than the
    // default is needed to tell a kept month from a reset one.
    c.m->setFromMonth(c.m->monthValues().at(10));
    c.m->pickDate(2026, 1, 5);
    c.fill();
    c.m->setBank(QStringLiteral("CPA"));
    // Sets the image directly, without the picker, and with a PDF: the attachment need not be a
    // picture.
    c.m->setImage(QStringLiteral("a.pdf"), QByteArray("%PDF-1.4"));
    QVERIFY(c.settled());
    // Leaves one customer excluded so that the later check for an empty set means something.
    c.m->toggle(0);
    QVERIFY(c.settled());
    c.s.server.on("POST", "api/agreements/cheques", fake::Reply::json(obj({{"id", J("C1")}})));
    c.s.server.on("POST", "api/agreements/cheques/C1/image", fake::Reply::json(obj({{"id", J("C1")}, {"hasImage", J(true)}})));
    c.m->save();
    QVERIFY(QTest::qWaitFor([&] { return c.m->hasSaved() && !c.m->isBusy(); }, 3000));
    QVERIFY(!c.m->hasPicture());

    // Clearing the log here means that the single proposal counted at the end can come only from
    // another().
    c.s.server.clearLog();
    c.m->another();
    QVERIFY(!c.m->hasSaved());
    QCOMPARE(c.m->agreementId(), QStringLiteral("A2"));
    QCOMPARE(c.m->fromMonth(), c.m->monthValues().at(10));
    QCOMPARE(c.m->chequeDate().date(), QDate(2026, 1, 5));
    QCOMPARE(c.m->chequeNo(), QString());
    QCOMPARE(c.m->bank(), QString());
    QCOMPARE(c.m->amount(), QString());
    QVERIFY(!c.m->hasImageData());
    QVERIFY(c.m->excluded().isEmpty());
    // At once, and only one: the debounced asks of the cleared fields are called off.
    QVERIFY(c.s.server.waitForRequests(1));
    QVERIFY(c.settled());
    fake::pastDelay(ChequeModel::previewDelayMs);
    QCOMPARE(c.previews(), 1);
    // The amount of 0 shows that the proposal was asked for after the fields were emptied and not
    // with the 1,500 of the cheque just saved.
    QCOMPARE(c.s.server.log().first().json()["amount"].num(), 0.0);
}

void TestAgreements::rowTexts()
{
    J a = obj({{"id", J("A")}, {"name", J("n")}, {"payer", J("p")}, {"isActive", J(false)},
               {"shopNames", strings({"1", "2", "3", "4", "5", "6", "7"})}, {"dueThisMonth", J(-3)},
               {"lastChequeDate", J("2026-11-08")}, {"lastChequeMonths", J(2)}});
    QVariantMap row = AgreementsModel::row(a);
    // At most three shops are named and the rest are counted: seven give three chips and "+4".
    QCOMPARE(row["chips"].toStringList(), (QStringList{"1", "2", "3", "+4"}));
    QCOMPARE(Bidi::bare(row["name"].toString()), QStringLiteral("n"));
    QCOMPARE(Bidi::bare(row["payer"].toString()), QStringLiteral("الجهة: p"));
    // Nothing is due when the number is negative, so a dash is shown instead of -3. The number of
    // customers is missing from the row and reads as "0".
    QCOMPARE(row["due"].toString(), QStringLiteral("—"));
    QCOMPARE(row["customers"].toString(), QStringLiteral("0"));
    QCOMPARE(row["chequeDate"].toString(), QStringLiteral("08/11/2026"));
    QCOMPARE(row["chequeMonths"].toString(), QStringLiteral("شهران"));
    // The wording follows Arabic number forms: a form of its own for two, and a digit with the
    // plural for five. Zero is worded as one month.
    QCOMPARE(AgreementsModel::lastChequeMonths(0), QStringLiteral("شهر واحد"));
    QCOMPARE(AgreementsModel::lastChequeMonths(5), QStringLiteral("5 أشهر"));
    row = AgreementsModel::row(obj({{"isActive", J(true)}}));
    QCOMPARE(row["chips"].toStringList(), QStringList());
    QCOMPARE(row["noCheque"].toString(), QStringLiteral("لم يصل بعد"));

    QCOMPARE(ChequeModel::monthText(QStringLiteral("2024-03")), QStringLiteral("03/2024"));
    // Text that is not a four-digit year and a two-digit month is handed back unchanged.
    QCOMPARE(ChequeModel::monthText(QStringLiteral("2024-3")), QStringLiteral("2024-3"));
    QCOMPARE(ChequeModel::monthsCell(arr({J("2024-03")})), QStringLiteral("03/2024 فقط"));
    QCOMPARE(ChequeModel::monthsCell(arr({J("2024-03"), J("2024-04"), J("2024-05")})), QStringLiteral("03/2024 · 04/2024 · 05/2024"));
    QCOMPARE(ChequeModel::monthsCell(J()), QStringLiteral("—"));
    // Half a hundredth of tolerance absorbs rounding: 100.005 against 100 still passes and 100.006
    // is marked as too much.
    QVERIFY(!ChequeModel::overAllocated(line("a", true, {}, 100, 100.005)));
    QVERIFY(ChequeModel::overAllocated(line("a", true, {}, 100, 100.006)));
    // A line without an "included" value counts as not included and so needs a look, even though
    // its note is empty.
    QVERIFY(ChequeModel::needsLook(obj({{"note", J("")}})));
    QVERIFY(!ChequeModel::needsLook(line("a", true)));
    QVERIFY(ChequeModel::needsLook(line("a", true, "x")));
    QCOMPARE(ChequeModel::difference(std::nullopt), QStringLiteral("—"));
    QCOMPARE(ChequeModel::difference(obj({{"difference", J(0)}})), QStringLiteral("\u200E0.00 DA"));
    // The sign is put before the amount as a separate character, U+2212 rather than a hyphen, and
    // the amount itself is written without one. Zero has no sign, and a missing proposal gives a
    // dash.
    QCOMPARE(ChequeModel::difference(obj({{"difference", J(-1250.5)}})), QStringLiteral("\u2212 \u200E1,250.50 DA"));
    QCOMPARE(ChequeModel::difference(obj({{"difference", J(3)}})), QStringLiteral("+ \u200E3.00 DA"));
}

QTEST_MAIN(TestAgreements)
#include "tst_agreements.moc"
