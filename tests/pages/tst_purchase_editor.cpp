// The purchase invoice editor over HTTP: its start and tabs, saving (a save the server holds
// back, a receive that waits), closing tabs, leaving, the company switch, the supplier and item
// searches, the keys, and the two inline forms.

#include "PurchaseFixture.h"

#include "QuickItemModel.h"
#include "ShellModel.h"
#include "SupplierFormModel.h"

#include <QtTest>

using namespace purchase;

// Each test works on a Fixture: a fake HTTP server, a shell with its purchase desk, and editors
// opened by f.open(). A test sets the replies it needs with server().on(), acts on the editor,
// then checks both the editor's state and the requests the server logged. Saves and searches run
// after a pause and over HTTP, so their outcomes are waited for, while effects inside the editor
// are checked at once.
class TestPurchaseEditor : public QObject
{
    Q_OBJECT

    Fixture f;

private Q_SLOTS:
    void init()
    {
        // Qt Test calls init() before each test and each data row. Destroying the fixture and
        // building a new one in the same place gives every run a fresh server, shell and desk, so
        // neither request counts nor drafts carry over.
        f.~Fixture();
        new (&f) Fixture;
        QVERIFY(f.start());
    }

    // --- start and tabs ---

    void startsWithOneTabAndTheShopsWarehouse()
    {
        auto m = f.open();
        QCOMPARE(m->tabs().size(), 1);
        QCOMPARE(m->current()->warehouse(), w2);   // the user's shop, "القبة"
        QCOMPARE(m->current()->state(), QString());
        QTRY_COMPARE(m->draftsCount(), 4);
        // A counter, not a flag: each request to focus the item search raises it by one, so the
        // page can notice a repeated request too.
        QCOMPARE(m->focusItemSearch(), 1);
        // The tab lives in the shell's desk, not in the editor alone.
        QCOMPARE(f.shell()->purchaseDesk.tabs.size(), 1);
    }

    // Drafts live in the desk: a new editor shows them all, reports their changes to itself
    // only, and loads the warehouses once per shell.
    void deskOutlivesTheEditor()
    {
        auto first = f.open();
        first->newTab();
        const auto kept = first->tabs();
        // The first editor left two drafts in the desk; passing true opens a further, empty one
        // behind them and makes it current, hence three tabs.
        auto second = f.open(std::nullopt, true);
        QCOMPARE(second->tabs().size(), 3);
        QCOMPARE(second->current(), second->tabs().last());
        QCOMPARE(f.count("GET", "api/purchases/warehouses"), 1);
        // The kept tabs are the same draft objects, not copies read again.
        QCOMPARE(second->tabs().mid(0, 2), kept);
        // The older editor no longer hears the draft.
        Fixture::complete(second);
        // Selecting through the newer editor also moves the desk's current draft, as checked at
        // the end.
        second->select(kept.first());
        kept.first()->setNote(QStringLiteral("x"));
        QVERIFY(first->tabs().size() == 2);
        QCOMPARE(f.shell()->purchaseDesk.current, kept.first());
    }

    void opensASavedDraftOnce()
    {
        // The reply names the supplier but has no balance, and its warehouse differs from the
        // user's shop, so the checks below show where each value comes from.
        f.server().on("GET", "api/purchases/p7",
                      fake::Reply::json(obj({{"id", J("p7")}, {"no", J("ACH-7")}, {"status", J("Draft")}, {"supplierId", J("s1")},
                                             {"supplierName", J("مؤسسة الأمل")}, {"warehouseId", J(w1)},
                                             {"lines", arr({obj({{"itemId", J("i1")}, {"itemName", J("ثلاجة")}, {"quantity", J(1)}, {"unitCost", J(10)}})})}})));
        auto m = f.open(QStringLiteral("p7"));
        QCOMPARE(m->tabs().size(), 1);
        QCOMPARE(m->current()->serverId, std::optional<QString>(QStringLiteral("p7")));
        QCOMPARE(m->current()->supplier().value()["balance"].num(), 500.0);   // looked up with its balance
        QCOMPARE(m->current()->warehouse(), w1);
        QCOMPARE(m->current()->state(), QStringLiteral("saved"));
        // The draft is already in a tab, so opening it again goes to that tab: no second GET and
        // no second tab.
        auto again = f.open(QStringLiteral("p7"));
        QCOMPARE(f.count("GET", "api/purchases/p7"), 1);
        QCOMPARE(again->tabs().size(), 1);
    }

    void refusesAReceivedPurchase()
    {
        // Anything already received must not be opened for editing. The editor reports it and
        // shows an empty tab without a server id, so a later save could not touch p8.
        f.server().on("GET", "api/purchases/p8", fake::Reply::json(obj({{"id", J("p8")}, {"status", J("Approved")}})));
        f.server().on("GET", "api/suppliers", fake::Reply::json(J(J::Array{})));
        auto m = f.open(QStringLiteral("p8"));
        QCOMPARE(m->errorText(), QStringLiteral("هذه الفاتورة مستلمة ولا تُعدَّل."));
        QCOMPARE(m->tabs().size(), 1);
        QVERIFY(!m->current()->serverId);
    }

