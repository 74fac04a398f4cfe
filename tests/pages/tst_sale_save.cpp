// The sale page's saves: autosave and the save lock, statement files, leaving, validation,
// submission and approval.
#include "SaleFixture.h"

#include "Clock.h"
#include "PrivateFiles.h"
#include "LeavePromptModel.h"
#include "SampleServer.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QUuid>
#include <QTemporaryDir>
#include <QtTest>

using namespace sale;

namespace {

J order(const QString &id, const QString &no, J statement = arr({}))
{
    return obj({{"id", J(id)}, {"no", J(no)}, {"status", J("Draft")}, {"statement", statement}});
}

QUrl writeFile(QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    QFile f(dir.filePath(name));
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return QUrl::fromLocalFile(f.fileName());
}

// The orders of a server that stores every write, for probes that count what it holds.
struct Store
{
    QMutex mutex;
    QList<J> orders;

    QList<J> all()
    {
        QMutexLocker lock(&mutex);
        return orders;
    }

    // Routes "api/orders" and "api/orders/<id>[/submit]" on the server.
    static std::shared_ptr<Store> install(fake::FakeServer &server)
    {
        auto store = std::make_shared<Store>();
        server.honourIdempotencyKeys();
        server.on("POST", "api/orders", [store](const fake::Request &r) {
            QMutexLocker lock(&store->mutex);
            const int n = int(store->orders.size()) + 1;
            J o = obj({{"id", J(QString("o%1").arg(n))}, {"no", J(QString("S-%1").arg(n))},
                       {"status", J(r.json()["draft"].boolean() ? "Draft" : "Pending")}, {"createdBy", J(seller)},
                       {"lines", r.json()["lines"]}, {"statement", arr({})}});
            store->orders.append(o);
            return fake::Reply::json(o);
        });
        server.on("GET", "api/orders", [store](const fake::Request &r) {
            QMutexLocker lock(&store->mutex);
            J::Array rows;
            for (const J &o : std::as_const(store->orders)) {
                if (o["status"].str() == r.query.queryItemValue("status"))
                    rows.append(o);
            }
            return fake::Reply::json(J(rows));
        });
        server.fallback([store](const fake::Request &r) {
            QMutexLocker lock(&store->mutex);
            const QStringList parts = r.path.split('/');
            if (parts.size() < 3 || parts[1] != "orders")
                return fake::Reply::empty(404);
            for (J &o : store->orders) {
                if (o.id() != parts[2])
                    continue;
                const bool draft = o["status"].str() == QLatin1String("Draft");
                const auto notDraft = fake::Reply::json(obj({{"message", J("لم يعد الطلب مسودة.")}, {"code", J("not_draft")}}), 409);
                if (r.method == "GET" && parts.size() == 3)
                    return fake::Reply::json(o);
                if (r.method == "PUT" && parts.size() == 3) {
                    if (!draft)
                        return notDraft;
                    J::Object m = o.rawObj();
                    m.insert("lines", r.json()["lines"]);
                    o = J(m);
                    return fake::Reply::json(o);
                }
                if (r.method == "POST" && parts.size() == 4 && parts[3] == "submit") {
                    if (!draft)
                        return notDraft;
                    J::Object m = o.rawObj();
                    m.insert("status", J("Pending"));
                    o = J(m);
                    return fake::Reply::json(o);
                }
            }
            return fake::Reply::empty(404);
        });
        return store;
    }
};

} // namespace

Q_DECLARE_METATYPE(fake::Fault)

class TestSaleSave : public QObject
{
    Q_OBJECT

private slots:
    void autosavePostsThenPuts();
    void saveFailureTexts();
    void replyWithoutTheOrderId_data();
    void replyWithoutTheOrderId();
    void lockIsFirstComeFirstServed();
    void statementUploadsInOrder();
    void statementFilesBeforeSaveable();
    void fileRemovedDuringUploadIsNotSent();
    void openTempIsPrivate();
    void leaveGuard();
    void leavingWhatIsNoDraftReportsNothing_data();
    void leavingWhatIsNoDraftReportsNothing();
    void saveLineSaysWhatTheServerLacks_data();
    void saveLineSaysWhatTheServerLacks();
    void storedDraftAsksBeforeLosingEdits();
    void sessionEndNamesTheUnsavedSale();
    void closingWaitsForTheSave();
    void switchAndSaveAndNewTexts();
    void discardDeletesAfterSaveAndReportsFailure();
    void failedDraftSendsNothingUntilReloaded();
    void validation_data();
    void validation();
    void submitNewOrderInOnePost();
    void submitStoredDraftSavesThenSubmits();
    void doubleClickOnSendSendsOnce();
    void lostReplyNeverMakesASecondOrder_data();
    void lostReplyNeverMakesASecondOrder();
    void submitRefusedAsNoLongerADraft();
    void approveNow();
    void sampleServerRoundTrip();
    void closeOtherDraftAndUploadedFiles();
};

void TestSaleSave::autosavePostsThenPuts()
{
    Fixture f;
    QVERIFY(f.start());
    f.server().on("POST", "api/orders", fake::Reply::json(order("o1", "S-1")).delayed(200));
    f.server().on("PUT", "api/orders/o1", fake::Reply::json(order("o1", "S-1")));
    const Clock::Pin pin(QDateTime(QDate(2026, 3, 10), QTime(9, 5), Qt::LocalTime));
    auto m = f.ready();
    QVERIFY(m->submission()->dirty());
    QVERIFY(QTest::qWaitFor([&] { return m->submission()->saving(); }, 2000));
    QCOMPARE(m->submission()->saveState(), std::optional<QString>(QStringLiteral("جارٍ الحفظ…")));
    QCOMPARE(m->submission()->saveIcon(), QStringLiteral("refresh-cw"));
    m->cart()->changeQuantity(QStringLiteral("i1"), +1);            // a change while the POST runs
    QVERIFY(QTest::qWaitFor([&] { return f.count("PUT", "api/orders/o1") == 1; }, 3000));
    QCOMPARE(f.count("POST", "api/orders"), 1);              // never a second POST
    QVERIFY(QTest::qWaitFor([&] { return !m->submission()->saving(); }, 2000));
    QCOMPARE(m->submission()->saveState(), std::optional<QString>(QStringLiteral("محفوظ كمسودة S-1 · 09:05")));
    QCOMPARE(m->submission()->saveIcon(), QStringLiteral("circle-check"));
    QCOMPARE(m->title(), QStringLiteral("طلب بيع جديد"));  // a new order keeps its title
    QCOMPARE(f.server().requests("PUT", "api/orders/o1").first().json()["draft"], J(true));
    QCOMPARE(f.server().requests("PUT", "api/orders/o1").first().json()["lines"].arr().first()["quantity"].integer(), 2);
}

void TestSaleSave::saveFailureTexts()
{
    Fixture f;
    QVERIFY(f.start());
    f.server().on("POST", "api/orders", fake::Reply::json(obj({{"message", J("مرفوض")}}), 400));
    auto m = f.ready();
    QVERIFY(QTest::qWaitFor([&] { return m->submission()->saveFailed(); }, 3000));
    QCOMPARE(m->submission()->saveState(), std::optional<QString>(QStringLiteral("لم يُحفظ: مرفوض")));
    QCOMPARE(m->submission()->saveIcon(), QStringLiteral("triangle-alert"));
    QVERIFY(m->submission()->dirty());
    QVERIFY(!m->submission()->orderId());
    // Nothing is retried on its own.
    fake::pastDelay(SaleModel::delays.autosave);
    QCOMPARE(f.count("POST", "api/orders"), 1);
    // With nothing to save, autoSave answers without a request.
    f.server().on("POST", "api/orders", fake::Reply::json(order("o1", "S-1")));
    auto saved = fake::await(m->submission()->autoSave());
    QCOMPARE(saved.value, std::optional<bool>(true));
    auto again = fake::await(m->submission()->autoSave());
    QCOMPARE(again.value, std::optional<bool>(true));
    QCOMPARE(f.count("POST", "api/orders"), 2);
}

Q_DECLARE_METATYPE(fake::Reply)

// A save answered without the order's "id" text: a create that names no order is no save, and
// a replaced draft keeps the id it has.
void TestSaleSave::replyWithoutTheOrderId_data()
{
    QTest::addColumn<fake::Reply>("reply");
    QTest::newRow("204") << fake::Reply::empty(204);
    QTest::newRow("200 without id") << fake::Reply::json(obj({{"no", J("S-9")}}));
    QTest::newRow("200 with a number id") << fake::Reply::json(obj({{"id", J(7)}, {"no", J("S-9")}}));
    QTest::newRow("200 with a bare text") << fake::Reply::json(J("ok"));
}

