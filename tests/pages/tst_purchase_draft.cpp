// The purchase draft's rules and texts, its body both ways, the purchase wording and the
// debounce helper.

#include "Clock.h"
#include "Fmt.h"
#include "PTyping.h"
#include "PWords.h"
#include "PurchaseDraft.h"
#include "ThreadCpu.h"

#include <QThread>
#include <QtTest>

namespace {

// Takes the members as a braced list so that nested objects can be written in place, the way the
// purchases in read_data() hold their lines.
J obj(std::initializer_list<std::pair<QString, J>> members)
{
    J::Object o;
    for (const auto &[k, v] : members)
        o.insert(k, v);
    return J(o);
}

// The item id is made from the name, so two lines of one name are the same item. The line's own
// id, a QUuid, is left as PLine gives it, which is why tests read it back from the line. The cost
// stays text as typed, so "1,250.00", "abc" and "" can all be passed.
PLine line(const QString &name, qint64 qty, const QString &cost, bool serial = false, QStringList serials = {})
{
    PLine l;
    l.itemId = QStringLiteral("id-") + name;
    l.name = name;
    l.qty = qty;
    l.cost = cost;
    l.tracksSerial = serial;
    l.serials = serials;
    return l;
}

// A complete draft: supplier, warehouse, one priced line.
std::shared_ptr<PurchaseDraft> complete()
{
    // Has all that missingForSave() asks for; the goods come to 2 × 1,250.00 = 2,500.00. The
    // supplier carries a balance because touchRules() sets an equal one again and expects no edit.
    auto d = std::make_shared<PurchaseDraft>();
    d->setSupplier(obj({{"id", J("s1")}, {"name", J("الأمل")}, {"balance", J(100)}}));
    d->setWarehouse(QStringLiteral("w1"));
    d->setLines({line(QStringLiteral("ثلاجة"), 2, QStringLiteral("1,250.00"))});
    return d;
}

} // namespace