    void tabMoves()
    {
        auto m = f.open();
        // With a single tab there is nowhere to go, and no new tab is made.
        m->nextTab();
        QCOMPARE(m->tabs().size(), 1);
        m->newTab();
        m->newTab();
        const auto t = m->tabs();
        // The current tab is the last of three, so next goes round to the first.
        m->nextTab();
        QCOMPARE(m->current(), t[0]);
        m->select(t[1]);
        // Dropping a tab that is not the current one leaves the choice as it is.
        m->drop(t[0]);
        QCOMPARE(m->current(), t[1]);
        m->drop(t[2]);
        m->drop(t[1]);
        QCOMPARE(m->tabs().size(), 1);   // the last tab gives way to a new empty one
        QVERIFY(m->current() != t[1]);
    }

    // --- saving ---

    void autosavesOnceAfterThePause()
    {
        auto m = f.open();
        Fixture::complete(m);
        QCOMPARE(m->current()->state(), QStringLiteral("dirty"));
        // These edits follow the completed draft within one pause, and each starts the wait anew,
        // so a single POST carries the last text, "ab".
        m->current()->setNote(QStringLiteral("a"));
        m->current()->setNote(QStringLiteral("ab"));
        QVERIFY(QTest::qWaitFor([&] { return m->current()->state() == QStringLiteral("saved"); }, 3000));
        QCOMPARE(f.count("POST", "api/purchases"), 1);
        QCOMPARE(m->current()->noText(), QStringLiteral("ACH-1"));
        QCOMPARE(m->current()->request(false)["note"].str(), QStringLiteral("ab"));
        QCOMPARE(f.server().requests("POST", "api/purchases").first().json()["note"].str(), QStringLiteral("ab"));
        QCOMPARE(m->current()->tabSaved(), true);
        // An incomplete draft cancels its pending save and says what is missing.
        m->current()->setNote(QStringLiteral("abc"));
        // The note edit above has made a save due; taking the lines away leaves the draft unfit to
        // save. The draft already has its id p-new, so a save would have gone out as a PUT, which
        // is why PUTs are counted.
        m->current()->setLines({});
        pastPause(m->current()->autosave.ms);
        QCOMPARE(f.count("PUT", "api/purchases/p-new"), 0);
        // Incomplete again, the draft has the empty state, although an earlier version of it is on
        // the server.
        QCOMPARE(m->current()->state(), QString());
    }

    // A change while the server holds the save back ends "dirty" and is saved again; a plain
    // save asked meanwhile only marks `again`; a receive waits, then PUTs.
    void heldSave()
    {
        // The reply is held for 300 ms, which leaves time to edit and save again while the first
        // save is under way.
        f.server().on("POST", "api/purchases", fake::Reply::json(saveReply("p-new", "ACH-1")).delayed(300));
        auto m = f.open();
        Fixture::complete(m);
        const auto d = m->current();
        QVERIFY(QTest::qWaitFor([&] { return d->state() == QStringLiteral("saving"); }, 2000));
        d->setNote(QStringLiteral("meanwhile"));
        QCOMPARE(d->state(), QStringLiteral("saving"));
        // No second request starts beside the running one; the wish is remembered in again and met
        // once the reply is there.
        m->saveDraft();
        QVERIFY(d->again);
        QVERIFY(QTest::qWaitFor([&] { return f.count("PUT", "api/purchases/p-new") >= 1; }, 3000));
        // The follow-up went out as a PUT because the first reply had brought the id. A second
        // POST would have created the purchase twice.
        QCOMPARE(f.count("POST", "api/purchases"), 1);
        QVERIFY(!m->hasToast());   // the save that only marked `again` gives no notice
        QVERIFY(QTest::qWaitFor([&] { return d->state() == QStringLiteral("saved"); }, 3000));
        QCOMPARE(f.server().requests("PUT", "api/purchases/p-new").last().json()["note"].str(), QStringLiteral("meanwhile"));

        // A receive behind a running save waits for it, then sends one PUT with receive set.
        f.server().on("PUT", "api/purchases/p-new",
                      fake::Reply::json(obj({{"id", J("p-new")}, {"no", J("ACH-1")}, {"units", J(3)}, {"warehouse", J("القبة")},
                                             {"total", J(1200)}, {"supplierName", J("مؤسسة الأمل")}})).delayed(200));
        // The count to expect once the autosave of the next edit has reached the server, where its
        // reply is held for 200 ms.
        const int puts = f.count("PUT", "api/purchases/p-new") + 1;
        d->setNote(QStringLiteral("again"));
        QVERIFY(QTest::qWaitFor([&] { return f.count("PUT", "api/purchases/p-new") == puts; }, 2000));
        QVERIFY(d->saving());
        // Asked while that PUT is still unanswered, so the receive has to wait for it; in the end
        // exactly one more PUT has been sent.
        m->receive();
        QVERIFY(QTest::qWaitFor([&] { return !m->isBusy(); }, 3000));
        const auto sent = f.server().requests("PUT", "api/purchases/p-new");
        QCOMPARE(sent.size(), puts + 1);
        QVERIFY(sent.last().json()["receive"].boolean());
        // The notice is made from the server's reply, not from the draft: the 3 pieces, the
        // warehouse and the total of 1,200 are all the values set above.
        QCOMPARE(m->toastText(), QStringLiteral("استُلمت ACH-1: دخلت 3 قطع إلى القبة، وسُجّل \u200E1,200.00 DA ديناً للمورد مؤسسة الأمل."));
        QVERIFY(!m->tabs().contains(d));
        // Edits to a received draft send nothing more.
        d->setNote(QStringLiteral("after"));
        // Waits out the autosave pause, so that a save wrongly started by the last edit would have
        // been counted.
        pastPause(d->autosave.ms);
        QCOMPARE(f.count("PUT", "api/purchases/p-new"), puts + 1);
    }