void TestSaleSave::replyWithoutTheOrderId()
{
    QFETCH(fake::Reply, reply);
    Fixture f;
    QVERIFY(f.start());
    f.server().on("POST", "api/orders", reply);
    auto m = f.ready();
    QVERIFY(QTest::qWaitFor([&] { return m->submission()->saveFailed(); }, 3000));
    QCOMPARE(m->submission()->saveState(), std::optional<QString>(QStringLiteral("لم يُحفظ: استجابة غير متوقعة من الخادم.")));
    QVERIFY(!m->submission()->orderId());
    QVERIFY(m->submission()->dirty());

    // The server answers properly again. The first answer may have stored the order, so the next
    // save repeats its key and then saves the page's state over what it gets back; later saves
    // replace it, and a replace answered without the id keeps the one the page has.
    f.server().on("POST", "api/orders", fake::Reply::json(order("o1", "S-1")));
    f.server().on("PUT", "api/orders/o1", fake::Reply::json(order("o1", "S-1")));
    QCOMPARE(fake::await(m->submission()->autoSave()).value, std::optional<bool>(true));
    QCOMPARE(m->submission()->orderId(), std::optional<QString>(QStringLiteral("o1")));
    const auto creates = f.server().requests("POST", "api/orders");
    QCOMPARE(creates.size(), 2);
    QCOMPARE(creates.at(1).header("Idempotency-Key"), creates.at(0).header("Idempotency-Key"));
    QCOMPARE(f.count("PUT", "api/orders/o1"), 1);
    f.server().on("PUT", "api/orders/o1", reply);
    m->cart()->changeQuantity(QStringLiteral("i1"), +1);
    QVERIFY(QTest::qWaitFor([&] { return f.count("PUT", "api/orders/o1") == 2 && !m->submission()->saving(); }, 3000));
    QCOMPARE(m->submission()->orderId(), std::optional<QString>(QStringLiteral("o1")));
    QVERIFY(m->submission()->saveState()->startsWith(QStringLiteral("محفوظ كمسودة S-1 ")));
    f.server().on("PUT", "api/orders/o1", fake::Reply::json(order("o1", "S-1")));
    m->cart()->changeQuantity(QStringLiteral("i1"), +1);
    QVERIFY(QTest::qWaitFor([&] { return f.count("PUT", "api/orders/o1") == 3 && !m->submission()->saving(); }, 3000));
    QVERIFY(!m->submission()->saveFailed());
    QCOMPARE(f.count("POST", "api/orders"), 2);
}

void TestSaleSave::lockIsFirstComeFirstServed()
{
    Fixture f;
    QVERIFY(f.start());
    auto m = f.open();
    QList<int> order;
    const auto take = [](SaleModel *model, QList<int> *log, int n) -> QCoro::Task<> {
        auto waiting = model->submission()->lock();
        co_await waiting;
        log->append(n);
        SaleSubmission::Hold hold(model->submission()->saveLock());
    };
    auto first = m->submission()->lock();
    QVERIFY(first.await_ready());                           // free: held at once
    auto a = take(m.get(), &order, 1);
    auto b = take(m.get(), &order, 2);
    auto c = take(m.get(), &order, 3);
    QCOMPARE(m->submission()->waiting(), 3);
    SaleSubmission::Hold(m->submission()->saveLock()).release();   // the first holder lets go
    QVERIFY(QTest::qWaitFor([&] { return order.size() == 3; }, 2000));
    QCOMPARE(order, (QList<int>{1, 2, 3}));
    QVERIFY(!m->submission()->lockHeld());
}

void TestSaleSave::statementUploadsInOrder()
{
    Fixture f;
    QVERIFY(f.start());
    QTemporaryDir dir;
    QStringList states;
    int uploads = 0;
    f.server().on("POST", "api/orders", fake::Reply::json(order("o1", "S-1")));
    f.server().on("PUT", "api/orders/o1", fake::Reply::json(order("o1", "S-1")));
    f.server().on("POST", "api/orders/o1/statement", [&uploads](const fake::Request &) {
        ++uploads;
        if (uploads == 2)
            return fake::Reply::json(obj({{"message", J("كبير")}}), 413);
        return fake::Reply::json(order("o1", "S-1", arr({obj({{"id", J("d1")}, {"fileName", J("1.pdf")}})}))).delayed(30);
    });
    auto m = f.ready();
    QObject::connect(m.get(), &SaleModel::changed, m.get(), [&] {
        const QString s = m->submission()->saveStateText();
        if (states.isEmpty() || states.last() != s)
            states.append(s);
    });
    m->files()->addStatementFiles({writeFile(dir, "1.pdf", "a"), writeFile(dir, "2.PNG", "bb"), writeFile(dir, "3.jpg", "ccc"),
                          QUrl::fromLocalFile(dir.filePath("missing.pdf"))});
    QCOMPARE(m->files()->statement().size(), 3);                     // the unreadable file is skipped
    QVERIFY(QTest::qWaitFor([&] { return m->submission()->saveFailed(); }, 3000));
    QVERIFY(states.contains(QStringLiteral("جارٍ رفع كشف الحساب (1 من 3)…")));
    QVERIFY(states.contains(QStringLiteral("جارٍ رفع كشف الحساب (2 من 3)…")));
    QVERIFY(!states.contains(QStringLiteral("جارٍ رفع كشف الحساب (3 من 3)…")));
    QCOMPARE(m->submission()->saveState(), std::optional<QString>(QStringLiteral("لم يُحفظ: كبير")));
    QCOMPARE(m->files()->statement().size(), 3);                     // the second and third stay pending
    QVERIFY(!m->files()->statement().at(0).pending());               // the first is shown as uploaded
    QVERIFY(m->files()->statement().at(1).pending());
    QCOMPARE(m->files()->statement().at(1).name(), QStringLiteral("2.PNG"));
    QVERIFY(m->files()->statement().at(2).pending());
    QVERIFY(f.server().requests("POST", "api/orders/o1/statement").first().body.contains("filename=\"1.pdf\""));

    // The next save uploads the two that are left, and the list comes back from the server.
    auto saved = fake::await(m->submission()->autoSave());
    QCOMPARE(saved.value, std::optional<bool>(true));
    QCOMPARE(uploads, 4);
    QCOMPARE(m->files()->statement().size(), 1);
    QVERIFY(!m->files()->statement().first().pending());
    QCOMPARE(m->files()->statement().first().icon(), QStringLiteral("file-text"));
}

void TestSaleSave::fileRemovedDuringUploadIsNotSent()
{
    Fixture f;
    QVERIFY(f.start());
    QTemporaryDir dir;
    f.server().on("POST", "api/orders", fake::Reply::json(order("o1", "S-1")));
    f.server().on("POST", "api/orders/o1/statement",
                  fake::Reply::json(order("o1", "S-1", arr({obj({{"id", J("d1")}, {"fileName", J("1.pdf")}})}))).delayed(200));
    auto m = f.ready();
    m->files()->addStatementFiles({writeFile(dir, "1.pdf", "a"), writeFile(dir, "2.pdf", "bb")});
    QVERIFY(QTest::qWaitFor([&] { return f.count("POST", "api/orders/o1/statement") == 1; }, 3000));
    m->files()->removeStatement(m->files()->statement().at(1).id.toString());
    QVERIFY(QTest::qWaitFor([&] { return !m->submission()->saving(); }, 3000));
    fake::pastDelay(SaleModel::delays.autosave);   // a save the removal set off is under way by now
    QVERIFY(QTest::qWaitFor([&] { return !m->submission()->saving(); }, 3000));
    QCOMPARE(f.count("POST", "api/orders/o1/statement"), 1);
    QCOMPARE(m->files()->statement().size(), 1);
    QVERIFY(!m->files()->statement().first().pending());
}