// Each slot builds its own drafts and drives them through the setters, then reads back the texts
// that the page shows. Slots ending in _data fill the rows of the slot with the same name. Tests
// that depend on today's date pin the clock first; the wait for events is confined to typing().
class TestPurchaseDraft : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void newDraft()
    {
        // Pinned at 15:20 so that the date check below proves the time of day is cut off: a new
        // draft is dated midnight of the pinned day.
        Clock::Pin pin(QDateTime(QDate(2026, 3, 9), QTime(15, 20)));
        PurchaseDraft d;
        QCOMPARE(d.state(), QString());
        QCOMPARE(d.tabTitle(), QStringLiteral("بلا مورد بعد"));
        QCOMPARE(d.tabSub(), QStringLiteral("فارغة"));
        // A draft with nothing in it counts as saved for its tab, although its state is empty and
        // no server has seen it.
        QVERIFY(d.tabSaved());
        QCOMPARE(d.savedText(), QStringLiteral("اختر المورد لتُحفظ الفاتورة تلقائياً."));
        QCOMPARE(d.savedColor(), QStringLiteral("#7A8498"));
        QCOMPARE(d.goodsTotal(), 0.0);
        QCOMPARE(d.piecesText(), QStringLiteral("—"));
        QCOMPARE(d.date(), QDateTime(QDate(2026, 3, 9), QTime(0, 0)));
    }

    // An edit counts once, only when the value differs, never while loading; during a save the
    // state stays "saving".
    void touchRules()
    {
        auto d = complete();
        int calls = 0;
        d->onChange = [&calls](PurchaseDraft *) { ++calls; };
        // Read after complete(), whose own setters also edit the draft, so the checks below count
        // from here.
        const qint64 v = d->version;
        // A newly built object with equal members is no edit: suppliers are compared by content.
        // The empty note and the draft's own lines put back are no edits either.
        d->setSupplier(obj({{"id", J("s1")}, {"name", J("الأمل")}, {"balance", J(100)}}));
        d->setNote(QString());
        d->setLines(d->lines());
        QCOMPARE(d->version, v);
        QCOMPARE(calls, 0);

        // With loading set, the note really becomes "x", yet neither the version nor onChange
        // notices. The later "y" therefore differs from it and counts.
        d->loading = true;
        d->setNote(QStringLiteral("x"));
        QCOMPARE(d->version, v);
        QCOMPARE(calls, 0);
        d->loading = false;

        d->setNote(QStringLiteral("y"));
        QCOMPARE(d->state(), QStringLiteral("dirty"));
        QCOMPARE(calls, 1);
        // Set by hand; no save is running here. The transport edit that follows still raises the
        // version, which is how an edit made during a save can be told from what was sent.
        d->setState(QStringLiteral("saving"));
        d->setTransport(QStringLiteral("10"));
        QCOMPARE(d->state(), QStringLiteral("saving"));
        // Two edits counted since v: the note "y" and the transport. The note "x", set while
        // loading, is not among them.
        QCOMPARE(d->version, v + 2);
        QCOMPARE(calls, 2);
        d->setState(QStringLiteral("saved"));
        // The page reads every binding again at each `changed`: an edit tells it once.
        QSignalSpy told(d.get(), &PurchaseDraft::changed);
        d->setLines({});
        QCOMPARE(told.count(), 1);
        // Loading silences the version and onChange but not the changed signal: the page still has
        // to show what was loaded, so the count goes from 1 to 2.
        d->loading = true;
        d->setNote(QStringLiteral("z"));
        QCOMPARE(told.count(), 2);
        d->loading = false;
        // Without lines the draft cannot be saved, so it falls back to the empty state instead of
        // "dirty", and savedText() names what is lacking.
        QCOMPARE(d->state(), QString());
        QCOMPARE(d->savedText(), QStringLiteral("أضف صنفاً لتُحفظ الفاتورة تلقائياً."));
    }

    // The rows fix the order of the checks: supplier, warehouse, any line at all, the costs of all
    // lines, then the quantities. The first lack found gives the text, so rows that lack several
    // things show which one comes first. An empty expected text means that nothing is missing.
    void missingForSave_data()
    {
        QTest::addColumn<bool>("supplier");
        QTest::addColumn<QString>("warehouse");
        QTest::addColumn<QList<PLine>>("lines");
        QTest::addColumn<QString>("expected");
        const QList<PLine> good{line(QStringLiteral("أ"), 1, QStringLiteral("10"))};
        QTest::newRow("no supplier") << false << "w" << good << "اختر المورد لتُحفظ الفاتورة تلقائياً.";
        QTest::newRow("no warehouse, no lines") << true << "" << QList<PLine>{} << "اختر المخزن الذي يستلم.";
        QTest::newRow("no lines") << true << "w" << QList<PLine>{} << "أضف صنفاً لتُحفظ الفاتورة تلقائياً.";
        // A cost of 0 and one that is no number are both refused; of the two bad lines the first
        // is named.
        QTest::newRow("first bad cost named") << true << "w"
            << QList<PLine>{line(QStringLiteral("أ"), 1, QStringLiteral("0")), line(QStringLiteral("ب"), 1, QStringLiteral("abc"))}
            << "أدخل سعر شراء «أ» لتُحفظ الفاتورة.";
        // The first line has quantity 0 and the second has no cost. The text names the second, so
        // costs are checked over the whole list before any quantity is looked at.
        QTest::newRow("costs before quantities") << true << "w"
            << QList<PLine>{line(QStringLiteral("أ"), 0, QStringLiteral("5")), line(QStringLiteral("ب"), 1, QStringLiteral(""))}
            << "أدخل سعر شراء «ب» لتُحفظ الفاتورة.";
        QTest::newRow("quantity 0") << true << "w"
            << QList<PLine>{line(QStringLiteral("أ"), 1, QStringLiteral("5")), line(QStringLiteral("ب"), 0, QStringLiteral("5"))}
            << "أدخل كمية «ب» لتُحفظ الفاتورة.";
        QTest::newRow("grouped cost complete") << true << "w" << QList<PLine>{line(QStringLiteral("أ"), 1, QStringLiteral("1,250.00"))} << "";
    }
    void missingForSave()
    {
        QFETCH(bool, supplier);
        QFETCH(QString, warehouse);
        QFETCH(QList<PLine>, lines);
        QFETCH(QString, expected);
        PurchaseDraft d;
        if (supplier)
            d.setSupplier(obj({{"id", J("s")}}));
        d.setWarehouse(warehouse);
        d.setLines(lines);
        // value_or turns "nothing missing" into the empty text, so one column serves both
        // outcomes.
        QCOMPARE(d.missingForSave().value_or(QString()), expected);
    }

    void totalsAndBalances_data()
    {
        QTest::addColumn<J>("balance");
        QTest::addColumn<QString>("transport");
        QTest::addColumn<QString>("owed");
        QTest::addColumn<QString>("after");
        // 0.004 is less than half a hundredth and would show as 0.00, so no debt text is given;
        // 0.01 in the next row is the smallest amount that gives one.
        QTest::newRow("0.004 owes nothing") << J(0.004) << "" << "" << QStringLiteral("\u200E2,500.00 DA");
        QTest::newRow("0.01 owes") << J(0.01) << "" << QStringLiteral("عليك \u200E0.01 DA") << QStringLiteral("\u200E2,500.01 DA");
        QTest::newRow("negative lowers") << J(-500) << "100" << "" << QStringLiteral("\u200E2,100.00 DA");
        // A balance that comes as text is read as a number, and a transport cost that cannot be
        // read counts as 0: 1,000 + 2,500 + 0 = 3,500.00.
        QTest::newRow("text balance, bad transport") << J("1000") << "abc" << QStringLiteral("عليك \u200E1,000.00 DA") << QStringLiteral("\u200E3,500.00 DA");
        QTest::newRow("no balance member") << J() << "1,500.00" << "" << QStringLiteral("\u200E4,000.00 DA");
    }
    void totalsAndBalances()
    {
        QFETCH(J, balance);
        QFETCH(QString, transport);
        QFETCH(QString, owed);
        QFETCH(QString, after);
        PurchaseDraft d;
        J::Object s{{"id", J("s")}, {"name", J("م")}};
        // A null J in the row stands for a supplier without the member, so it is left out instead
        // of being inserted as null.
        if (!balance.isNull())
            s.insert(QStringLiteral("balance"), balance);
        d.setSupplier(J(s));
        d.setTransport(transport);
        d.setLines({line(QStringLiteral("أ"), 2, QStringLiteral("1,250.00"))});
        QCOMPARE(d.goodsTotal(), 2500.0);
        QCOMPARE(d.supplierBalanceText(), owed);
        QCOMPARE(d.balanceAfterText(), after);
    }

    void missingSerials()
    {
        PurchaseDraft d;
        // The fridge has 2 of 5 numbers and so lacks 3, the iron does not track serials, and the
        // television lacks its one. The text details the first lacking line and counts the other
        // lacking lines, here 1.
        d.setLines({line(QStringLiteral("ثلاجة"), 5, QStringLiteral("1"), true, {QStringLiteral("A"), QStringLiteral("B")}),
                    line(QStringLiteral("مكواة"), 3, QStringLiteral("1")),
                    line(QStringLiteral("تلفاز"), 1, QStringLiteral("1"), true)});
        QVERIFY(d.hasMissing());
        QCOMPARE(d.missingText(), QStringLiteral("ينقص 3 أرقام تسلسلية لـ«ثلاجة» (2 من 5) وأرقام 1 أصناف أخرى. لا تُستلم البضاعة قبل اكتمال الأرقام."));
        // The first lacking line is now the television, with the wording for a single number. The
        // fridge has two numbers for a quantity of 1; a surplus is not a lack and does not make up
        // for another line's.
        d.setLines({line(QStringLiteral("تلفاز"), 1, QStringLiteral("1"), true),
                    line(QStringLiteral("ثلاجة"), 1, QStringLiteral("1"), true, {QStringLiteral("A"), QStringLiteral("B")})});
        QCOMPARE(d.missingText(), QStringLiteral("ينقص رقم تسلسلي واحد لـ«تلفاز» (0 من 1). لا تُستلم البضاعة قبل اكتمال الأرقام."));
        d.setLines({line(QStringLiteral("ثلاجة"), 1, QStringLiteral("1"), true, {QStringLiteral("A"), QStringLiteral("B")})});
        QVERIFY(!d.hasMissing());
        QCOMPARE(d.missingText(), QString());
    }

    // The line under test starts with quantity 1 and no serials. Numbers are cut at blanks,
    // commas, semicolons, tabs and line breaks, put in capitals and kept once; the quantity then
    // rises to the count of serials if that is higher. "ab1, AB1;cd2 " gives AB1 and CD2, so
    // quantity 2.
    void addSerial_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QStringList>("serials");
        QTest::addColumn<qint64>("qty");
        QTest::newRow("separators, case, repeats") << "ab1, AB1;cd2 " << QStringList{"AB1", "CD2"} << qint64(2);
        QTest::newRow("tabs and lines") << "x1\tx2\r\nx3" << QStringList{"X1", "X2", "X3"} << qint64(3);
        QTest::newRow("taken by another line") << "zz9 new" << QStringList{"NEW"} << qint64(1);
        QTest::newRow("only separators") << " ,;\n" << QStringList{} << qint64(1);
    }
    void addSerial()
    {
        QFETCH(QString, entry);
        QFETCH(QStringList, serials);
        QFETCH(qint64, qty);
        PurchaseDraft d;
        // Kept in a variable because its id is what addresses the line once it is in the draft.
        const PLine a = line(QStringLiteral("أ"), 1, QStringLiteral("1"), true);
        const PLine other = line(QStringLiteral("ب"), 1, QStringLiteral("1"), true, {QStringLiteral("ZZ9")});
        d.setLines({a, other});
        const QString id = a.id.toString(QUuid::WithoutBraces);
        d.setSerialEntry(id, entry);
        d.addSerial(id);
        QCOMPARE(d.lines()[0].serials, serials);
        QCOMPARE(d.lines()[0].qty, qty);
        QCOMPARE(d.serialEntries().value(a.id), QString());
        // The entry is emptied but its key stays. value() alone could not show this, since it also
        // gives an empty text for a key that is not there.
        QVERIFY(d.serialEntries().contains(a.id));
        // The quantity is never lowered, and an unknown line changes nothing.
        d.setQty(id, 9);
        d.setSerialEntry(id, QStringLiteral("q1"));
        d.addSerial(id);
        QCOMPARE(d.lines()[0].qty, qint64(9));
        // A fresh random id belongs to no line.
        d.addSerial(QUuid::createUuid());
        QCOMPARE(d.lines().size(), 2);
    }

    // A pasted list of 120,000 numbers, a third of them repeats or another line's: each kept
    // once, in order. The check is one pass over the list; a check against the whole list for
    // each number took seconds and froze the window.
    void addSerialTakesALongPaste()
    {
        PurchaseDraft d;
        QStringList taken;
        for (int i = 0; i < 40'000; ++i)
            taken << QStringLiteral("T%1").arg(i);
        const PLine a = line(QStringLiteral("أ"), 1, QStringLiteral("1"), true);
        d.setLines({a, line(QStringLiteral("ب"), 40'000, QStringLiteral("1"), true, taken)});
        QStringList pasted;
        QStringList expected;
        for (int i = 0; i < 40'000; ++i) {
            // Each round adds a new number, the same one in the other case, and one the second
            // line already has. For i = 0 that is n0, N0 and t0, of which N0 alone is kept.
            pasted << QStringLiteral("n%1").arg(i) << QStringLiteral("N%1").arg(i) << QStringLiteral("t%1").arg(i);
            expected << QStringLiteral("N%1").arg(i);
        }
        const QString id = a.id.toString(QUuid::WithoutBraces);
        d.setSerialEntry(id, pasted.join(u'\n'));
        // Started after the paste is built and entered, so the time measured is that of
        // addSerial() itself.
        fake::ThreadCpu cpu;
        d.addSerial(id);
        const qint64 took = cpu.elapsedMs();
        QCOMPARE(d.lines()[0].serials, expected);
        QCOMPARE(d.lines()[0].qty, qint64(40'000));
        QCOMPARE(d.lines()[1].serials.size(), 40'000);
        // The thread's own time: one pass takes some tens of milliseconds, the old check of every
        // number against the whole list some tens of seconds here.
        QVERIFY2(took < fake::patient(4000), qPrintable(QString::number(took)));
    }

    void stepperAndLineActions()
    {
        QCOMPARE(PurchaseDraft::stepperEntry(QStringLiteral("007")), std::optional<qint64>(7));
        // Characters that are not digits are dropped before the number is read, so "1a2" is 12.
        // With no digit left the result is nullopt, which differs from a typed 0.
        QCOMPARE(PurchaseDraft::stepperEntry(QStringLiteral("1a2")), std::optional<qint64>(12));
        QCOMPARE(PurchaseDraft::stepperEntry(QStringLiteral("0")), std::optional<qint64>(0));
        QCOMPARE(PurchaseDraft::stepperEntry(QString()), std::nullopt);
        QCOMPARE(PurchaseDraft::stepperEntry(QStringLiteral("ab")), std::nullopt);
        // An Arabic-Indic digit does not count as a digit here.
        QCOMPARE(PurchaseDraft::stepperEntry(QStringLiteral("٣")), std::nullopt);
        // Twenty nines do not fit a qint64, whose largest value has 19 digits; the entry is
        // refused, not cut down to the maximum.
        QCOMPARE(PurchaseDraft::stepperEntry(QStringLiteral("99999999999999999999")), std::nullopt);

        PurchaseDraft d;
        const PLine l = line(QStringLiteral("أ"), 3, QStringLiteral("1"), true, {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
        d.setLines({l});
        const QString id = l.id.toString(QUuid::WithoutBraces);
        // Going from 3 to 2 leaves one serial too many, and the last one, C, is dropped.
        d.decrement(id);
        QCOMPARE(d.lines()[0].qty, qint64(2));
        QCOMPARE(d.lines()[0].serials, (QStringList{"A", "B"}));
        d.increment(id);
        d.decrement(id);   // 3 → 2 with two serials: both kept
        QCOMPARE(d.lines()[0].serials, (QStringList{"A", "B"}));
        d.setQty(id, 1);
        // The quantity is already 1, and decrement() does not go below that.
        d.decrement(id);
        QCOMPARE(d.lines()[0].qty, qint64(1));
        d.setLines({line(QStringLiteral("ب"), 2, QStringLiteral("1"), true, {QStringLiteral("X"), QStringLiteral("X")})});
        // Both copies of X go, not just the first match.
        d.removeSerial(d.lines()[0].id.toString(QUuid::WithoutBraces), QStringLiteral("X"));
        QVERIFY(d.lines()[0].serials.isEmpty());
        QCOMPARE(PurchaseDraft::lineTotal(line(QStringLiteral("ج"), 3, QStringLiteral("abc"))), QStringLiteral("\u200E0.00 DA"));
    }

    void body()
    {
        Clock::Pin pin(QDateTime(QDate(2026, 3, 9), QTime(10, 0)));
        PurchaseDraft empty;
        const J e = empty.request(false);
        // A supplier or warehouse not yet chosen is sent as the all-zero UUID, so the members are
        // present in each body.
        QCOMPARE(e["supplierId"].str(), QStringLiteral("00000000-0000-0000-0000-000000000000"));
        QCOMPARE(e["warehouseId"].str(), QStringLiteral("00000000-0000-0000-0000-000000000000"));
        QCOMPARE(e["transportCost"].num(), 0.0);
        QCOMPARE(e["date"].str(), QStringLiteral("2026-03-09"));
        QCOMPARE(e["lines"].arr().size(), 0);

        auto d = complete();
        d->setTransport(QStringLiteral("1,500.00"));
        const J saving = d->request(false);
        const J receiving = d->request(true);
        QCOMPARE(saving["supplierId"].str(), QStringLiteral("s1"));
        QCOMPARE(saving["transportCost"].num(), 1500.0);
        QCOMPARE(saving["lines"].arr()[0]["unitCost"].num(), 1250.0);
        // The serials are sent as an array even for a line that does not track them. The member
        // counts below make the test fail when a member is added to the body or lost from it.
        QCOMPARE(saving["lines"].arr()[0]["serials"].kind(), J::Kind::Arr);
        QCOMPARE(saving["lines"].arr()[0].rawObj().size(), 4);
        QCOMPARE(saving.rawObj().size(), 8);
        QVERIFY(!saving["receive"].boolean());
        // With its receive member set back to false, the receiving body must equal the saving one:
        // the flag is the whole difference between the two.
        J::Object r = receiving.rawObj();
        r.insert(QStringLiteral("receive"), J(false));
        QCOMPARE(J(r), saving);
    }

    void read_data()
    {
        QTest::addColumn<J>("purchase");
        QTest::addColumn<QString>("transport");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<qint64>("qty");
        QTest::addColumn<QString>("no");
        // A quantity of 2.5 becomes 3 pieces and 2.4 in the next row becomes 2, since the draft
        // holds whole numbers. The transport cost 35 is shown as "35.00", while 0 leaves the field
        // empty.
        QTest::newRow("full") << obj({{"id", J("p1")}, {"no", J("ACH-1")}, {"transportCost", J(35)}, {"date", J("2025-03-09T10:15:00Z")},
                                      {"lines", J(J::Array{obj({{"quantity", J(2.5)}, {"unitCost", J(1250)}, {"itemName", J("أ")}})})}})
                              << "35.00" << QDate(2025, 3, 9) << qint64(3) << "ACH-1";
        QTest::newRow("zero transport, no date, 2.4") << obj({{"id", J("p1")}, {"no", J("")}, {"transportCost", J(0)},
                                                              {"lines", J(J::Array{obj({{"quantity", J(2.4)}})})}})
                                                      << "" << QDate(2026, 3, 9) << qint64(2) << "";
    }
    void read()
    {
        QFETCH(J, purchase);
        QFETCH(QString, transport);
        QFETCH(QDate, date);
        QFETCH(qint64, qty);
        QFETCH(QString, no);
        // A purchase without a date takes today's, which is the date the second row expects.
        Clock::Pin pin(QDateTime(QDate(2026, 3, 9), QTime(10, 0)));
        auto d = PurchaseDraft::from(purchase, obj({{"id", J("s")}}), QStringLiteral("w"));
        QCOMPARE(d->state(), QStringLiteral("saved"));
        // Filling the draft from the reply is no edit: the version is still 0 and the state is
        // "saved", so nothing is due to be sent.
        QCOMPARE(d->version, qint64(0));
        QCOMPARE(d->serverId, std::optional<QString>(QStringLiteral("p1")));
        QCOMPARE(d->noText(), no);
        QCOMPARE(d->no().has_value(), !no.isEmpty());
        QCOMPARE(d->transport(), transport);
        QCOMPARE(d->date(), QDateTime(date, QTime(0, 0)));
        QCOMPARE(d->lines()[0].qty, qty);
        QVERIFY(d->lines()[0].code.isEmpty());
        QVERIFY(d->savedAt.has_value());
        // A missing unit cost reads as 0 and shows "0.00", unlike a zero transport cost, which
        // shows nothing.
        if (purchase["lines"].arr()[0].has(QStringLiteral("unitCost")))
            QCOMPARE(d->lines()[0].cost, QStringLiteral("1,250.00"));
        else
            QCOMPARE(d->lines()[0].cost, QStringLiteral("0.00"));
    }

    void words()
    {
        // Arabic changes the noun with the number: 1 is put in words, 2 to 10 take the plural and
        // from 11 on the singular form returns. Zero is a dash. The values 10 and 11 sit on either
        // side of the change.
        const QList<std::pair<qint64, std::pair<QString, QString>>> counts{
            {0, {"—", "—"}}, {1, {"صنف واحد", "قطعة واحدة"}}, {2, {"2 أصناف", "2 قطع"}},
            {10, {"10 أصناف", "10 قطع"}}, {11, {"11 صنفاً", "11 قطعة"}}, {25, {"25 صنفاً", "25 قطعة"}}};
        for (const auto &[n, texts] : counts) {
            QCOMPARE(PWordsRules::items(n), texts.first);
            QCOMPARE(PWordsRules::pieces(n), texts.second);
        }
        QCOMPARE(PWordsRules::ordinal(3), QStringLiteral("الثالث"));
        // Past the ordinals that have a word, the plain digits are given.
        QCOMPARE(PWordsRules::ordinal(11), QStringLiteral("11"));
        // The legacy mark goes before the status: this purchase is also a draft, yet it shows the
        // archive badge.
        QCOMPARE(PWordsRules::badge(obj({{"legacy", J(true)}, {"status", J("Draft")}})).second, QStringLiteral("أرشيف"));
        QCOMPARE(PWordsRules::badge(obj({{"status", J("Approved")}})), (std::pair<QString, QString>{"Approved", "مستلمة"}));
        QCOMPARE(PWordsRules::returnBadge(obj({{"status", J("Cancelled")}})), (std::pair<QString, QString>{"Cancelled", "ملغى"}));
        // An unknown status is shown as it came, in grey.
        QCOMPARE(PWordsRules::badge(obj({{"status", J("Odd")}})), (std::pair<QString, QString>{"grey", "Odd"}));
        QCOMPARE(PWordsRules::rowSub(obj({{"status", J("Approved")}, {"items", J(4)}, {"returned", J(1)}})), QStringLiteral("4 أصناف · فيها مردود"));
        QCOMPARE(PWordsRules::rowSub(obj({{"status", J("Draft")}, {"items", J(4)}, {"changed", J("")}})), QStringLiteral("4 أصناف"));
        QCOMPARE(PWordsRules::rowRef(J("x")), QStringLiteral("—"));
        // Fractions end in a whole count: 1.5 and 2 make 3.5, shown as 4.
        QCOMPARE(PWordsRules::returnPieces(obj({{"lines", J(J::Array{obj({{"quantity", J(1.5)}}), obj({{"quantity", J(2)}})})}})), QStringLiteral("4 قطع"));
        // Only the first match is marked; a blank query marks nothing; case is ignored.
        const QVariantMap none = PWordsRules::mark(QStringLiteral("ab AB"), QStringLiteral("  "));
        QCOMPARE(none.value(QStringLiteral("from")).toInt(), -1);
        // "Ab" starts at 1, after the x; the second match at 5 is left alone.
        const QVariantMap first = PWordsRules::mark(QStringLiteral("xAbx ab"), QStringLiteral("ab"));
        QCOMPARE(first.value(QStringLiteral("from")).toInt(), 1);
        QCOMPARE(first.value(QStringLiteral("length")).toInt(), 2);
    }

    // Of a burst only the last action runs, its wait after its own call; an immediate run
    // replaces a waiting one; a running action is not cut short.
    void typing()
    {
        // The scale is static and so shared by all PTyping objects; at 1 the delay lasts its full
        // 120 ms, which the elapsed time checked below relies on.
        PTyping::scale = 1;
        PTyping t(120);
        QStringList ran;
        const auto act = [&ran](const QString &name) {
            return [&ran, name]() -> QCoro::Task<> {
                ran.append(name);
                // The task comes from an inner lambda that captures nothing. A coroutine that used
                // its lambda's captures would depend on the closure outliving it; here the name is
                // recorded before the coroutine starts.
                return []() -> QCoro::Task<> { co_return; }();
            };
        };
        QElapsedTimer clock;
        clock.start();
        // Keys 40 ms apart, with no event handled between them: no delay can run out meanwhile,
        // however busy the machine is.
        t.run(false, act("1"));
        QThread::msleep(40);
        t.run(false, act("2"));
        QThread::msleep(40);
        t.run(false, act("3"));
        const qint64 third = clock.elapsed();
        QVERIFY(QTest::qWaitFor([&] { return !ran.isEmpty(); }, 2000));
        // The clock is read after run() returns, so slightly less than the full 120 ms may be
        // measured; 110 leaves room for that.
        QVERIFY(clock.elapsed() - third >= 110);
        QCOMPARE(ran, QStringList{"3"});

        ran.clear();
        t.run(false, act("late"));
        t.run(true, act("now"));
        QVERIFY(ran.isEmpty());   // never inside the call
        QTRY_COMPARE(ran, QStringList{"now"});
        // Waits out the delay "late" would have had, so that a replaced action still alive would
        // show up in the list.
        fake::pastDelay(120);
        QCOMPARE(ran, QStringList{"now"});
        t.run(false, act("x"));
        t.cancel();
        QVERIFY(!t.pending());
        fake::pastDelay(120);
        QCOMPARE(ran, QStringList{"now"});
    }
};

QTEST_MAIN(TestPurchaseDraft)
#include "tst_purchase_draft.moc"