    void receiveChecksFirst()
    {
        auto m = f.open();
        m->current()->setSupplier(supplier("s1", "م"));
        // The item tracks serials and has a cost, and the warehouse is the shop's own, so the one
        // thing lacking is its serial number.
        m->addHit(hit("i2", "غسالة", 50, true));
        m->receive();
        QVERIFY(m->errorText().startsWith(QStringLiteral("ينقص رقم تسلسلي واحد")));
        m->current()->setLines({});
        // Without lines the draft fails the rules for saving, and receive() reports that lack in
        // the same words as a save.
        m->receive();
        QCOMPARE(m->errorText(), QStringLiteral("أضف صنفاً لتُحفظ الفاتورة تلقائياً."));
        // Both refusals happen before any request. The test does not wait for events in between,
        // so the autosave has no chance to run either.
        QCOMPARE(f.count("POST", "api/purchases"), 0);
    }

    // What the page says the draft lacks follows the draft as it is edited: it names what is
    // lacking now and goes once nothing is; a message of another kind stays.
    void lackFollowsTheDraft()
    {
        auto m = f.open();
        const auto d = m->current();
        // Edits a copy of the lines and sets it back, so the change goes through setLines() and
        // the draft notices it.
        const auto priced = [&](int line, const QString &cost) {
            QList<PLine> lines = d->lines();
            lines[line].cost = cost;
            d->setLines(lines);
        };
        d->setSupplier(supplier("s1", "م"));
        // Asking for a save is what brings the message up; from then on it follows the edits.
        m->saveDraft();
        QCOMPARE(m->errorText(), QStringLiteral("أضف صنفاً لتُحفظ الفاتورة تلقائياً."));
        // The hit has no last cost, so the lack moves on from "no lines" to this line's cost
        // without a new save being asked for.
        m->addHit(hit("i3", "مكواة", std::nullopt));
        QCOMPARE(m->errorText(), QStringLiteral("أدخل سعر شراء «مكواة» لتُحفظ الفاتورة."));
        priced(0, QStringLiteral("250"));
        QVERIFY2(!m->hasError(), qPrintable(m->errorText()));

        // Receiving: the serial numbers it lacks, until they are typed.
        m->addHit(hit("i2", "غسالة", 50, true));
        m->receive();
        QVERIFY(m->errorText().startsWith(QStringLiteral("ينقص رقم تسلسلي واحد")));
        // What a save lacks goes before what a receive lacks: with the cost gone the text asks for
        // the price, and with the cost back it returns to the serial number.
        priced(1, QString());
        QCOMPARE(m->errorText(), QStringLiteral("أدخل سعر شراء «غسالة» لتُحفظ الفاتورة."));
        priced(1, QStringLiteral("50"));
        QVERIFY(m->errorText().startsWith(QStringLiteral("ينقص رقم تسلسلي واحد")));
        QList<PLine> lines = d->lines();
        lines[1].serials = {QStringLiteral("SN-1")};
        d->setLines(lines);
        QVERIFY2(!m->hasError(), qPrintable(m->errorText()));

        // The server's refusal is not the draft's lack: an edit leaves it.
        QVERIFY(QTest::qWaitFor([&] { return !d->saving(); }, 3000));
        const auto refusal = fake::Reply::json(obj({{"message", J("المورد موقوف.")}}), 422);
        // Set for both routes because an autosave may already have run: the draft is then sent by
        // PUT, otherwise by POST.
        f.server().on("POST", "api/purchases", refusal);
        f.server().on("PUT", "api/purchases/p-new", refusal);
        m->saveDraft();
        QVERIFY(QTest::qWaitFor([&] { return m->hasError() && !d->saving(); }, 3000));
        QCOMPARE(m->errorText(), QStringLiteral("المورد موقوف."));
        // The draft itself lacks nothing, yet the message stays: an edit clears or changes only
        // the texts that the draft's own rules produced.
        d->setNote(QStringLiteral("بعد الرفض"));
        QCOMPARE(m->errorText(), QStringLiteral("المورد موقوف."));
    }