void TestSaleSave::statementFilesBeforeSaveable()
{
    Fixture f;
    QVERIFY(f.start());
    QTemporaryDir dir;
    auto m = f.open();
    QVERIFY(m->files()->statementShown());
    QVERIFY(m->files()->statementRequired());
    QCOMPARE(m->files()->statementState(), QStringLiteral("مطلوب للإرسال"));
    m->files()->addStatementFiles({writeFile(dir, "scan.pdf.jpg", QByteArray(3000, 'x'))});
    QCOMPARE(m->toast(), std::optional<QString>(QStringLiteral("أُضيف الكشف، ويُرفع تلقائياً بعد اختيار العميل والأصناف.")));
    QCOMPARE(m->files()->statement().first().icon(), QStringLiteral("eye"));
    QCOMPARE(m->files()->statement().first().meta(), QStringLiteral("2 ك.ب · يُرفع مع الحفظ التلقائي"));
    QCOMPARE(m->files()->statementState(), QStringLiteral("1 ملف"));
    // Removing a pending file sends nothing.
    m->files()->removeStatement(m->files()->statement().first().id.toString());
    QVERIFY(m->files()->statement().isEmpty());
    for (const fake::Request &r : f.server().log())
        QVERIFY(!r.path.contains("statement"));
    m->cart()->setShop(shopB);                                       // a shop that allows orders without it
    QVERIFY(!m->files()->statementRequired());
    QCOMPARE(m->files()->statementState(), QStringLiteral("غير مرفق"));

    // The file dialog: several files, upper-case extensions too.
    const auto pick = SaleModel::statementPick();
    QCOMPARE(pick.message, QStringLiteral("اختر كشف الحساب البريدي لآخر 3 أشهر: ملف PDF أو صور الأشهر الثلاثة"));
    QVERIFY(pick.multiple);
    QVERIFY(pick.nameFilters.join(' ').contains("*.HEIC"));
    QVERIFY(pick.nameFilters.join(' ').contains("*.webp"));
    const QUrl chosen = writeFile(dir, "march.PDF", "pdf");
    SaleModel::pickFiles = [chosen](SaleFilePick) -> QCoro::Task<QList<QUrl>> { co_return QList<QUrl>{chosen}; };
    m->files()->addStatement();
    QVERIFY(QTest::qWaitFor([&] { return m->files()->statement().size() == 1; }, 2000));
    QCOMPARE(m->files()->statement().first().name(), QStringLiteral("march.PDF"));
    SaleModel::pickFiles = nullptr;
}

void TestSaleSave::openTempIsPrivate()
{
    QTemporaryDir root;
    const PrivateFiles::Pin pin(root.path());
    QStringList opened;
    SaleModel::openFile = [&](const QString &path) { opened.append(path); return true; };
    SaleModel::openTemp("one", QStringLiteral("statement.PDF"));
    SaleModel::openTemp("two", QStringLiteral("statement.PDF"));
    SaleModel::openTemp("three", QStringLiteral("../../etc/passwd"));
    SaleModel::openTemp("four", QStringLiteral("noext"));
    SaleModel::openFile = nullptr;
    QCOMPARE(opened.size(), 4);
    QVERIFY(opened[0] != opened[1]);
    const QRegularExpression uuidName(QStringLiteral("^[0-9A-F]{32}(\\.PDF)?$"));
    QVERIFY(uuidName.match(QFileInfo(opened[0]).fileName()).hasMatch());
    QVERIFY(QFileInfo(opened[0]).fileName().endsWith(".PDF"));
    QVERIFY(!QFileInfo(opened[2]).fileName().contains('.'));   // not on the allow-list: no extension
    QVERIFY(!QFileInfo(opened[3]).fileName().contains('.'));
    QCOMPARE(QFileInfo(opened[2]).absolutePath(), SaleModel::tempFolder());
    QCOMPARE(QFileInfo(SaleModel::tempFolder()).absolutePath(), root.path());
    QCOMPARE(QFile::permissions(SaleModel::tempFolder()) & 0x0077, QFile::Permissions());
    QFile f(opened[1]);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("two"));
}

void TestSaleSave::leaveGuard()
{
    Fixture f;
    QVERIFY(f.start());
    f.server().on("GET", "api/customers/c1", fake::Reply::json(customer("c1")));
    auto m = f.open();
    QVERIFY(!m->askOnLeave());                              // nothing chosen
    m->setCustomer(customer("c1"));
    QVERIFY(!m->askOnLeave());                              // a customer without items
    m->cart()->addItem(item("i1", 1000, {{12, 1200}}));
    QVERIFY(m->askOnLeave());
    // keep(): an order whose figures are still on their way is priced first, then saved; while
    // the preview fails it is a refusal.
    f.server().on("POST", "api/orders/preview", fake::Reply::json(obj({{"message", J("مشغول")}}), 503));
    m->cart()->schedulePreview();
    auto early = fake::await(m->keep());
    QCOMPARE(early.value, std::optional<bool>(false));
    QCOMPARE(f.count("POST", "api/orders"), 0);
    f.server().on("POST", "api/orders/preview", fake::Reply::json(preview(1)).delayed(400));
    f.server().on("POST", "api/orders", fake::Reply::json(order("o1", "S-1")));
    m->cart()->schedulePreview();
    auto kept = fake::await(m->keep());
    QCOMPARE(kept.value, std::optional<bool>(true));
    QVERIFY(m->cart()->preview().has_value());
    QCOMPARE(f.count("POST", "api/orders"), 1);
    m->setCustomer(std::nullopt);
    QVERIFY(m->askOnLeave());                               // a saved new order always asks
    auto discarded = fake::await(m->discard());
    QVERIFY(discarded.ok());
    QVERIFY(!m->askOnLeave());
    auto after = fake::await(m->keep());
    QCOMPARE(after.value, std::optional<bool>(true));
}

// A new sale with a line but no customer, or a customer but no line, is not worth a draft: the
// page lets the seller go without asking, sends nothing, and the shell shows no failed save.
void TestSaleSave::leavingWhatIsNoDraftReportsNothing_data()
{
    QTest::addColumn<bool>("withCustomer");
    QTest::addColumn<bool>("withLine");
    QTest::newRow("a line, no customer") << false << true;
    QTest::newRow("a customer, no line") << true << false;
}

void TestSaleSave::leavingWhatIsNoDraftReportsNothing()
{
    QFETCH(bool, withCustomer);
    QFETCH(bool, withLine);
    Fixture f;
    QVERIFY(f.start());
    f.server().on("GET", "api/customers/c1", fake::Reply::json(customer("c1")));
    f.server().on("POST", "api/orders", fake::Reply::json(order("o1", "S-1")));
    auto m = f.open();
    f.shell()->show(m, QStringLiteral("sale"));
    if (withCustomer)
        m->setCustomer(customer("c1"));
    if (withLine)
        m->cart()->addItem(item("i1", 1000, {{12, 1200}}));
    QVERIFY(!m->askOnLeave());
    auto kept = fake::await(m->keep());
    QCOMPARE(kept.value, std::optional<bool>(true));

    f.shell()->navigate(QStringLiteral("cust"));
    QTRY_VERIFY(f.shell()->page() != m);
    fake::pastDelay(SaleModel::delays.autosave);
    QCOMPARE(f.shell()->errorText(), QString());
    QCOMPARE(f.count("POST", "api/orders"), 0);
}

// Whenever the server lacks an edit the line says so, never "saved": while the edit waits for
// its save, once its preview failed (so no save was tried), and after a failed send. The page
// tries again while shown, and the line turns to saved once the server holds the edit.
void TestSaleSave::saveLineSaysWhatTheServerLacks_data()
{
    QTest::addColumn<bool>("send");
    QTest::newRow("preview fails") << false;
    QTest::newRow("send fails") << true;
}

void TestSaleSave::saveLineSaysWhatTheServerLacks()
{
    QFETCH(bool, send);
    Fixture f;
    QVERIFY(f.start());
    SaleModel::delays.retry = 300;
    SaleModel::delays.autosave = 500;   // the failing preview answers well before the save is due
    const fake::Reply gone = fake::Reply::json(obj({{"message", J("الخادم غير متاح")}}), 503);
    f.server().on("POST", "api/orders", fake::Reply::json(order("o1", "S-1")));
    f.server().on("PUT", "api/orders/o1", fake::Reply::json(order("o1", "S-1")));
    const Clock::Pin pin(QDateTime(QDate(2026, 3, 10), QTime(9, 5), Qt::LocalTime));
    auto m = f.ready();
    f.shell()->show(m, QStringLiteral("sale"));
    QVERIFY(QTest::qWaitFor([&] { return m->submission()->orderId() && !m->submission()->saving(); }, 3000));
    const QString saved = QStringLiteral("محفوظ كمسودة S-1 · 09:05");
    QCOMPARE(m->submission()->saveStateText(), saved);
    QCOMPARE(m->submission()->saveIcon(), QStringLiteral("circle-check"));
    QVERIFY(!m->submission()->unsavedEdits());

    if (send) {
        // A cash sale, saved; then an edit goes with the send, whose save fails.
        m->cart()->setCash(true);
        QVERIFY(QTest::qWaitFor([&] { return f.count("PUT", "api/orders/o1") == 1 && !m->submission()->unsavedEdits(); }, 3000));
        f.server().on("PUT", "api/orders/o1", gone);
        m->cart()->setSerial(QStringLiteral("i1"), QStringLiteral("SN-1"));
        m->submission()->submit();
        QVERIFY(QTest::qWaitFor([&] { return !m->submission()->sending(); }, 3000));
        QCOMPARE(m->errorText(), QStringLiteral("الخادم غير متاح"));
        QVERIFY(!m->submission()->created());
    } else {
        // The server goes while the seller edits: the preview fails and no save is tried.
        f.server().on("POST", "api/orders/preview", gone);
        m->cart()->changeQuantity(QStringLiteral("i1"), +1);
        QCOMPARE(m->submission()->saveStateText(), QStringLiteral("تعديلات غير محفوظة"));
        QCOMPARE(m->submission()->saveIcon(), QStringLiteral("clock"));
        QCOMPARE(m->submission()->currentMeta(), QStringLiteral("صنف واحد · تعديلات غير محفوظة"));
        QVERIFY(!m->submission()->saveFailed());
        QVERIFY(QTest::qWaitFor([&] { return !m->cart()->preview() && m->submission()->saveFailed(); }, 3000));
        QCOMPARE(f.count("PUT", "api/orders/o1"), 0);
    }
    QVERIFY(m->submission()->hasSaveState());
    QCOMPARE(m->submission()->saveStateText(), QStringLiteral("تعديلات غير محفوظة"));
    QCOMPARE(m->submission()->saveIcon(), QStringLiteral("triangle-alert"));
    QVERIFY(m->askOnLeave());
    // Still away at the next try: still unsaved.
    const int puts = f.count("PUT", "api/orders/o1");
    fake::pastDelay(SaleModel::delays.retry);
    QVERIFY(QTest::qWaitFor([&] { return !m->submission()->saving() && m->submission()->saveFailed(); }));

    // The server is back: the next try saves what the page holds.
    f.server().on("POST", "api/orders/preview", fake::Reply::json(preview(1200)));
    f.server().on("PUT", "api/orders/o1", fake::Reply::json(order("o1", "S-1")));
    QVERIFY(QTest::qWaitFor([&] { return f.count("PUT", "api/orders/o1") > puts && !m->submission()->saving() && !m->submission()->unsavedEdits(); }, 3000));
    QCOMPARE(m->submission()->saveStateText(), saved);
    QCOMPARE(m->submission()->saveIcon(), QStringLiteral("circle-check"));
    const J body = f.server().requests("PUT", "api/orders/o1").last().json();
    if (send)
        QCOMPARE(body["lines"].arr().first()["serial"].str(), QStringLiteral("SN-1"));
    else
        QCOMPARE(body["lines"].arr().first()["quantity"].integer(), 2);
    // A saved page is tried no more.
    const int after = f.count("PUT", "api/orders/o1");
    fake::pastDelay(SaleModel::delays.retry);
    QCOMPARE(f.count("PUT", "api/orders/o1"), after);
}

// A stored draft whose preview fails holds an edit the server lacks: leaving asks instead of
// dropping it, keep fails while the server is away and saves once it is back.
void TestSaleSave::storedDraftAsksBeforeLosingEdits()
{
    Fixture f;
    QVERIFY(f.start());
    const J stored = obj({{"id", J("o1")}, {"no", J("S-7")}, {"status", J("Draft")}, {"customerAccountId", J("c1")},
                          {"shopId", J(shopA)}, {"plan", J("Cash")},
                          {"lines", arr({obj({{"itemId", J("i1")}, {"itemName", J("a")}, {"quantity", J(1)}})})},
                          {"statement", arr({})}});
    f.server().on("GET", "api/orders/o1", fake::Reply::json(stored));
    f.server().on("GET", "api/customers/c1", fake::Reply::json(customer("c1")));
    auto m = f.open(std::nullopt, QStringLiteral("o1"));
    f.shell()->show(m, QStringLiteral("sale"));
    QVERIFY(QTest::qWaitFor([&] { return m->cart()->preview().has_value(); }, 3000));
    QVERIFY(!m->askOnLeave());                              // as stored: leaving asks nothing
    QVERIFY(!m->submission()->hasSaveState());

    // The server goes: the preview fails, and so would a save.
    const fake::Reply gone = fake::Reply::json(obj({{"message", J("الخادم غير متاح")}}), 503);
    f.server().on("POST", "api/orders/preview", gone);
    f.server().on("PUT", "api/orders/o1", gone);
    m->cart()->changeQuantity(QStringLiteral("i1"), +1);
    QVERIFY(QTest::qWaitFor([&] { return m->submission()->saveFailed() && !m->cart()->preview(); }, 3000));
    QVERIFY(!m->submission()->saveStateText().startsWith(QStringLiteral("محفوظ")));
    QVERIFY(m->askOnLeave());
    f.shell()->navigate(QStringLiteral("cust"));
    const auto prompt = f.shell()->leavePrompt();
    QVERIFY(prompt);
    QCOMPARE(prompt->note(), QStringLiteral("لم تُحفظ آخر تعديلات طلب البيع S-7. هل تريد حفظه كمسودة لإكماله لاحقاً، أم تجاهله وحذفه؟"));
    QCOMPARE(f.shell()->page().get(), m.get());
    prompt->keep();
    QVERIFY(QTest::qWaitFor([&] { return !prompt->busy(); }, 3000));
    QCOMPARE(prompt->errorText(), LeavePromptModel::keepFailedText());
    QCOMPARE(f.shell()->page().get(), m.get());

    f.server().on("POST", "api/orders/preview", fake::Reply::json(preview(1200)));
    f.server().on("PUT", "api/orders/o1", fake::Reply::json(order("o1", "S-7")));
    const int puts = f.count("PUT", "api/orders/o1");
    prompt->keep();
    QVERIFY(QTest::qWaitFor([&] { return f.shell()->page().get() != m.get(); }, 3000));
    QCOMPARE(f.count("PUT", "api/orders/o1"), puts + 1);
    QCOMPARE(f.server().requests("PUT", "api/orders/o1").last().json()["lines"].arr().first()["quantity"].integer(), 2);
    QVERIFY(f.shell()->error().value_or(QString()).isEmpty());
}

// The session ends while a save waits (its refresh refused): the sign-in page names the sale
// whose last changes the server lacks.
void TestSaleSave::sessionEndNamesTheUnsavedSale()
{
    Fixture f;
    QVERIFY(f.start());
    f.server().on("POST", "api/orders", fake::Reply::json(order("o1", "S-1")));
    auto m = f.ready();
    f.shell()->show(m, QStringLiteral("sale"));
    QVERIFY(QTest::qWaitFor([&] { return m->submission()->orderId() && !m->submission()->saving(); }, 3000));
    QCOMPARE(m->unsavedNote(), QString());
    f.server().on("PUT", "api/orders/o1", fake::Reply::json(obj({{"message", J("انتهت")}}), 401).delayed(100));
    f.server().on("POST", "api/auth/refresh", fake::Reply::json(obj({{"message", J("مرفوض")}}), 401));
    m->cart()->changeQuantity(QStringLiteral("i1"), +1);
    QVERIFY(QTest::qWaitFor([&] { return m->submission()->saving(); }, 3000));
    QCOMPARE(m->unsavedNote(), QStringLiteral("لم تُحفظ آخر تعديلات طلب البيع S-1."));
    AppModel *app = f.s.h.app.get();
    QVERIFY(QTest::qWaitFor([&] { return app->login() != nullptr; }, 3000));
    QCOMPARE(app->login()->errorText(),
             AppModel::sessionExpiredText() + QStringLiteral("\nلم تُحفظ آخر تعديلات طلب البيع S-1."));
}