    void cancelAndPrint()
    {
        f.server().on("POST", "api/purchases/p-new/cancel", fake::Reply::json(obj({{"ok", J(true)}})));
        f.server().on("POST", "api/print/link", fake::Reply::json(obj({{"url", J("https://print.example/x")}})));
        auto m = f.open();
        // The draft was never saved, so there is nothing on the server to cancel; no request is
        // sent and the tab stays.
        m->cancelDraft();   // no server id: nothing
        // Printing needs a saved purchase, so it tries to save first and shows what the empty
        // draft lacks.
        m->printIt();
        QVERIFY(QTest::qWaitFor([&] { return m->hasError(); }, 1000));
        QCOMPARE(m->errorText(), QStringLiteral("اختر المورد لتُحفظ الفاتورة تلقائياً."));
        Fixture::complete(m);
        // A save the user asks for gives a notice, which the toast text below checks.
        m->saveDraft();
        QVERIFY(QTest::qWaitFor([&] { return m->hasToast(); }, 2000));
        QCOMPARE(m->toastText(), QStringLiteral("حُفظت المسودة ACH-1. لا يدخل شيء إلى المخزن قبل الاستلام."));
        // Held here so that the draft can still be looked for in the tabs after it has left them.
        const auto d = m->current();
        m->printIt();   // saved: printed without saving again
        QVERIFY(QTest::qWaitFor([&] { return f.count("POST", "api/print/link") == 1; }, 2000));
        QCOMPARE(f.server().requests("POST", "api/print/link").first().json()["id"].str(), QStringLiteral("p-new"));
        // Unchanged since its save, the draft is printed under its id with no PUT before it.
        QCOMPARE(f.count("PUT", "api/purchases/p-new"), 0);
        m->cancelDraft();
        QVERIFY(QTest::qWaitFor([&] { return !m->tabs().contains(d); }, 2000));
        QCOMPARE(m->toastText(), QStringLiteral("أُلغيت المسودة ACH-1."));
        QCOMPARE(f.count("POST", "api/purchases/p-new/cancel"), 1);
    }

    // --- closing and leaving ---

    void closeTab_data()
    {
        // The editor asks first when closing would lose something that is on no server. A draft
        // that can be saved is saved instead, and asked about if that fails. One saved earlier
        // closes without a question even when it is now incomplete.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("asks");
        QTest::newRow("untouched") << "untouched" << false;
        QTest::newRow("supplier, no lines, never saved") << "supplierOnly" << true;
        QTest::newRow("saved earlier, now incomplete") << "savedIncomplete" << false;
        QTest::newRow("complete and dirty") << "dirty" << false;
        QTest::newRow("complete, its last save fails") << "failing" << true;
    }
    void closeTab()
    {
        QFETCH(QString, kind);
        QFETCH(bool, asks);
        auto m = f.open();
        // A second tab, because closing the last one would bring in an empty replacement.
        m->newTab();
        const auto d = m->current();
        if (kind == QLatin1String("supplierOnly"))
            d->setSupplier(supplier("s1", "م"));
        if (kind == QLatin1String("savedIncomplete")) {
            // Set by hand to stand for an earlier save; no request is made for it.
            d->serverId = QStringLiteral("p-old");
            d->setSupplier(supplier("s1", "م"));
        }
        if (kind == QLatin1String("dirty") || kind == QLatin1String("failing")) {
            Fixture::complete(m);
            if (kind == QLatin1String("failing"))
                f.server().on("POST", "api/purchases", fake::Reply::json(obj({{"message", J("الخادم مشغول")}}), 500));
        }
        // Taken as a base so that the save caused by closing can be counted by itself.
        const int posts = f.count("POST", "api/purchases");
        m->closeTab(d);
        // The question comes only after the server has refused the save, so it is waited for. The
        // check of the tabs below would pass at once, since the tab is still there.
        if (kind == QLatin1String("failing"))   // asked once its save has failed
            QTRY_VERIFY(m->closing() == d);
        QTRY_COMPARE(m->tabs().contains(d), asks);   // a dirty one closes once saved
        QCOMPARE(m->closing() == d, asks);
        if (kind == QLatin1String("dirty"))
            QCOMPARE(f.count("POST", "api/purchases"), posts + 1);
        if (kind == QLatin1String("failing"))
            QCOMPARE(m->closingText(), QStringLiteral("تعذّر حفظ هذه الفاتورة. إغلاقها يحذف ما لم يُحفظ منها."));
        if (asks) {
            // Confirms the question: the tab goes although its content was not saved, and the
            // question is gone as well.
            m->dropClosing();
            QVERIFY(!m->tabs().contains(d));
            QVERIFY(!m->closing());
        }
    }

    void keepSavesOnlyCompleteDirtyDrafts()
    {
        auto m = f.open();
        Fixture::complete(m);                       // dirty and complete
        const auto dirty = m->current();
        m->newTab();
        Fixture::complete(m);
        // The state is set by hand, as a refused save would leave it. The three tabs are now
        // dirty, failed and incomplete, so tabs()[1] below is the failed one.
        m->current()->setState(QStringLiteral("error"));   // failed earlier
        m->newTab();
        m->current()->setSupplier(supplier("s1", "م"));    // incomplete
        const auto failed = m->tabs()[1];
        auto keeping = m->keep();
        const auto out = fake::await(std::move(keeping), 5000);
        // True means that leaving may go on. The value is absent if the task did not end in time,
        // and value_or(false) makes that a failure.
        QVERIFY(out.value.value_or(false));
        // The draft whose save failed is tried again: leaving must not lose it.
        QCOMPARE(f.count("POST", "api/purchases"), 2);
        QCOMPARE(dirty->state(), QStringLiteral("saved"));
        QCOMPARE(failed->state(), QStringLiteral("saved"));
        QVERIFY(!m->hasError());
    }