// The window is closed a moment after an edit: the close waits for the save (the window shows
// that it saves meanwhile); a page that cannot save asks through the leave prompt instead, and
// the window closes once the prompt's keep has saved.
void TestSaleSave::closingWaitsForTheSave()
{
    Fixture f;
    QVERIFY(f.start());
    f.server().on("POST", "api/orders", fake::Reply::json(order("o1", "S-1")));
    f.server().on("PUT", "api/orders/o1", fake::Reply::json(order("o1", "S-1")).delayed(300));
    auto m = f.ready();
    f.shell()->show(m, QStringLiteral("sale"));
    QVERIFY(QTest::qWaitFor([&] { return m->submission()->orderId() && !m->submission()->saving(); }, 3000));
    AppModel *app = f.s.h.app.get();
    QSignalSpy ready(app, &AppModel::closeReady);

    m->cart()->changeQuantity(QStringLiteral("i1"), +1);
    QVERIFY(!app->mayClose());
    QVERIFY(app->closing());
    QVERIFY(!app->mayClose());                              // a second close waits with the first
    QVERIFY(ready.wait(3000));
    QCOMPARE(ready.size(), 1);
    QVERIFY(!app->closing());
    QCOMPARE(f.count("PUT", "api/orders/o1"), 1);
    QCOMPARE(f.server().requests("PUT", "api/orders/o1").first().json()["lines"].arr().first()["quantity"].integer(), 2);
    QVERIFY(app->mayClose());

    // A second window over the same state, whose page cannot save: the prompt asks.
    Fixture g;
    QVERIFY(g.start());
    g.server().on("POST", "api/orders", fake::Reply::json(order("o2", "S-2")));
    auto n = g.ready();
    g.shell()->show(n, QStringLiteral("sale"));
    QVERIFY(QTest::qWaitFor([&] { return n->submission()->orderId() && !n->submission()->saving(); }, 3000));
    AppModel *other = g.s.h.app.get();
    QSignalSpy closed(other, &AppModel::closeReady);
    g.server().on("PUT", "api/orders/o2", fake::Reply::json(obj({{"message", J("الخادم غير متاح")}}), 503));
    n->cart()->changeQuantity(QStringLiteral("i1"), +1);
    QVERIFY(!other->mayClose());
    QVERIFY(QTest::qWaitFor([&] { return g.shell()->leavePrompt() != nullptr; }, 3000));
    QVERIFY(!other->closing());
    QCOMPARE(closed.size(), 0);
    g.server().on("PUT", "api/orders/o2", fake::Reply::json(order("o2", "S-2")));
    g.shell()->leavePrompt()->keep();
    QVERIFY(closed.wait(3000));
    QCOMPARE(g.server().requests("PUT", "api/orders/o2").last().json()["lines"].arr().first()["quantity"].integer(), 2);
}

void TestSaleSave::switchAndSaveAndNewTexts()
{
    Fixture f;
    QVERIFY(f.start());
    f.server().on("GET", "api/customers/c1", fake::Reply::json(customer("c1")));
    auto m = f.open();
    f.shell()->show(m, QStringLiteral("sale"));
    m->setCustomer(customer("c1"));
    // A customer and no items: missing data, not a connection problem.
    m->submission()->switchTo(QString());
    QVERIFY(QTest::qWaitFor([&] { return m->hasError(); }, 2000));
    QCOMPARE(m->errorText(), QStringLiteral("اختر العميل وأضف صنفاً ليُحفظ الطلب كمسودة."));
    m->submission()->saveAndNew();
    QCOMPARE(m->errorText(), QStringLiteral("اختر العميل وأضف صنفاً ليُحفظ الطلب كمسودة."));
    f.server().on("POST", "api/orders/preview", fake::Reply::json(preview(1)).delayed(500));
    m->cart()->addItem(item("i1", 1000, {{12, 1200}}));
    m->submission()->saveAndNew();
    QCOMPARE(m->errorText(), QStringLiteral("انتظر حساب الأسعار ثم أعد المحاولة."));
    QCOMPARE(f.shell()->page().get(), m.get());

    // Picking the tab of the order itself does nothing; another tab saves, then opens it.
    QVERIFY(QTest::qWaitFor([&] { return m->cart()->preview().has_value(); }, 3000));
    f.server().on("POST", "api/orders", fake::Reply::json(order("o1", "S-1")));
    f.server().on("GET", "api/orders/o2", fake::Reply::json(order("o2", "S-2")));
    m->submission()->openSale(obj({{"id", J("o2")}}));
    QVERIFY(QTest::qWaitFor([&] { return f.shell()->page().get() != m.get(); }, 3000));
    QCOMPARE(f.count("POST", "api/orders"), 1);
    auto next = std::dynamic_pointer_cast<SaleModel>(f.shell()->page());
    QVERIFY(next);
    QCOMPARE(next->draftId, std::optional<QString>("o2"));
    QCOMPARE(f.shell()->activeKey(), QStringLiteral("sale"));
}

void TestSaleSave::discardDeletesAfterSaveAndReportsFailure()
{
    Fixture f;
    QVERIFY(f.start());
    f.server().on("POST", "api/orders", fake::Reply::json(order("o1", "S-1")).delayed(300));
    f.server().on("POST", "api/orders/o1/delete", fake::Reply::json(obj({{"message", J("x")}}), 500));
    auto m = f.ready();
    f.shell()->show(m, QStringLiteral("sale"));
    QVERIFY(QTest::qWaitFor([&] { return m->submission()->saving(); }, 3000));
    m->submission()->setConfirmingDiscard(true);
    m->submission()->discardNow();                                        // waits for the save under way
    QVERIFY(!m->submission()->confirmingDiscard());
    QVERIFY(QTest::qWaitFor([&] { return f.shell()->page().get() != m.get(); }, 3000));
    const auto log = f.server().log();
    qsizetype posted = -1, deleted = -1;
    for (qsizetype i = 0; i < log.size(); ++i) {
        if (log[i].method == "POST" && log[i].path == QLatin1String("api/orders"))
            posted = i;
        if (log[i].path == QLatin1String("api/orders/o1/delete"))
            deleted = i;
    }
    QVERIFY(posted >= 0 && deleted > posted);
    QCOMPARE(f.shell()->activeKey(), QStringLiteral("sale"));
    // The seller is told that the draft is still there.
    QCOMPARE(f.shell()->errorText(), QStringLiteral("تعذّر حذف مسودة البيعة من الخادم، وما زالت ضمن المسودات المفتوحة."));
    QVERIFY(!m->submission()->canAutoSave());
    m->cart()->addItem(item("i2", 1, {{12, 1}}));
    QVERIFY(!m->submission()->dirty());
}