    // The desk outlives a company switch: the other company's drafts are neither shown nor sent.
    void companySwitch()
    {
        // The reply makes the user one of c2 with the right to manage purchases, so the editor can
        // be opened again after the switch.
        f.server().on("POST", "api/auth/switch-company",
                      fake::Reply::json(obj({{"accessToken", J("a2")}, {"refreshToken", J("r2")},
                                             {"user", obj({{"companyId", J("c2")}, {"permissions", strings({QStringLiteral("purchases.manage")})}, {"soon", strings({})}})}})));
        auto m = f.open();
        Fixture::complete(m);
        // Complete and unsaved, so an autosave is already due for it when the company changes.
        const auto c1 = m->current();
        f.shell()->switchCompany(QStringLiteral("c2"));
        QVERIFY(QTest::qWaitFor([&] { return f.shell()->currentCompany() == QStringLiteral("c2") && !f.shell()->isBusy(); }, 3000));
        pastPause(c1->autosave.ms);   // the pending autosave comes due
        // Sent now, the draft would be stored under the second company.
        QCOMPARE(f.count("POST", "api/purchases"), 0);
        auto other = f.open();
        QVERIFY(!other->tabs().contains(c1));
        QCOMPARE(f.count("GET", "api/purchases/warehouses"), 2);   // the cache was the first company's
        // Leaving saves the drafts of the current company and must pass over c1, which is still
        // complete and unsaved in the desk.
        auto keeping = other->keep();
        fake::await(std::move(keeping), 3000);
        QCOMPARE(f.count("POST", "api/purchases"), 0);
        // Hidden, but not thrown away: the unsaved draft is still in the desk.
        QVERIFY(f.shell()->purchaseDesk.tabs.contains(c1));
    }

    // --- supplier choice ---

    void supplierDropDown()
    {
        auto m = f.open();
        m->setSupplierQuery(QStringLiteral("الأمل"));
        // The same text again is no change; with the first search still waiting, one request goes
        // out.
        m->setSupplierQuery(QStringLiteral("الأمل"));
        QTRY_COMPARE(f.count("GET", "api/suppliers"), 1);
        QTRY_VERIFY(!m->supplierHits().isEmpty());
        // Empties the log, so that the count below covers the search made by opening the list and
        // nothing else.
        f.server().clearLog();
        m->toggleSupplier();
        QVERIFY(m->supplierOpen());
        QCOMPARE(m->supplierQuery(), QString());
        QTRY_COMPARE(f.server().requests("GET", "api/suppliers").size(), 1);
        const auto sent = f.server().requests("GET", "api/suppliers");
        // Opening the list clears the old text and searches with an empty q. The parameter is
        // still sent, so the server gets "q=" and not a bare path.
        QCOMPARE(sent.first().rawTarget, QByteArray("/api/suppliers?q="));
        m->pickSupplierAt(0);
        QVERIFY(!m->supplierOpen());
        QCOMPARE(m->current()->tabTitle(), QStringLiteral("مؤسسة الأمل"));
        // Once when the editor opened and once now: after the supplier is chosen the page moves on
        // to the item search.
        QCOMPARE(m->focusItemSearch(), 2);
        // Eight hits show seven; a reply that is not a list empties them.
        J::Array eight;
        for (int i = 0; i < 8; ++i)
            eight.append(supplier(QString::number(i), QStringLiteral("م") + QString::number(i)));
        f.server().on("GET", "api/suppliers", fake::Reply::json(J(eight)));
        m->setSupplierQuery(QStringLiteral("م"));
        QVERIFY(QTest::qWaitFor([&] { return m->supplierHits().size() == 7; }, 1000));
        f.server().on("GET", "api/suppliers", fake::Reply::json(obj({})));
        // The text has to differ from the last one, since an unchanged query starts no search and
        // the seven hits would stay.
        m->setSupplierQuery(QStringLiteral("مم"));
        QVERIFY(QTest::qWaitFor([&] { return m->supplierHits().isEmpty(); }, 1000));
    }