// A stored draft whose load failed: a whole order typed on the page sends nothing about it, a
// reload that fails again leaves the page as it was, one that ends after the seller has left
// does not bring the page back, and one that loads puts a fresh editor in the page's place,
// which saves over the stored draft as any other.
void TestSaleSave::failedDraftSendsNothingUntilReloaded()
{
    Fixture f;
    QVERIFY(f.start());
    QTemporaryDir dir;
    const J stored = obj({{"id", J("o1")}, {"no", J("S-7")}, {"status", J("Draft")}, {"customerAccountId", J("c1")},
                          {"shopId", J(shopA)}, {"plan", J("Cash")},
                          {"lines", arr({obj({{"itemId", J("i1")}, {"itemName", J("a")}, {"quantity", J(2)}})})},
                          {"statement", arr({})}});
    const fake::Reply busy = fake::Reply::json(obj({{"message", J("الخادم مشغول")}}), 503);
    f.server().on("GET", "api/orders/o1", QList<fake::Reply>{busy, busy.delayed(150), fake::Reply::json(stored).delayed(150),
                                                             fake::Reply::json(stored).delayed(150)});
    f.server().on("GET", "api/customers/c1", fake::Reply::json(customer("c1")));
    f.server().on("PUT", "api/orders/o1", fake::Reply::json(order("o1", "S-7")));
    // Every request that would change an order on the server (the preview changes nothing).
    const auto saves = [&f] {
        QStringList out;
        for (const fake::Request &r : f.server().log()) {
            if ((r.method == "POST" || r.method == "PUT") && r.path.startsWith(QLatin1String("api/orders"))
                && r.path != QLatin1String("api/orders/preview"))
                out.append(QString::fromLatin1(r.method) + QLatin1Char(' ') + r.path);
        }
        return out;
    };
    const QString why = QStringLiteral("لم تُحمَّل المسودة كاملة، ولا يُحفظ أي تعديل عليها حتى يُعاد تحميلها.");

    auto m = f.open(std::nullopt, QStringLiteral("o1"));
    f.shell()->show(m, QStringLiteral("sale"));
    QVERIFY(m->reloadOffered());
    QCOMPARE(m->reloadText(), QStringLiteral("الخادم مشغول\n") + why);

    // An order complete enough to save and send, typed on the page.
    m->pickCustomer(customer("c1"));
    m->cart()->setCash(true);
    m->cart()->addItem(item("i1", 1000, {{12, 1200}}));
    QVERIFY(QTest::qWaitFor([&] { return m->customer() && m->cart()->preview() && !m->isBusy(); }, 3000));
    QCOMPARE(m->reloadText(), why);                          // the customer's load cleared the error
    m->files()->addStatementFiles({writeFile(dir, "march.pdf", "pdf")});
    QVERIFY(!m->toast());                                    // no promise of an upload
    QVERIFY(!m->submission()->canSave());
    m->submission()->submit();
    fake::pastDelay(SaleModel::delays.autosave);               // past the autosave's delay
    auto kept = fake::await(m->keep());
    QCOMPARE(kept.value, std::optional<bool>(true));         // leaving goes on: there is nothing to keep
    QCOMPARE(saves(), QStringList());
    QVERIFY(!m->submission()->sending());

    // A reload that fails again: the page stays, with the new error and the offer.
    m->reload();
    QVERIFY(m->reloading());
    QVERIFY(!m->hasError());
    m->reload();                                             // a second click sends nothing
    QVERIFY(QTest::qWaitFor([&] { return !m->reloading(); }, 3000));
    QCOMPARE(f.count("GET", "api/orders/o1"), 2);
    QCOMPARE(f.shell()->page().get(), m.get());
    QCOMPARE(m->errorText(), QStringLiteral("الخادم مشغول"));
    QVERIFY(m->reloadOffered());

    // The seller goes on to a new sale while the draft loads: save-and-new has nothing to save
    // and goes on, and the loaded editor does not take the new sale's place.
    m->reload();
    m->submission()->saveAndNew();
    QVERIFY(QTest::qWaitFor([&] { return f.shell()->page().get() != m.get(); }, 3000));
    QVERIFY(!m->hasError());
    QVERIFY(QTest::qWaitFor([&] { return !m->reloading(); }, 3000));
    QCOMPARE(f.count("GET", "api/orders/o1"), 3);
    const auto next = std::dynamic_pointer_cast<SaleModel>(f.shell()->page());
    QVERIFY(next && !next->reopened);

    // Back on the page, a reload that loads shows the stored draft in its place, without what
    // was typed on the failed page.
    f.shell()->show(m, QStringLiteral("sale"));
    m->reload();
    m->reload();
    QVERIFY(QTest::qWaitFor([&] { return f.shell()->page().get() != m.get(); }, 3000));
    QCOMPARE(f.count("GET", "api/orders/o1"), 4);
    const auto fresh = std::dynamic_pointer_cast<SaleModel>(f.shell()->page());
    QVERIFY(fresh);
    QCOMPARE(f.shell()->activeKey(), QStringLiteral("sale"));
    QVERIFY(!fresh->reloadOffered());
    QVERIFY(!fresh->isBusy());
    QCOMPARE(fresh->submission()->orderId(), std::optional<QString>("o1"));
    QCOMPARE(fresh->title(), QStringLiteral("مسودة طلب بيع S-7"));
    QCOMPARE(fresh->cart()->lines().size(), 1);
    QCOMPARE(fresh->cart()->lines().first().quantity, 2);
    QVERIFY(fresh->files()->statement().isEmpty());
    QCOMPARE(saves(), QStringList());

    // From here on the page saves as any other: a change replaces the stored draft.
    QVERIFY(QTest::qWaitFor([&] { return fresh->cart()->preview().has_value(); }, 3000));
    fresh->cart()->changeQuantity(QStringLiteral("i1"), +1);
    QVERIFY(QTest::qWaitFor([&] { return f.count("PUT", "api/orders/o1") == 1; }, 3000));
    QCOMPARE(saves(), QStringList{QStringLiteral("PUT api/orders/o1")});
    QCOMPARE(f.server().requests("PUT", "api/orders/o1").first().json()["lines"].arr().first()["quantity"].integer(), 3);
    QVERIFY(fresh->submission()->canSave());
}

void TestSaleSave::validation_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("message");
    QTest::newRow("customer") << "" << "اختر العميل.";
    QTest::newRow("items") << "customer" << "أضف صنفاً واحداً على الأقل.";
    QTest::newRow("agreement") << "customer,item,agreement" << "اختر الاتفاقية.";
    QTest::newRow("duration") << "customer,item,general,months0" << "اختر مدة التقسيط.";
    QTest::newRow("referral") << "customer,item" << "حدّد كيف جاء العميل: مباشر أو عن طريق وسيط.";
    QTest::newRow("intermediary") << "customer,item,intermediary" << "اكتب اسم الوسيط ولقبه وصفته.";
    QTest::newRow("statement") << "customer,item,direct"
                               << "أرفق كشف الحساب البريدي لآخر 3 أشهر قبل الإرسال. الطلب محفوظ كمسودة حتى ذلك.";
    QTest::newRow("cash needs none of the plan") << "customer,item,cash" << "";
}

void TestSaleSave::validation()
{
    QFETCH(QString, setup);
    QFETCH(QString, message);
    Fixture f;
    QVERIFY(f.start());
    auto m = f.open();
    const QStringList steps = setup.split(',', Qt::SkipEmptyParts);
    if (steps.contains("customer"))
        m->setCustomer(customer("c1"));
    if (steps.contains("item"))
        m->cart()->addItem(item("i1", 1000, {{12, 1200}}));
    if (steps.contains("agreement"))
        m->cart()->setKind("Agreement");
    if (steps.contains("general"))
        m->cart()->setKind("General");
    if (steps.contains("months0"))
        m->cart()->setMonths(0);
    if (steps.contains("intermediary")) {
        m->cart()->setReferral("Intermediary");
        m->cart()->setIntermediaryFirst("a");
        m->cart()->setIntermediaryLast("b");
        m->cart()->setIntermediaryRelation(" \t ");
    }
    if (steps.contains("direct"))
        m->cart()->setReferral("Direct");
    if (steps.contains("cash"))
        m->cart()->setCash(true);
    QCOMPARE(m->submission()->missing().value_or(QString()), message);
    if (!message.isEmpty()) {
        m->submission()->submit();
        QCOMPARE(m->errorText(), message);
        QVERIFY(!m->submission()->sending());
        for (const auto &post : f.server().requests("POST", "api/orders"))
            QCOMPARE(post.json()["draft"], J(true));   // an autosave's draft at most: nothing sent
    }
    if (steps.contains("intermediary"))
        QVERIFY(!m->submission()->checklist().at(2).done);
    if (steps.contains("cash")) {
        QCOMPARE(m->submission()->checklist().size(), 2);
        QCOMPARE(m->submission()->checklist().first().label, QStringLiteral("نوع البيع"));
        QVERIFY(m->submission()->checklist().first().done);
    }
}

void TestSaleSave::submitNewOrderInOnePost()
{
    Fixture f;
    QVERIFY(f.start());
    f.server().on("POST", "api/orders", fake::Reply::json(obj({{"id", J("o5")}, {"no", J("S-5")}, {"status", J("Pending")}})));
    auto m = f.ready();
    m->cart()->setCash(true);
    m->submission()->submit();
    QVERIFY(QTest::qWaitFor([&] { return m->submission()->created().has_value(); }, 3000));
    const auto posts = f.server().requests("POST", "api/orders");
    QCOMPARE(posts.size(), 1);
    QCOMPARE(posts.first().json()["draft"], J(false));
    QCOMPARE(f.count("POST", "api/orders/o5/submit"), 0);
    QVERIFY(!m->submission()->orderId());
    QCOMPARE(m->submission()->doneText(), QStringLiteral("تم حفظ الطلب S-5 وإرساله لمدير المحل للاعتماد"));
    QVERIFY(!m->submission()->hasSaveState());
    QVERIFY(!m->askOnLeave());
    // The autosave that the change had scheduled was cancelled; nothing else is sent later.
    fake::pastDelay(SaleModel::delays.autosave);
    QCOMPARE(f.count("POST", "api/orders"), 1);
}

void TestSaleSave::submitStoredDraftSavesThenSubmits()
{
    Fixture f;
    QVERIFY(f.start());
    QTemporaryDir dir;
    f.server().on("POST", "api/orders", fake::Reply::json(order("o1", "S-1")));
    f.server().on("PUT", "api/orders/o1", fake::Reply::json(order("o1", "S-1")));
    f.server().on("POST", "api/orders/o1/statement", fake::Reply::json(order("o1", "S-1", arr({obj({{"id", J("d1")}})}))));
    f.server().on("POST", "api/orders/o1/submit", fake::Reply::json(obj({{"id", J("o1")}, {"no", J("S-1")}, {"status", J("Pending")}})));
    auto m = f.ready();
    m->cart()->setReferral("Direct");
    m->files()->addStatementFiles({writeFile(dir, "march.pdf", "pdf")});
    QVERIFY(QTest::qWaitFor([&] { return m->submission()->orderId().has_value(); }, 3000));
    QVERIFY(QTest::qWaitFor([&] { return !m->submission()->lockHeld(); }, 3000));
    m->submission()->submit();
    QVERIFY(QTest::qWaitFor([&] { return m->submission()->created().has_value(); }, 3000));
    QCOMPARE(f.count("POST", "api/orders"), 1);
    QVERIFY(f.count("PUT", "api/orders/o1") >= 1);
    QCOMPARE(f.count("POST", "api/orders/o1/submit"), 1);
    // The file went up with the save that came before the submit call.
    QVERIFY(f.count("POST", "api/orders/o1/statement") == 1);
}

void TestSaleSave::doubleClickOnSendSendsOnce()
{
    Fixture f;
    QVERIFY(f.start());
    f.server().on("POST", "api/orders", [](const fake::Request &r) {
        const bool draft = r.json()["draft"].boolean();
        return fake::Reply::json(obj({{"id", J("o1")}, {"no", J("S-1")}, {"status", J(draft ? "Draft" : "Pending")}})).delayed(200);
    });
    f.server().on("PUT", "api/orders/o1", fake::Reply::json(order("o1", "S-1")));
    f.server().on("POST", "api/orders/o1/submit", fake::Reply::json(obj({{"id", J("o1")}, {"no", J("S-1")}, {"status", J("Pending")}})));
    auto m = f.ready();
    m->cart()->setCash(true);
    QVERIFY(QTest::qWaitFor([&] { return m->submission()->saving(); }, 3000)); // an autosave holds the lock
    m->submission()->submit();
    QVERIFY(m->submission()->sending());
    QVERIFY(!m->submission()->canSave());                                       // send is off while it waits
    m->submission()->submit();
    QVERIFY(QTest::qWaitFor([&] { return m->submission()->created().has_value() && !m->submission()->sending(); }, 3000));
    fake::pastDelay(SaleModel::delays.autosave);
    QCOMPARE(f.count("POST", "api/orders/o1/submit"), 1);
    QCOMPARE(f.count("POST", "api/orders"), 1);                   // the autosave's draft, then submit
    QCOMPARE(f.count("PUT", "api/orders/o1"), 1);
}

// A reply lost after the server stored the write: the page says so, and what it does next finds
// the order the server holds instead of making another one.
void TestSaleSave::lostReplyNeverMakesASecondOrder_data()
{
    QTest::addColumn<QString>("step");
    QTest::addColumn<fake::Fault>("fault");
    const QList<std::pair<const char *, fake::Fault>> faults{
        {"no reply", fake::Fault::Hang}, {"cut", fake::Fault::Cut},
        {"not JSON", fake::Fault::NotJson}, {"closed", fake::Fault::Closed}};
    for (const char *step : {"first save", "later save", "new order", "submit"}) {
        for (const auto &[name, fault] : faults)
            QTest::addRow("%s, %s", step, name) << QString(step) << fault;
    }
    // Stored, but answered without the order: the retry gets the first order back and saves the
    // page's present state over it.
    QTest::addRow("first save, 204") << QStringLiteral("first save") << fake::Fault::Empty;
}

void TestSaleSave::lostReplyNeverMakesASecondOrder()
{
    QFETCH(QString, step);
    QFETCH(fake::Fault, fault);
    Fixture f;
    QVERIFY(f.start());
    f.s.h.app->api->timeouts.json = 300;
    const auto store = Store::install(f.server());
    const QString lost = QStringLiteral("انقطع الاتصال قبل وصول رد الخادم، وقد يكون الطلب محفوظاً عليه. سيُتحقق منه قبل المحاولة التالية.");
    const QString found = QStringLiteral("وُجد الطلب محفوظاً على الخادم، فلم يُنشأ مرة ثانية.");

    std::shared_ptr<SaleModel> m;
    if (step == "first save") {
        f.server().failNext("POST", "api/orders", fault);
        m = f.ready();
        QVERIFY(QTest::qWaitFor([&] { return m->submission()->saveFailed(); }, 3000));
        if (fault == fake::Fault::Empty)
            QCOMPARE(m->submission()->saveState(), std::optional<QString>(QStringLiteral("لم يُحفظ: استجابة غير متوقعة من الخادم.")));
        else
            QCOMPARE(m->error(), std::optional(lost));
        QVERIFY(!m->submission()->orderId());
    } else if (step == "later save") {
        // A replace whose reply is lost: never shown as saved, and the next save carries it.
        m = f.ready();
        QVERIFY(QTest::qWaitFor([&] { return m->submission()->orderId().has_value() && !m->submission()->lockHeld() && !m->submission()->saving(); }, 3000));
        f.server().failNext("PUT", "api/orders/o1", fault);
        m->cart()->changeQuantity(QStringLiteral("i1"), +1);
        // The transport never sends the replace again by itself: the line tells the failure.
        QVERIFY(QTest::qWaitFor([&] { return m->submission()->saveFailed(); }, 3000));
        QVERIFY(!m->submission()->saveState()->startsWith(QStringLiteral("محفوظ كمسودة")));
        QCOMPARE(f.count("PUT", "api/orders/o1"), 1);
        QCOMPARE(m->submission()->orderId(), std::optional<QString>("o1"));
    } else if (step == "new order") {
        // The send comes before any draft is saved, however slow the machine.
        SaleModel::delays.autosave = 600'000;
        f.server().failNext("POST", "api/orders", fault);
        m = f.ready();
        const int previews = f.count("POST", "api/orders/preview");
        m->cart()->setCash(true);
        // The new price preview ends first: a run that starts clears the page's error line.
        QVERIFY(QTest::qWaitFor([&] { return f.count("POST", "api/orders/preview") > previews && !m->isBusy(); }, 3000));
        m->submission()->submit();
        QVERIFY(QTest::qWaitFor([&] { return !m->submission()->sending(); }, 3000));
        QCOMPARE(m->error(), std::optional(lost));
        QVERIFY(!m->submission()->created());
        QCOMPARE(f.server().requests("POST", "api/orders").first().json()["draft"], J(false));
        SaleModel::delays.autosave = 120;   // the seller's next edit saves as usual
    } else {
        m = f.ready();
        QVERIFY(QTest::qWaitFor([&] { return m->submission()->orderId().has_value() && !m->submission()->lockHeld(); }, 3000));
        f.server().failNext("POST", "api/orders/o1/submit", fault);
        m->cart()->setCash(true);
        m->submission()->submit();
        QVERIFY(QTest::qWaitFor([&] { return !m->submission()->sending(); }, 3000));
        // The submission went through although its reply was lost: read back, it shows as sent.
        QVERIFY2(!m->error().has_value(), qPrintable(m->error().value_or(QString())));
        QVERIFY(m->submission()->created().has_value());
    }
    QCOMPARE(store->all().size(), 1);

    // The server answers again and the seller goes on: one more edit, or send once more after
    // a submission that seemed to fail.
    if (step != "submit")
        m->cart()->changeQuantity(QStringLiteral("i1"), +1);
    if (step == "later save") {
        QVERIFY(QTest::qWaitFor([&] {
            return store->all().first()["lines"].arr().first()["quantity"].integer() == 3 && !m->submission()->saving() && !m->submission()->dirty();
        }, 3000));
        QVERIFY(!m->submission()->saveFailed());
        QVERIFY(m->submission()->saveState()->startsWith(QStringLiteral("محفوظ كمسودة S-1")));
        QCOMPARE(store->all().first()["lines"].arr().first()["quantity"].integer(), 3); // both edits stored
    } else if (step == "first save") {
        QVERIFY(QTest::qWaitFor([&] { return f.count("PUT", "api/orders/o1") == 1 && !m->submission()->saving(); }, 3000));
        QCOMPARE(m->error(), std::optional(found));
        QVERIFY(!m->submission()->saveFailed());
        QCOMPARE(m->submission()->orderId(), std::optional<QString>("o1"));
        QCOMPARE(store->all().first()["lines"].arr().first()["quantity"].integer(), 2); // the edit is stored
        QCOMPARE(store->all().first()["status"].str(), QString("Draft"));
        QVERIFY(m->submission()->currentUnsaved() == false);
    } else {
        QVERIFY(QTest::qWaitFor([&] { return m->submission()->created().has_value() && !m->submission()->sending(); }, 3000));
        QCOMPARE(m->submission()->created()->id(), QString("o1"));
        QCOMPARE(m->submission()->doneText(), QStringLiteral("تم حفظ الطلب S-1 وإرساله لمدير المحل للاعتماد"));
        QCOMPARE(store->all().first()["status"].str(), QString("Pending"));
        QCOMPARE(f.count("POST", "api/orders/o1/submit"), step == "submit" ? 1 : 0);
    }
    fake::pastDelay(SaleModel::delays.autosave); // nothing else goes out later
    QCOMPARE(store->all().size(), 1);
    // Every try of the create carried the order's one key.
    const auto creates = f.server().requests("POST", "api/orders");
    QCOMPARE(creates.size(), step == "submit" || step == "later save" ? 1 : 2);
    QCOMPARE(QUuid::fromString(QString::fromLatin1(creates.first().header("Idempotency-Key"))).isNull(), false);
    for (const auto &r : creates)
        QCOMPARE(r.header("Idempotency-Key"), creates.first().header("Idempotency-Key"));
}