    void staleSupplierReplyIsDropped()
    {
        auto m = f.open();
        // The handler answers with a supplier named after the query, so the hits tell which
        // request they came from. The query is decoded first because it arrives percent-encoded.
        // The reply to "old" takes 250 ms, the others come at once.
        f.server().on("GET", "api/suppliers", [](const fake::Request &r) {
            const QString q = r.query.queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded);
            return fake::Reply::json(arr({supplier(q, q)})).delayed(q == QStringLiteral("old") ? 250 : 0);
        });
        m->setSupplierQuery(QStringLiteral("old"));
        // "old" must have reached the server before the text changes; otherwise the new text would
        // merely replace a search still waiting, and no stale reply would exist.
        QTRY_COMPARE(f.count("GET", "api/suppliers"), 1);   // on its way
        m->setSupplierQuery(QStringLiteral("new"));
        QTRY_COMPARE(m->supplierHits().size(), 1);
        fake::pastDelay(250);   // the slow reply to "old" comes meanwhile and is dropped
        QCOMPARE(m->supplierHits().size(), 1);
        QCOMPARE(m->supplierHits().first().id(), QStringLiteral("new"));
    }

    void newSupplierGoesOnTheDraft()
    {
        // This reply wraps the supplier in a supplier member, unlike the plain list a search
        // returns.
        f.server().on("POST", "api/suppliers", fake::Reply::json(obj({{"supplier", supplier("s9", "ورشة جديدة")}})));
        auto m = f.open();
        m->toggleSupplier();
        m->setSupplierQuery(QStringLiteral("  ورشة جديدة  "));
        // The form takes the search text as the name, without the blanks around it.
        m->newSupplier();
        QVERIFY(m->supplierForm());
        QCOMPARE(m->supplierForm()->name(), QStringLiteral("ورشة جديدة"));
        QCOMPARE(m->supplierForm()->saveLabel(), QStringLiteral("احفظ واختره للفاتورة"));
        // While the form is open the editor leaves the key unused, so Ctrl+S does not save the
        // invoice behind it.
        QVERIFY(!m->handleKey(Qt::Key_S, Qt::ControlModifier, Fixture::scanS()));
        m->supplierForm()->save();
        QVERIFY(QTest::qWaitFor([&] { return !m->supplierForm(); }, 2000));
        QCOMPARE(m->current()->tabTitle(), QStringLiteral("ورشة جديدة"));
    }

    // --- items and keys ---

    void itemSearchAndAdding()
    {
        auto m = f.open();
        // Blanks alone are no search: the pause passes without a request.
        m->setItemQuery(QStringLiteral("   "));
        pastPause(searchPauseMs);
        QCOMPARE(f.count("GET", "api/purchases/items"), 0);
        m->setItemFocused(true);
        m->setItemQuery(QStringLiteral("ث"));
        QVERIFY(QTest::qWaitFor([&] { return m->resultsOpen(); }, 1000));
        QCOMPARE(m->selectedIndex(), 0);
        m->moveSelection(-1);
        QCOMPARE(m->selectedIndex(), 0);
        // The list has two hits, so a move of 5 stops at index 1, just as the move of -1 stopped
        // at 0.
        m->moveSelection(5);
        QCOMPARE(m->selectedIndex(), 1);
        QVERIFY(m->handleKey(Qt::Key_Return, Qt::NoModifier));
        QVERIFY(QTest::qWaitFor([&] { return m->current()->lines().size() == 1; }, 1000));
        QCOMPARE(m->current()->lines()[0].cost, QStringLiteral("0.00"));   // a last cost of 0
        QCOMPARE(m->itemQuery(), QString());
        QVERIFY(!m->resultsOpen());
        // The second hit was this same item, so adding it again raises the quantity to 2 instead
        // of making a second line.
        m->addHit(hit("i2", "غسالة", 0, true));
        QCOMPARE(m->current()->lines()[0].qty, qint64(2));
        // An unknown last cost leaves the field empty for the user to fill, while a known cost of
        // 0 is shown as "0.00".
        m->addHit(hit("i3", "مكواة", std::nullopt));
        QCOMPARE(m->current()->lines()[1].cost, QString());
    }

    // Return faster than the search delay searches at once and adds its first hit; after a
    // failed fresh search nothing is added from the earlier list.
    void returnBeforeTheSearch()
    {
        auto m = f.open();
        m->setItemQuery(QStringLiteral("ث"));
        // Called before the pause is over, so no hits exist yet; the line is added when the search
        // it sets off has answered.
        m->addSelected();
        QVERIFY(QTest::qWaitFor([&] { return m->current()->lines().size() == 1; }, 1000));
        QCOMPARE(m->current()->lines()[0].itemId, QStringLiteral("i1"));

        m->setItemQuery(QStringLiteral("غ"));
        QVERIFY(QTest::qWaitFor([&] { return m->resultsOpen(); }, 1000));
        // The hits for the earlier text are still listed when the search for the new text fails.
        // Adding from them would put an item on the invoice that the user did not ask for, so the
        // line count stays 1.
        f.server().on("GET", "api/purchases/items", fake::Reply::json(obj({{"message", J("تعذّر البحث")}}), 500));
        m->setItemQuery(QStringLiteral("غس"));
        m->addSelected();
        QVERIFY(QTest::qWaitFor([&] { return m->hasError(); }, 1000));
        QCOMPARE(m->current()->lines().size(), 1);
    }

    void closedResultsStayClosed()
    {
        f.server().on("GET", "api/purchases/items", fake::Reply::json(obj({{"items", arr({hit("i1", "ثلاجة")})}})).delayed(150));
        auto m = f.open();
        m->setItemFocused(true);
        m->setItemQuery(QStringLiteral("ث"));
        QVERIFY(QTest::qWaitFor([&] { return m->resultsOpen(); }, 1000));
        // Return after Escape with the text unchanged adds nothing.
        QVERIFY(m->handleKey(Qt::Key_Escape, Qt::NoModifier));
        QVERIFY(!m->resultsOpen());
        // The hits of this same text are known but closed, so Return neither adds one nor searches
        // again.
        m->addSelected();
        pastPause(searchPauseMs);
        QCOMPARE(m->current()->lines().size(), 0);
        // A reply on its way when the results close does not open them again.
        m->setItemQuery(QStringLiteral("ثل"));
        // The first search and this one make 2, which also shows that the Return above sent
        // nothing. The request is now at the server, whose reply takes 150 ms.
        QVERIFY(QTest::qWaitFor([&] { return f.count("GET", "api/purchases/items") == 2; }, 1000));
        m->closeResults();
        // Twice the reply's delay, so the late answer has come by the time the results are
        // checked.
        QTest::qWait(300);
        QVERIFY(!m->resultsOpen());
    }

    // Shortcuts by the key's place: under the Arabic layout Ctrl+S arrives as "س" with the
    // scan code of S.
    void keys_data()
    {
        // A scan code of 0 means that the key's place is unknown, so the key alone must decide.
        // The effect names what the key should do; "none" also means that handleKey() returns
        // false and leaves the key to others.
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<quint32>("scan");
        QTest::addColumn<QString>("effect");
        const int ctrl = Qt::ControlModifier;
        QTest::newRow("Ctrl+س is save") << int(0x0633) << ctrl << Fixture::scanS() << "save";
        QTest::newRow("Ctrl+ف is a new tab") << int(0x0641) << ctrl << Fixture::scanT() << "tab";
        QTest::newRow("Ctrl+ى is a new item") << int(0x0649) << ctrl << Fixture::scanN() << "item";
        QTest::newRow("Latin T") << int(Qt::Key_T) << ctrl << quint32(0) << "tab";
        // The key is a Latin Z although its place is that of S, as on another Latin layout. Going
        // by place here would save on a key that reads Z.
        QTest::newRow("Latin key wins over place") << int(Qt::Key_Z) << ctrl << Fixture::scanS() << "none";
        QTest::newRow("Ctrl+Shift+S saves") << int(Qt::Key_S) << int(Qt::ControlModifier | Qt::ShiftModifier) << quint32(0) << "save";
        QTest::newRow("S alone") << int(Qt::Key_S) << 0 << Fixture::scanS() << "none";
        QTest::newRow("Ctrl+Tab") << int(Qt::Key_Tab) << ctrl << quint32(0) << "next";
        // Qt reports Shift+Tab as Backtab. With two tabs, one step forward or back from the second
        // leads to the first, so both rows expect the same tab.
        QTest::newRow("Ctrl+Shift+Tab") << int(Qt::Key_Backtab) << int(Qt::ControlModifier | Qt::ShiftModifier) << quint32(0) << "next";
        // F2 works even with Alt held.
        QTest::newRow("F2") << int(Qt::Key_F2) << int(Qt::AltModifier) << quint32(0) << "focus";
    }
    void keys()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(quint32, scan);
        QFETCH(QString, effect);
        auto m = f.open();
        // A second tab, now current, gives the Ctrl+Tab rows somewhere to go.
        m->newTab();
        const auto first = m->tabs().first();
        const int tabs = m->tabs().size();
        const int focus = m->focusItemSearch();
        const bool used = m->handleKey(key, modifiers, scan);
        QCOMPARE(used, effect != QLatin1String("none"));
        // The draft is empty, so a save shows itself by the text about the missing supplier,
        // without any request.
        if (effect == QLatin1String("save"))
            QCOMPARE(m->errorText(), QStringLiteral("اختر المورد لتُحفظ الفاتورة تلقائياً."));
        if (effect == QLatin1String("tab"))
            QCOMPARE(m->tabs().size(), tabs + 1);
        if (effect == QLatin1String("item"))
            QVERIFY(m->quickItem());
        if (effect == QLatin1String("next"))
            QCOMPARE(m->current(), first);
        if (effect == QLatin1String("focus"))
            QCOMPARE(m->focusItemSearch(), focus + 1);
        if (effect == QLatin1String("none"))
            QCOMPARE(m->tabs().size(), tabs);
    }

    void quickItemForm()
    {
        // The 80 ms delay keeps the first create() running while the second is called.
        f.server().on("POST", "api/items", fake::Reply::json(obj({{"id", J("i9")}, {"name", J("مروحة")}, {"code", J("IT-9")}, {"tracksSerial", J(false)}})).delayed(80));
        auto m = f.open();
        m->setItemQuery(QStringLiteral("  مروحة "));
        m->newItem();
        auto q = m->quickItem();
        QVERIFY(q);
        QCOMPARE(q->name, QStringLiteral("مروحة"));
        // The proposed code comes after the form has opened, so it is waited for.
        QVERIFY(QTest::qWaitFor([&] { return q->code == QStringLiteral("IT-9"); }, 1000));
        // With the form open the editor does not take Escape, so the key is left for the form.
        QVERIFY(!m->handleKey(Qt::Key_Escape, Qt::NoModifier));
        q->qty = QStringLiteral("-3");
        q->cost = QStringLiteral("abc");
        q->create();
        // The second call finds the form busy and does nothing; otherwise the item would be
        // created twice.
        q->create();
        QVERIFY(QTest::qWaitFor([&] { return !m->quickItem(); }, 2000));
        QCOMPARE(f.count("POST", "api/items"), 1);
        const J body = f.server().requests("POST", "api/items").first().json();
        QCOMPARE(body.rawObj().size(), 6);
        QCOMPARE(body["barcode"].str(), QString());
        const PLine l = m->current()->lines().first();
        QCOMPARE(l.itemId, QStringLiteral("i9"));
        // The -3 typed in the form becomes 1, the least a line may hold, and the unreadable cost
        // becomes an empty field rather than 0.
        QCOMPARE(l.qty, qint64(1));
        QCOMPARE(l.cost, QString());
        QCOMPARE(m->itemQuery(), QString());
    }

    void quickItemRules()
    {
        // Text that is no whole number counts as 1, including the empty text and "2.5". Blanks
        // around it and a sign are accepted. A negative number passes through here;
        // quickItemForm() shows it raised to 1 on the line.
        const QList<std::pair<QString, qint64>> cases{{"", 1}, {"ab", 1}, {"2.5", 1}, {" 7 ", 7}, {"+2", 2}, {"-3", -3}};
        for (const auto &[text, qty] : cases)
            QCOMPARE(QuickItemModel::quantity(text), qty);
        // The blank name is refused before any request, so neither callback is needed.
        auto q = QuickItemModel::make(f.shell()->app->api, QStringLiteral("   "), nullptr, nullptr);
        q->create();
        QCOMPARE(q->errorText(), QStringLiteral("اكتب اسم الصنف."));
        QVERIFY(!q->busy());   // refused before anything started
        QCOMPARE(f.count("POST", "api/items"), 0);
    }

    // The similar-name check counts letters as seen, and makes two passes.
    void supplierFormRules()
    {
        const QList<J> list{supplier("a", "شركة الأمل للتجهيز"), supplier("b", "  مؤسسة النور  ")};
        // Blanks around a stored name do not hinder the match, but the warning quotes the name
        // just as it is stored.
        QCOMPARE(SupplierFormModel::warning(list, QStringLiteral("مؤسسة النور")).value_or(QString()),
                 QStringLiteral("يشبه اسماً موجوداً: «  مؤسسة النور  ». تأكد أنه مورد آخر."));
        // The typed name has one word to compare, so sharing that one is enough for a warning. In
        // the next check a second long word is typed that the stored name lacks, and one shared
        // word no longer suffices.
        QCOMPARE(SupplierFormModel::warning(list, QStringLiteral("الأمل")).value_or(QString()),
                 QStringLiteral("يشبه اسماً موجوداً: «شركة الأمل للتجهيز». تأكد أنه مورد آخر."));
        QVERIFY(!SupplierFormModel::warning(list, QStringLiteral("الأمل الجديد")));   // two long words need two shared
        // Words under three letters are dropped. The third word is four code points, an e with a
        // combining accent twice, but two letters to the eye, so it goes like the two-letter first
        // one; "abc" stays.
        QCOMPARE(SupplierFormModel::keptWords(QStringLiteral("أب مؤسسة e\u0301e\u0301 abc")), (QStringList{"مؤسسة", "abc"}));

        f.server().on("POST", "api/suppliers", fake::Reply::json(obj({{"message", J("الاسم مستعمل")}}), 409));
        bool saved = false;
        auto form = SupplierFormModel::make(f.shell()->app->api, std::nullopt, QStringLiteral(" أب "), true,
                                            [&saved](const J &) { saved = true; }, [] {});
        // The pause for the similar-name search passes; the name has two letters once trimmed, so
        // there is nothing to look up.
        pastPause(form->similarTyping.ms);
        QCOMPARE(f.count("GET", "api/suppliers"), 0);   // no word of three letters
        form->city = QStringLiteral("سطيف");
        form->address = QStringLiteral(" حي 5 ");
        form->opening = QStringLiteral("x");
        // The body has one address made of address and city, trimmed and joined by an Arabic
        // comma.
        QCOMPARE(form->body()["address"].str(), QStringLiteral("حي 5، سطيف"));
        // An opening balance that is no number is sent as 0.
        QCOMPARE(form->body()["openingBalance"].num(), 0.0);
        form->save();
        QVERIFY(QTest::qWaitFor([&] { return !form->busy(); }, 2000));
        QCOMPARE(form->errorText(), QStringLiteral("الاسم مستعمل"));
        // After the refusal the form shows the server's message and does not call back, so no
        // supplier would be put on a draft.
        QVERIFY(!saved);
    }
};

QTEST_MAIN(TestPurchaseEditor)
#include "tst_purchase_editor.moc"