// The submit call itself refused because the order is no longer a draft: the page looks at the
// order and shows it sent, or keeps the refusal when the order is still a draft.
void TestSaleSave::submitRefusedAsNoLongerADraft()
{
    for (const bool sent : {true, false}) {
        Fixture f;
        QVERIFY(f.start());
        f.server().on("POST", "api/orders", fake::Reply::json(order("o1", "S-1")));
        f.server().on("PUT", "api/orders/o1", fake::Reply::json(order("o1", "S-1")));
        f.server().on("POST", "api/orders/o1/submit",
                      fake::Reply::json(obj({{"message", J("لم يعد الطلب مسودة.")}, {"code", J("not_draft")}}), 409));
        f.server().on("GET", "api/orders/o1",
                      fake::Reply::json(obj({{"id", J("o1")}, {"no", J("S-1")}, {"status", J(sent ? "Pending" : "Draft")}})));
        auto m = f.ready();
        QVERIFY(QTest::qWaitFor([&] { return m->submission()->orderId().has_value() && !m->submission()->lockHeld(); }, 3000));
        m->cart()->setCash(true);
        m->submission()->submit();
        QVERIFY(QTest::qWaitFor([&] { return f.count("POST", "api/orders/o1/submit") == 1 && !m->submission()->sending(); }, 3000));
        QCOMPARE(f.count("GET", "api/orders/o1"), 1);
        if (sent) {
            QVERIFY(m->submission()->created().has_value());
            QCOMPARE(m->submission()->doneText(), QStringLiteral("تم حفظ الطلب S-1 وإرساله لمدير المحل للاعتماد"));
        } else {
            QVERIFY(!m->submission()->created());
            QCOMPARE(m->error(), std::optional<QString>(QStringLiteral("لم يعد الطلب مسودة.")));
        }
    }
}

void TestSaleSave::approveNow()
{
    Fixture f;
    f.permissions << QStringLiteral("orders.approve");
    QVERIFY(f.start());
    f.server().on("POST", "api/orders", fake::Reply::json(obj({{"id", J("o5")}, {"no", J("S-5")}, {"status", J("Pending")}, {"proposedDiscount", J(0)}})));
    f.server().on("POST", "api/orders/o5/approve",
                  fake::Reply::json(obj({{"id", J("o5")}, {"no", J("S-5")}, {"status", J("Approved")}, {"invoiceNo", J("F-9")}})).delayed(150));
    auto m = f.ready();
    m->cart()->setCash(true);
    m->submission()->submit();
    QVERIFY(QTest::qWaitFor([&] { return m->submission()->created().has_value(); }, 3000));
    QVERIFY(m->submission()->canApproveNow());
    m->submission()->approveNow();
    QVERIFY(!m->submission()->canApproveNow());                           // the action is off while it runs
    m->submission()->approveNow();
    QVERIFY(QTest::qWaitFor([&] { return m->submission()->doneText().contains("F-9"); }, 3000));
    QCOMPARE(m->submission()->doneText(), QStringLiteral("تم اعتماد الطلب S-5 وإصدار الفاتورة F-9"));
    QCOMPARE(f.count("POST", "api/orders/o5/approve"), 1);
    QCOMPARE(f.server().requests("POST", "api/orders/o5/approve").first().body, QByteArray("{}"));
    QVERIFY(!m->submission()->canApproveNow());
}

void TestSaleSave::sampleServerRoundTrip()
{
    SampleServer server;
    QVERIFY2(server.loadError().isEmpty(), qPrintable(server.loadError()));
    QVERIFY(server.listen());
    Harness h;
    h.start(server.baseUrl());
    QVERIFY(h.signIn("admin", "admin123"));
    SaleModel::delays = {25, 22, 20, 120};
    auto m = PageModel::make<SaleModel>(h.shell(), std::nullopt, QStringLiteral("d0000000-0000-4000-8000-000000000001"));
    QVERIFY(QTest::qWaitFor([&] { return !m->isBusy(); }, 5000));
    QVERIFY2(!m->hasError(), qPrintable(m->errorText()));
    QCOMPARE(m->cart()->lines().size(), 1);
    QCOMPARE(m->cart()->kind(), QStringLiteral("General"));
    QCOMPARE(m->submission()->openSales().size(), 1);                      // only this seller's drafts
    QCOMPARE(m->title(), QStringLiteral("مسودة طلب بيع S-1001"));
    QVERIFY(QTest::qWaitFor([&] { return m->cart()->preview().has_value(); }, 3000));
    m->submission()->submit();
    QVERIFY(QTest::qWaitFor([&] { return m->submission()->created().has_value(); }, 5000));
    QCOMPARE((*m->submission()->created())["status"].str(), QStringLiteral("Pending"));
    QVERIFY(m->submission()->canApproveNow());
    m->submission()->approveNow();
    QVERIFY(QTest::qWaitFor([&] { return (*m->submission()->created())["status"].str() == QLatin1String("Approved"); }, 5000));
    QVERIFY(m->submission()->doneText().startsWith(QStringLiteral("تم اعتماد الطلب S-1001")));
    QVERIFY(QTest::qWaitFor([&] { return m->submission()->openSales().isEmpty(); }, 3000));
}

void TestSaleSave::closeOtherDraftAndUploadedFiles()
{
    Fixture f;
    QVERIFY(f.start());
    const J mine = obj({{"id", J("o2")}, {"createdBy", J(seller)}, {"customerName", J("أمينة")}, {"lines", arr({J(1)})}});
    const J theirs = obj({{"id", J("o3")}, {"createdBy", J("غيري")}});
    f.server().on("GET", "api/orders", QList<fake::Reply>{fake::Reply::json(arr({mine, theirs})), fake::Reply::json(arr({theirs}))});
    const J doc = obj({{"id", J("d1")}, {"fileName", J("march.pdf")}, {"size", J(2048)}, {"uploadedBy", J("")}});
    f.server().on("GET", "api/orders/o1", fake::Reply::json(obj({{"id", J("o1")}, {"no", J("S-1")}, {"customerAccountId", J("c1")},
                                                                 {"statement", arr({doc})}})));
    f.server().on("GET", "api/customers/c1", fake::Reply::json(customer("c1")));
    f.server().on("POST", "api/orders/o2/delete", fake::Reply::json(obj({})));
    f.server().on("POST", "api/orders/o1/statement/d1/remove", fake::Reply::json(obj({{"id", J("o1")}, {"statement", arr({})}})));
    f.server().on("GET", "api/customers/c1/documents/d1/file", fake::Reply::raw("%PDF"));
    auto m = f.open(std::nullopt, QStringLiteral("o1"));
    QCOMPARE(m->submission()->openSales().size(), 1);                      // another seller's draft is not shown
    QVERIFY(m->submission()->currentUnsaved());
    QCOMPARE(m->submission()->currentMeta(), QStringLiteral("دون أصناف · محفوظة"));
    QCOMPARE(m->files()->statement().first().meta(), QStringLiteral("2 ك.ب · —"));

    m->submission()->setConfirmClose(mine);
    m->submission()->closeSale();
    QVERIFY(!m->submission()->confirmClose());
    QVERIFY(QTest::qWaitFor([&] { return m->toast().has_value(); }, 3000));
    QCOMPARE(*m->toast(), QStringLiteral("حُذفت مسودة أمينة"));
    QVERIFY(m->submission()->openSales().isEmpty());

    QTemporaryDir root;
    const PrivateFiles::Pin pin(root.path());
    QStringList opened;
    SaleModel::openFile = [&](const QString &path) { opened.append(path); return true; };
    m->files()->openStatement(m->files()->statement().first().id.toString());
    QVERIFY(QTest::qWaitFor([&] { return !opened.isEmpty(); }, 3000));
    SaleModel::openFile = nullptr;
    QVERIFY(opened.first().endsWith(".pdf"));
    m->files()->removeStatement(m->files()->statement().first().id.toString());
    QCOMPARE(m->files()->statement().size(), 1);                      // nothing changes before the reply
    QVERIFY(QTest::qWaitFor([&] { return m->files()->statement().isEmpty(); }, 3000));
    QCOMPARE(*m->toast(), QStringLiteral("حُذف «march.pdf» من الطلب"));
}

QTEST_MAIN(TestSaleSave)
#include "tst_sale_save.moc"
