// The customer file model: loading, invoice selection, review, permissions, payment, the
// awaiting-post texts and the late-instalments row.
#include "../app/Harness.h"
#include "Clock.h"
#include "AfterSaleModel.h"
#include "Bidi.h"
#include "CustomerFileModel.h"
#include "Fmt.h"
#include "LateModel.h"
#include "ReadingOrder.h"
#include "SaleModel.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// Turns a braced list of names and values into one object value, so a test can write a whole
// server reply inline. Calls nest: sampleFile() passes the result of one call as the "score"
// member of another.
J obj(std::initializer_list<std::pair<QString, J>> members)
{
    J::Object o;
    for (const auto &[k, v] : members)
        o.insert(k, v);
    return J(o);
}

// Every invoice gets the same goods and 12 months, which loads() expects back in the schedule's
// header. It carries no "no", "total" or "paid", so tests that need those build their own invoice.
// The steps default to an empty list, which means an invoice without a schedule.
J invoice(const QString &id, const QString &status, J::Array steps = {})
{
    return obj({{"id", J(id)}, {"status", J(status)}, {"description", J(QStringLiteral("ثلاجة"))},
                {"months", J(12)}, {"installments", J(steps)}});
}

// The three dates are the same whatever the status, so a row that shows a dash in its date cell,
// as the Paid one does in scheduleRows(), does so because of its status and not because the dates
// are absent.
J step(int seq, const QString &status, double remaining)
{
    return obj({{"seq", J(seq)}, {"status", J(status)}, {"remaining", J(remaining)}, {"dueDate", J("2026-03-25")},
                {"presentedOn", J("2026-03-25")}, {"resultExpected", J("2026-04-02")}});
}

// A file with an invoice in every state: the first unfinished one is cancelled.
J sampleFile()
{
    // Several values differ on purpose of the checks that read them: awaitingPost is 3000 while
    // the waiting step has 2500.5 left, so a test can tell which one was shown. The balance is
    // text and overdue is a number, and nextDueDate has a time part that the shown day must drop.
    // Changing any of them breaks expected texts in several tests.
    return obj({{"id", J("c1")}, {"fullName", J("أمين سعدي")}, {"accountNo", J("A-17")}, {"phone", J("0661")},
                {"employerName", J("البريد")}, {"overdue", J(1500)}, {"balance", J("24000.5")},
                {"documentsCount", J(4)}, {"nextDueDate", J("2026-05-25T00:00:00")}, {"awaitingPost", J(3000)},
                {"awaitingResultDate", J("2026-04-02")}, {"score", obj({{"grade", J("B")}})},
                {"invoices", J(J::Array{invoice("done", "Completed"), invoice("gone", "Cancelled"),
                                        invoice("open", "Active", {step(1, "Paid", 0), step(2, "AwaitingPost", 2500.5),
                                                                   step(3, "Due", 2500)})})}});
}

// Holds what one test needs: the signed-in session with its fake server, and the model opened on
// customer "c1". Members are destroyed in reverse order, so this reference to the model is dropped
// before the session it was made from; keep s declared ahead of m. Tests that must act before
// loading ends skip open() and fill both members themselves.
struct File
{
    Signed s;
    std::shared_ptr<CustomerFileModel> m;

    // Shorthand for a reply given as a value; it wraps the value and hands over to the overload
    // below, which does the work. The default is sampleFile(), so a test that names only
    // permissions gets the standard three invoices.
    bool open(const QStringList &permissions, J file = sampleFile(), std::optional<QString> tab = std::nullopt,
              const QStringList &soon = {})
    {
        return open(permissions, fake::Reply::json(file), tab, soon);
    }
    // Signs in, registers the replies, then makes the model and waits until it is idle. The
    // replies must come first because the model asks for the file by itself once made. A true
    // result means only that loading ended within five seconds: an error reply ends it too, so
    // callers that care check file() or hasError(). False means the sign-in failed or the wait ran
    // out.
    bool open(const QStringList &permissions, fake::Reply file, std::optional<QString> tab = std::nullopt,
              const QStringList &soon = {})
    {
        QStringList all = permissions;
        // Added for every user, so a test that passes an empty list still signs in with this one
        // permission and nothing more.
        all << QStringLiteral("dashboard.view");
        if (!s.start(user(all, soon)))
            return false;
        s.server.on("GET", "api/customers/c1", file);
        // Registered even for users who may not ask for it. A request count of zero in afterSale()
        // therefore shows that the model did not ask, not that the server had nothing to give.
        s.server.on("GET", "api/aftersale", fake::Reply::json(obj({{"items", J(J::Array{obj({{"id", J("s1")}})})}})));
        m = PageModel::make<CustomerFileModel>(s.shell(), QStringLiteral("c1"), tab);
        return QTest::qWaitFor([&] { return !m->isBusy(); }, 5000);
    }
    // Gives an empty string when no invoice is selected, which lets the selection table use "" as
    // the expected value for that case.
    QString selected() const { return m->selectedInvoice() ? m->selectedInvoice()->id() : QString(); }
};

// Names the invoices by position, so the expected selection can be read off the status list:
// {"Completed", "Cancelled", "Active"} gives i0, i1 and i2, and the test expects "i2".
J::Array invoiceList(const QStringList &statuses)
{
    J::Array list;
    for (int i = 0; i < statuses.size(); ++i)
        list.append(invoice(QStringLiteral("i%1").arg(i), statuses[i]));
    return list;
}

} // namespace

// Qt Test runs these private slots as tests, and a slot whose name ends in _data fills the table
// for the slot named without it, which then runs once per row. The class has no fields and each
// test builds its own session, so no test depends on what an earlier one did.
class TestCustomerFile : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void loads();
    void invoiceHeaderReadsInOrder_data();
    void invoiceHeaderReadsInOrder();
    void postalLine_data();
    void postalLine();
    void selection_data();
    void selection();
    void afterSale_data();
    void afterSale();
    void afterSaleReplyRedrawsOnlyItsTab();
    void afterSaleFailureKeepsTheFile();
    void settlementEffectReadsInOrder();
    void fileFailure();
    void canSell_data();
    void canSell();
    void reviewHookOverrides();
    void docsTabCount();
    void invoiceHookAndTabs();
    void paymentPrefillAndSave();
    void badAmounts_data();
    void badAmounts();
    void paymentWithoutInvoiceOrReference();
    void paymentFailureKeepsTheForm();
    void awaitingTexts();
    void figures();
    void prints();
    void tabs();
    void awaitingCell_data();
    void awaitingCell();
    void scheduleRows();
    void scoreCard_data();
    void scoreCard();
    void countsPastAnyMeaning();
    void invoiceCards();
    void historyAndSettlementRows();
    void reviewBannerNote();
    void headerActions();
    void idIsEncoded();
};

// Pins what a file looks like when opened with no tab and only the right to view customers: one
// request, the schedule tab, cash as the payment source. The other tests change one of these
// conditions at a time.
void TestCustomerFile::loads()
{
    File f;
    QVERIFY(f.open({"customers.view"}));
    QCOMPARE(f.s.server.count("GET", "api/customers/c1"), 1);
    QVERIFY(f.m->file());
    QVERIFY(!f.m->hasError());
    QCOMPARE(f.m->tab(), QStringLiteral("schedule"));
    QCOMPARE(f.m->paySource(), QStringLiteral("Cash"));
    // The videos part is made only for users with "videos.view", so code that reaches for it must
    // check it first. The documents and deductions parts are there even without a permission of
    // their own.
    QVERIFY(!f.m->videos);
    QVERIFY(f.m->docs && f.m->deductions);
    // Compared through Bidi::bare so that only the words count here; the order in which they read
    // is the subject of invoiceHeaderReadsInOrder(). The text starts with the separator itself,
    // since it follows something else in the header.
    QCOMPARE(Bidi::bare(f.m->invoiceHeader()), QStringLiteral("· ثلاجة · 12 شهراً"));
    QCOMPARE(f.m->installments().size(), 3);
}

// The schedule's header names the invoice's goods and months: a description holding Latin words
// and numbers keeps them to itself, and the months follow it in reading order.
void TestCustomerFile::invoiceHeaderReadsInOrder_data()
{
    QTest::addColumn<QString>("description");
    QTest::addColumn<int>("months");
    // The fragments of the header in the order a reader should meet them. A Latin word and its
    // number form a single piece, such as "Condor 420", because the two must stay together inside
    // the Arabic text.
    QTest::addColumn<QStringList>("pieces");
    QTest::newRow("a Latin unit last") << QStringLiteral("مكيف هواء 12000 BTU") << 18
                                       << QStringList{"مكيف هواء", "12000 BTU", "·", "18", "شهراً"};
    QTest::newRow("a make inside") << QStringLiteral("ثلاجة Condor 420 لتر") << 12
                                   << QStringList{"ثلاجة", "Condor 420", "لتر", "·", "12", "شهراً"};
    // Six months takes the plural word while 12 and 18 take the singular form, as Arabic does for
    // three to ten against eleven and above. The row therefore also checks the choice of the
    // months word.
    QTest::newRow("a Latin name first") << QStringLiteral("Samsung TV 55") << 6
                                        << QStringList{"Samsung TV 55", "·", "6", "أشهر"};
}

void TestCustomerFile::invoiceHeaderReadsInOrder()
{
    QFETCH(QString, description);
    QFETCH(int, months);
    QFETCH(QStringList, pieces);
    J::Object one = invoice(QStringLiteral("open"), QStringLiteral("Active")).rawObj();
    // The two inserts must replace members that invoice() has already set. If the old ones stayed,
    // every row would show the standard goods and 12 months, and the comparison with the row's own
    // values would fail.
    one.insert(QStringLiteral("description"), J(description));
    one.insert(QStringLiteral("months"), J(months));
    J::Object file = sampleFile().rawObj();
    file.insert(QStringLiteral("invoices"), J(J::Array{J(one)}));
    File f;
    QVERIFY(f.open({"customers.view"}, J(file)));
    const QString header = f.m->invoiceHeader();
    // Two checks are needed. The first compares the words without direction marks and would pass
    // even if the screen order were wrong; the second takes the header with its marks and reports
    // the piece that reads out of place, or an empty string when all is in order.
    QCOMPARE(Bidi::bare(header), QStringLiteral("· ") + description + QStringLiteral(" · ") + Fmt::months(months));
    const QString fault = ReadingOrder::misplaced(header, pieces);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

// The header's postal-account fact: the account after its words, or the dash alone.
void TestCustomerFile::postalLine_data()
{
    QTest::addColumn<J>("name");
    QTest::addColumn<QString>("shown");
    QTest::newRow("named") << J("0021458796 مفتاح 33") << QStringLiteral("اقتطاع عبر حساب 0021458796 مفتاح 33");
    // An empty name and a null one must look the same: a dash alone, without the words that
    // introduce the account.
    QTest::newRow("empty") << J("") << QStringLiteral("—");
    QTest::newRow("missing") << J() << QStringLiteral("—");
}

void TestCustomerFile::postalLine()
{
    QFETCH(J, name);
    QFETCH(QString, shown);
    File f;
    // The file has no member but the account name, yet five facts are expected: a fact without a
    // value keeps its place. That is why the postal account can be read at the fixed index 4.
    QVERIFY(f.open({"customers.view"}, obj({{"postalAccountName", name}})));
    const QVariantList meta = f.m->header()[QStringLiteral("meta")].toList();
    QCOMPARE(meta.size(), 5);
    QCOMPARE(meta[4].toMap()[QStringLiteral("text")].toString(), shown);
}

void TestCustomerFile::selection_data()
{
    QTest::addColumn<QStringList>("statuses");
    QTest::addColumn<QString>("selected");
    // The number of invoices the file lists, with cancelled ones left out. For {"Completed",
    // "Cancelled", "Active"} that is 2, although the selected id is "i2", because ids follow the
    // server's list and not the shortened one.
    QTest::addColumn<int>("listed");
    QTest::newRow("first unfinished") << QStringList{"Completed", "Active", "Active"} << "i1" << 3;
    QTest::newRow("all completed: the first") << QStringList{"Completed", "Completed"} << "i0" << 2;
    QTest::newRow("no invoices") << QStringList{} << "" << 0;
    QTest::newRow("cancelled is passed over") << QStringList{"Completed", "Cancelled", "Active"} << "i2" << 2;
    QTest::newRow("cancelled first, rest completed") << QStringList{"Cancelled", "Completed"} << "i1" << 1;
    QTest::newRow("only cancelled: none") << QStringList{"Cancelled"} << "" << 0;
}

void TestCustomerFile::selection()
{
    QFETCH(QStringList, statuses);
    File f;
    QVERIFY(f.open({"customers.view"}, obj({{"invoices", J(invoiceList(statuses))}})));
    // QTEST compares with the column of that name in the current row, so "selected" and "listed"
    // need no QFETCH of their own.
    QTEST(f.selected(), "selected");
    QTEST(int(f.m->invoices().size()), "listed");
    // With nothing selected, everything derived from the selected invoice must be empty instead of
    // failing. This covers both a file without invoices and one whose only invoice is cancelled.
    if (f.selected().isEmpty()) {
        QVERIFY(f.m->installments().isEmpty());
        QVERIFY(f.m->invoiceHeader().isEmpty());
        QVERIFY(f.m->awaitingTitle().isEmpty());
        QVERIFY(f.m->awaitingText().isEmpty());
    }
}

void TestCustomerFile::afterSale_data()
{
    QTest::addColumn<QStringList>("permissions");
    QTest::addColumn<QStringList>("soon");
    QTest::addColumn<int>("settlements");
    QTest::newRow("allowed") << QStringList{"aftersale.request"} << QStringList{} << 1;
    QTest::newRow("no permission") << QStringList{} << QStringList{} << 0;
    // The permission alone is not enough: when the "aftersale" section is marked as coming soon,
    // the model must not send the request at all.
    QTest::newRow("coming soon") << QStringList{"aftersale.request"} << QStringList{"aftersale"} << 0;
}

void TestCustomerFile::afterSale()
{
    QFETCH(QStringList, permissions);
    QFETCH(QStringList, soon);
    QFETCH(int, settlements);
    File f;
    QVERIFY(f.open(permissions, sampleFile(), std::nullopt, soon));
    // One number serves both checks, since the reply prepared by open() holds exactly one item:
    // either one request and one settlement, or none of each.
    QCOMPARE(f.s.server.count("GET", "api/aftersale"), settlements);
    QCOMPARE(int(f.m->settlements().size()), settlements);
    // Guarded because first() must not be called on an empty list, which is what the log holds in
    // the rows where no request is expected.
    if (settlements)
        QCOMPARE(f.s.server.requests("GET", "api/aftersale").first().query.queryItemValue("customerId"), QStringLiteral("c1"));
}

// The after-sale requests arrive after the file: their reply changes their own list, and the
// rest of the file (a large schedule, the invoices) is not built again.
void TestCustomerFile::afterSaleReplyRedrawsOnlyItsTab()
{
    // The session is set up by hand here because open() returns only after loading has ended. The
    // listeners below must be connected between making the model and the arrival of its first
    // reply.
    File f;
    QVERIFY(f.s.start(user({"aftersale.request", "dashboard.view"})));
    f.s.server.on("GET", "api/customers/c1", fake::Reply::json(sampleFile()));
    f.s.server.on("GET", "api/aftersale", fake::Reply::json(obj({{"items", J(J::Array{obj({{"id", J("s1")}})})}})));
    f.m = PageModel::make<CustomerFileModel>(f.s.shell(), QStringLiteral("c1"), std::nullopt);
    int fileChanges = 0, fileChangesWithSettlements = 0;
    QObject::connect(f.m.get(), &CustomerFileModel::changed, f.m.get(), [&] {
        ++fileChanges;
        // The settlements are filled by the second reply, so finding them here means that the
        // general signal was sent at or after that point. Each such emission would have the whole
        // file built again.
        if (!f.m->settlements().isEmpty())
            ++fileChangesWithSettlements;
    });
    QSignalSpy settled(f.m.get(), &CustomerFileModel::settlementsChanged);
    QTRY_VERIFY(!f.m->isBusy());
    QCOMPARE(f.m->settlements().size(), qsizetype(1));
    QCOMPARE(settled.count(), 1);
    // Without this, the zero below would also hold for a model that never announced its file at
    // all.
    QVERIFY(fileChanges > 0);
    QCOMPARE(fileChangesWithSettlements, 0);
    QCOMPARE(f.m->settlementRows().size(), qsizetype(1));
}

// A settlement's effect is the server's own Arabic sentence with an amount in it: the amount
// reads as one block in its place ("يُخصم 3,000.00 DA من ..."), not with "DA" before it.
void TestCustomerFile::settlementEffectReadsInOrder()
{
    File f;
    QVERIFY(f.s.start(user({"aftersale.request", "dashboard.view"})));
    f.s.server.on("GET", "api/customers/c1", fake::Reply::json(sampleFile()));
    f.s.server.on("GET", "api/aftersale",
                  fake::Reply::json(obj({{"items", J(J::Array{obj({{"id", J("s1")}, {"effect", J("يُخصم 3,000.00 DA من آخر الأقساط")}})})}})));
    f.m = PageModel::make<CustomerFileModel>(f.s.shell(), QStringLiteral("c1"), std::nullopt);
    // Waits for the row as well as for the idle state, because the next line takes the first row
    // and needs the list to be filled.
    QTRY_VERIFY(!f.m->isBusy() && f.m->settlementRows().size() == 1);
    const QString effect = f.m->settlementRows().first().toMap().value(QStringLiteral("effect")).toString();
    QCOMPARE(Bidi::bare(effect), QStringLiteral("يُخصم 3,000.00 DA من آخر الأقساط"));
    const QString fault = ReadingOrder::misplaced(effect, {QStringLiteral("يُخصم"), QStringLiteral("3,000.00 DA"), QStringLiteral("من آخر")});
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

void TestCustomerFile::afterSaleFailureKeepsTheFile()
{
    File f;
    QVERIFY(f.s.start(user({"aftersale.request", "dashboard.view"})));
    f.s.server.on("GET", "api/customers/c1", fake::Reply::json(sampleFile()));
    // The file request succeeds and only the after-sale request fails. The server's message must
    // reach errorText(), while the file and its selected invoice stay usable.
    f.s.server.on("GET", "api/aftersale", fake::Reply::json(obj({{"message", J("معطل")}}), 500));
    f.m = PageModel::make<CustomerFileModel>(f.s.shell(), QStringLiteral("c1"), std::nullopt);
    QTRY_VERIFY(!f.m->isBusy());
    QVERIFY(f.m->file());
    QCOMPARE(f.selected(), QStringLiteral("open"));
    QVERIFY(f.m->settlements().isEmpty());
    QCOMPARE(f.m->errorText(), QStringLiteral("معطل"));
}

void TestCustomerFile::fileFailure()
{
    File f;
    QVERIFY(f.s.start(user({"aftersale.request", "dashboard.view"})));
    f.s.server.on("GET", "api/customers/c1", fake::Reply::json(obj({{"message", J("غير موجود")}}), 404));
    f.m = PageModel::make<CustomerFileModel>(f.s.shell(), QStringLiteral("c1"), std::nullopt);
    QTRY_VERIFY(!f.m->isBusy());
    QVERIFY(!f.m->file());
    QVERIFY(f.m->hasError());
    // The user has the permission, so the absence of a request shows that the after-sale list is
    // asked for only once the file itself has arrived.
    QCOMPARE(f.s.server.count("GET", "api/aftersale"), 0);
    // The texts and figures are read by the page even when there is no file, so each must give its
    // empty form: a zero count, a dash, a zero amount.
    QCOMPARE(f.m->docsTabText(), QStringLiteral("الوثائق (0)"));
    QCOMPARE(f.m->nextDue(), QStringLiteral("—"));
    QCOMPARE(f.m->awaiting(), 0.0);
}

void TestCustomerFile::canSell_data()
{
    QTest::addColumn<QStringList>("permissions");
    QTest::addColumn<J>("review");
    QTest::addColumn<bool>("can");
    QTest::addColumn<QString>("title");
    const QStringList sell{"orders.create"};
    QTest::newRow("no review") << sell << J() << true << "";
    // An empty review code counts as no review, just like a null one, and does not block the sale.
    QTest::newRow("empty review") << sell << J("") << true << "";
    QTest::newRow("approved") << sell << J("Approved") << true << "";
    QTest::newRow("pending") << sell << J("Pending") << false << "ملف جديد في انتظار اعتماد الإدارة";
    QTest::newRow("needs info") << sell << J("NeedsInfo") << false << "أعادت الإدارة الملف لاستكمال الوثائق";
    QTest::newRow("rejected") << sell << J("Rejected") << false << "رفضت الإدارة هذا الملف";
    // A code the model does not know forbids the sale but has no banner title. Only a missing
    // review or "Approved" lets a sale through, so a new code from the server is refused until the
    // model handles it.
    QTest::newRow("unknown code") << sell << J("Frozen") << false << "";
    // An approved review does not replace the permission. No banner is shown, since the obstacle
    // is the user's rights and not the state of the file.
    QTest::newRow("approved without the permission") << QStringList{} << J("Approved") << false << "";
}

void TestCustomerFile::canSell()
{
    QFETCH(QStringList, permissions);
    QFETCH(J, review);
    File f;
    QVERIFY(f.open(permissions, obj({{"review", review}, {"reviewNote", J("")}})));
    QTEST(f.m->canSell(), "can");
    QTEST(f.m->reviewBannerTitle(), "title");
    // The reply carries an empty note, which must read as no note at all and not as a present but
    // blank one.
    QVERIFY(!f.m->reviewNote());
}

void TestCustomerFile::reviewHookOverrides()
{
    File f;
    QVERIFY(f.open({"orders.create"}, obj({{"review", J("Pending")}, {"reviewNote", J("ناقص")}})));
    QCOMPARE(f.m->reviewNote(), std::optional<QString>("ناقص"));
    // Stands in for the documents panel reporting a new review. This report has no note, and the
    // file's own note must disappear with the old review: the panel's review and note replace the
    // file's as a pair and are not merged with them.
    f.m->docs->onChanged(obj({{"review", J("Approved")}, {"reviewLabel", J("معتمد")}}));
    QCOMPARE(f.m->review(), QStringLiteral("Approved"));
    QVERIFY(f.m->canSell());
    QVERIFY(!f.m->reviewNote());
    // A file approved on its own but rejected by the documents panel: the sale is not offered.
    f.m->docs->onChanged(obj({{"review", J("Rejected")}, {"reviewNote", J("مزور")}}));
    QVERIFY(!f.m->canSell());
    QCOMPARE(f.m->reviewNote(), std::optional<QString>("مزور"));

    // A file without a review of its own that the documents panel reports pending: the banner
    // forbids the sale, and so does the header.
    File fresh;
    QVERIFY(fresh.open({"orders.create"}, obj({{"fullName", J("جديد")}})));
    // Checked before the report so that the refusal below can come only from the panel's review,
    // not from a missing permission.
    QVERIFY(fresh.m->canSell());
    fresh.m->docs->onChanged(obj({{"review", J("Pending")}, {"reviewLabel", J("قيد المراجعة")}}));
    QCOMPARE(fresh.m->reviewBannerTitle(), QStringLiteral("ملف جديد في انتظار اعتماد الإدارة"));
    QVERIFY(!fresh.m->canSell());
    // The page is remembered and compared afterwards because newSale() must check canSell()
    // itself. Hiding the button would not be enough if the action were reached in another way.
    const auto before = fresh.s.shell()->page();
    fresh.m->newSale();
    QCOMPARE(fresh.s.shell()->page(), before);
}

void TestCustomerFile::docsTabCount()
{
    File f;
    QVERIFY(f.open({}));
    QCOMPARE(f.m->docsTabText(), QStringLiteral("الوثائق (4)"));
    // Until the documents are loaded, the tab relies on the file's documentsCount, here 4. Once
    // the panel has its own list, the length of that list wins, here 2.
    f.m->docs->bundle = obj({{"documents", J(J::Array{J(1), J(2)})}});
    QCOMPARE(f.m->docsTabText(), QStringLiteral("الوثائق (2)"));
}

void TestCustomerFile::invoiceHookAndTabs()
{
    File f;
    QVERIFY(f.open({"videos.view"}, sampleFile(), QStringLiteral("videos")));
    QVERIFY(f.m->videos);
    QCOMPARE(f.m->tab(), QStringLiteral("videos"));
    // The videos part calls back into the file model, which selects the invoice and moves to the
    // schedule tab so that the user sees it.
    f.m->videos->openInvoice(QStringLiteral("done"));
    QCOMPARE(f.selected(), QStringLiteral("done"));
    QCOMPARE(f.m->tab(), QStringLiteral("schedule"));
    f.m->setTab(QStringLiteral("docs"));
    // An unknown id leaves the selection as it was, yet still moves to the schedule. The tab is
    // set to "docs" just before so that this move can be seen.
    f.m->videos->openInvoice(QStringLiteral("nowhere"));
    QCOMPARE(f.selected(), QStringLiteral("done"));
    QCOMPARE(f.m->tab(), QStringLiteral("schedule"));
    f.m->videos->openInvoice(QStringLiteral("gone"));     // cancelled: never selected
    QCOMPARE(f.selected(), QStringLiteral("done"));

    File plain;
    // The requested tab name is kept even though the user may not see videos and the part behind
    // it does not exist. Code that shows a tab must therefore not assume that its model is there.
    QVERIFY(plain.open({}, sampleFile(), QStringLiteral("videos")));
    QVERIFY(!plain.m->videos);
    QCOMPARE(plain.m->tab(), QStringLiteral("videos"));
}

void TestCustomerFile::paymentPrefillAndSave()
{
    // Fixes the day that the payment will carry. Half an hour before midnight at the end of a
    // month, a date moved to a zone further ahead would become 1 April, and the expected
    // "2026-03-31" below would fail.
    Clock::Pin pin(QDateTime(QDate(2026, 3, 31), QTime(23, 30)));
    File f;
    QVERIFY(f.open({"payments.create"}));
    QVERIFY(f.m->canPay());
    f.m->setPaySource(QStringLiteral("BankTransfer"));
    f.m->setPayReference(QStringLiteral("VR-9"));
    f.m->startPayment();
    QVERIFY(f.m->paying());
    // The form starts with what is left on step 2. Step 1 is paid, step 3 would give 2500, and the
    // file's own awaitingPost figure would give 3000. The text is a plain number without grouping,
    // so it can be edited and read back.
    QCOMPARE(f.m->payAmount(), QStringLiteral("2500.5"));

    // The reply lists the selected invoice, now completed, after another one still open.
    J::Array after{invoice("later", "Active"), invoice("open", "Completed")};
    f.s.server.on("POST", "api/payments", fake::Reply::json(obj({{"invoices", J(after)}})));
    // The amount as a user may type it: Arabic digits, a comma between thousands, the Arabic
    // decimal sign and the currency after it. It must be sent as the number 1250.5, replacing the
    // prefilled 2500.5.
    f.m->setPayAmount(QStringLiteral("١,٢٥٠٫٥ دج"));
    f.m->savePayment();
    QTRY_VERIFY(!f.m->isBusy());
    QCOMPARE(f.m->errorText(), QString());
    QVERIFY(!f.m->paying());
    // value(0) gives an empty request if none was logged, so a payment that was not sent shows up
    // as failed comparisons instead of stopping the program on a missing element.
    const J body = f.s.server.requests("POST", "api/payments").value(0).json();
    QCOMPARE(body["customerAccountId"].str(), QStringLiteral("c1"));
    QCOMPARE(body["amount"].num(), 1250.5);
    QCOMPARE(body["date"].str(), QStringLiteral("2026-03-31"));
    QCOMPARE(body["source"].str(), QStringLiteral("BankTransfer"));
    QCOMPARE(body["reference"].str(), QStringLiteral("VR-9"));
    QCOMPARE(body["invoiceId"].str(), QStringLiteral("open"));
    // The reply replaces the whole file. Choosing afresh would pick "later", the first unfinished
    // invoice, so this shows that the user's selection is kept by id as long as that invoice is
    // still listed.
    QCOMPARE(f.selected(), QStringLiteral("open"));
    // The toast repeats the amount that was sent, with grouping and two decimals. The
    // left-to-right mark before it keeps the number and its currency in order inside the Arabic
    // sentence.
    QCOMPARE(f.m->toast(), std::optional<QString>(QStringLiteral("تم تسجيل دفعة \u200E1,250.50 DA وتوزيعها على الأقساط")));
    // Kept for the next payment on purpose.
    QCOMPARE(f.m->payReference(), QStringLiteral("VR-9"));
    QCOMPARE(f.m->paySource(), QStringLiteral("BankTransfer"));
}

void TestCustomerFile::badAmounts_data()
{
    QTest::addColumn<QString>("amount");
    QTest::newRow("empty") << "";
    QTest::newRow("zero") << "0";
    QTest::newRow("negative") << "-5";
    QTest::newRow("not a number") << "abc";
}

void TestCustomerFile::badAmounts()
{
    QFETCH(QString, amount);
    File f;
    QVERIFY(f.open({"payments.create"}));
    f.m->startPayment();
    // Must come after startPayment(), which fills the amount with 2500.5 and would overwrite the
    // bad value with a good one.
    f.m->setPayAmount(amount);
    f.m->savePayment();
    QTRY_VERIFY(!f.m->isBusy());
    QCOMPARE(f.m->errorText(), QStringLiteral("أدخل مبلغاً صحيحاً."));
    // The form stays open so that the user can correct the amount, and nothing is sent: the check
    // happens before the request is made.
    QVERIFY(f.m->paying());
    QCOMPARE(f.s.server.count("POST", "api/payments"), 0);
}

void TestCustomerFile::paymentWithoutInvoiceOrReference()
{
    File f;
    // With no invoice there is no step to take an amount from, so the form opens blank. The
    // payment is still accepted and belongs to the account alone.
    QVERIFY(f.open({"payments.create"}, obj({{"invoices", J(J::Array{})}})));
    f.m->startPayment();
    QCOMPARE(f.m->payAmount(), QString());
    f.s.server.on("POST", "api/payments", fake::Reply::json(obj({})));
    f.m->setPayAmount(QStringLiteral("100"));
    f.m->savePayment();
    QTRY_COMPARE(f.s.server.count("POST", "api/payments"), 1);
    const J body = f.s.server.requests("POST", "api/payments").first().json();
    // Both members must be present with a null value. Leaving them out, or sending an empty string
    // for the unset reference, would be a different message to the server, so has() and isNull()
    // are checked together.
    QVERIFY(body.has("reference") && body["reference"].isNull());
    QVERIFY(body.has("invoiceId") && body["invoiceId"].isNull());
}

void TestCustomerFile::paymentFailureKeepsTheForm()
{
    File f;
    QVERIFY(f.open({"payments.create"}));
    f.s.server.on("POST", "api/payments", fake::Reply::json(obj({{"message", J("مرفوض")}}), 400));
    f.m->startPayment();
    f.m->savePayment();
    // Waits for the message itself, because it appears only after the reply. The form, the typed
    // amount and the invoices must all survive a refusal, so the user can try again without
    // entering anything twice.
    QTRY_COMPARE(f.m->errorText(), QStringLiteral("مرفوض"));
    QVERIFY(f.m->paying());
    QCOMPARE(f.m->payAmount(), QStringLiteral("2500.5"));
    QVERIFY(!f.m->toast());
    QCOMPARE(f.m->invoices().size(), 2);
}

void TestCustomerFile::awaitingTexts()
{
    File f;
    QVERIFY(f.open({}));
    QVERIFY(f.m->awaitingInstallment());
    QCOMPARE(f.m->awaitingTitle(), QStringLiteral("القسط 2 قُدِّم للبريد يوم 25/03/2026 ولم يُقتطع في اليوم الأول"));
    // The result on the 2nd: retries end on the 31st of the month before, which names the file.
    QCOMPARE(f.m->awaitingText(),
             QStringLiteral("البريد يعيد المحاولة كل يوم حتى 31/03، ونعرف النتيجة مع ملف مارس (حوالي 02/04/2026). "
                            "لا يُحسب متأخراً قبل ذلك: إن اقتُطع خلال المحاولات يُسجَّل مسدداً في موعده، وإن رُفض يصبح متأخراً منذ 25/03."));
    // This figure comes from the file's own awaitingPost member. The waiting step has 2500.5 left,
    // so a sum over the steps of the selected invoice would not match.
    QCOMPARE(f.m->awaiting(), 3000.0);
    QCOMPARE(f.m->awaitingResult(), QStringLiteral("النتيجة ~02/04/2026"));
}

void TestCustomerFile::figures()
{
    File f;
    QVERIFY(f.open({"followup.manage"}));
    QVERIFY(f.m->canFollowUp());
    QVERIFY(!f.m->canPay());
    QCOMPARE(f.m->nextDue(), QStringLiteral("25/05"));
    QCOMPARE(f.m->score().value_or(J())["grade"].str(), QStringLiteral("B"));
    const J row = f.m->asLateRow();
    // The exact number of members is checked, so adding a member to the row or dropping one fails
    // here and has to be a deliberate change.
    QCOMPARE(row.rawObj().size(), 7);
    QCOMPARE(row["customerAccountId"].str(), QStringLiteral("c1"));
    QCOMPARE(row["accountNo"].str(), QStringLiteral("A-17"));
    // The server sent the balance as the text "24000.5", but the row must carry a number, because
    // the late page receives it in the same form as its own rows.
    QCOMPARE(row["balance"].kind(), J::Kind::Num);
    QCOMPARE(row["balance"].num(), 24000.5);
    QCOMPARE(row["overdue"].num(), 1500.0);

    const auto shown = f.m->figures();
    QCOMPARE(shown.size(), 4);
    QCOMPARE(shown[0].value, QStringLiteral("24,000.50"));
    QCOMPARE(shown[1].tone, QStringLiteral("part"));
    QCOMPARE(shown[2].label, QStringLiteral("بانتظار البريد"));
    QCOMPARE(shown[2].note, QStringLiteral("النتيجة ~02/04/2026"));
    QCOMPARE(shown[3].value, QStringLiteral("25/05"));
    QVERIFY(f.m->canPrint());

    File bare;
    // An empty date and a null score stand for a new customer. Both must lead to a dash or to no
    // value, never to a broken date or an empty score object.
    QVERIFY(bare.open({}, obj({{"nextDueDate", J("")}, {"score", J()}})));
    QCOMPARE(bare.m->nextDue(), QStringLiteral("—"));
    QVERIFY(!bare.m->score());
    QCOMPARE(bare.m->awaitingResult(), QString());
    const auto few = bare.m->figures();                 // nothing waiting: three figures
    QCOMPARE(few.size(), 3);
    QCOMPARE(few[1].tone, QStringLiteral("muted"));
    QCOMPARE(few[1].note, QStringLiteral("لا تأخر معروف"));
    // The reply has no balance at all, and the figure shows zero with two decimals, not the dash
    // used for a missing date.
    QCOMPARE(few[0].value, QStringLiteral("0.00"));

    File soon;
    // Printing depends here on the section being ready: with "print" marked as coming soon,
    // canPrint() is false, while the same file allows it above without any special permission.
    QVERIFY(soon.open({}, sampleFile(), std::nullopt, {"print"}));
    QVERIFY(!soon.m->canPrint());
}

void TestCustomerFile::prints()
{
    File f;
    QVERIFY(f.open({}));
    f.s.server.on("POST", "api/print/link", fake::Reply::json(obj({{"url", J("http://127.0.0.1/p/1")}})));
    f.m->printDoc(QStringLiteral("schedule"), QString());          // no invoice selected: nothing
    f.m->printDoc(QStringLiteral("invoice"), f.selected());
    // Both calls have been made by now, so a single request, with the invoice's kind and id in its
    // body, shows that the call with an empty id sent nothing.
    QTRY_COMPARE(f.s.server.count("POST", "api/print/link"), 1);
    const J body = f.s.server.requests("POST", "api/print/link").first().json();
    QCOMPARE(body["kind"].str(), QStringLiteral("invoice"));
    QCOMPARE(body["id"].str(), QStringLiteral("open"));
    // The member is left out when there is nothing to put in it, unlike the payment's reference,
    // which is sent as null.
    QVERIFY(!body.has("query"));
}

void TestCustomerFile::tabs()
{
    File f;
    QVERIFY(f.open({"aftersale.request", "videos.view"},
                   obj({{"recentPayments", J(J::Array{J(1), J(2), J(3)})}, {"documentsCount", J(2)}})));
    // Flattens each tab to key, title and optional tag, so one comparison covers the order and the
    // texts together. "deductions=الاقتطاع البريدي+جديد" is a tab that carries a tag.
    auto titles = [](const QList<FileTab> &tabs) {
        QStringList out;
        for (const FileTab &t : tabs)
            out << t.key + "=" + t.title + (t.tag.isEmpty() ? QString() : "+" + t.tag);
        return out;
    };
    QCOMPARE(titles(f.m->accountTabs()), QStringList({"schedule=جدول الأقساط", "payments=الدفعات (3)",
                                                       "deductions=الاقتطاع البريدي+جديد", "history=سجل الحالة",
                                                       "settle=التسويات"}));
    QCOMPARE(titles(f.m->followUpTabs()), QStringList({"docs=الوثائق (2)", "videos=الفيديوهات"}));
    // The count arrives with the videos' first load, and the strips are told.
    f.s.server.on("GET", QStringLiteral("api/videos/customer/") + f.m->customerId,
                  fake::Reply::json(J(J::Array{obj({{"id", J("v1")}}), obj({{"id", J("v2")}})})));
    // Created after the file has loaded, so it counts only the signals caused by the videos' own
    // loading. Without such a signal the count in the title would change while the strip on screen
    // stayed as it was.
    QSignalSpy strips(f.m.get(), &CustomerFileModel::tabsChanged);
    f.m->videos->load(false);
    QTRY_COMPARE(f.m->followUpTabs().last().title, QStringLiteral("الفيديوهات (2)"));
    QVERIFY(!strips.isEmpty());

    File plain;
    QVERIFY(plain.open({}));
    // Without "aftersale.request" the settlements tab is left out, so four of the five account
    // tabs remain. Without "videos.view" only the documents tab is left in the other strip.
    QCOMPARE(plain.m->accountTabs().size(), 4);
    QCOMPARE(plain.m->followUpTabs().size(), 1);
}

void TestCustomerFile::awaitingCell_data()
{
    QTest::addColumn<J>("step");
    QTest::addColumn<QString>("text");
    // One date is plain and the other has a time part, and both shorten to day and month. The year
    // is left out of the cell.
    QTest::newRow("both dates") << obj({{"presentedOn", J("2026-03-25")}, {"resultExpected", J("2026-04-02T00:00:00")}})
                                << QStringLiteral("قُدِّم 25/03 · النتيجة ~02/04");
    QTest::newRow("not presented") << obj({{"resultExpected", J("2026-04-02")}}) << QStringLiteral("قُدِّم — · النتيجة ~02/04");
    // A date that cannot be read is treated like a missing one: the dash takes its place, and the
    // words and the tilde around it stay.
    QTest::newRow("unreadable result") << obj({{"presentedOn", J("2026-03-25")}, {"resultExpected", J("soon")}})
                                       << QStringLiteral("قُدِّم 25/03 · النتيجة ~—");
}

void TestCustomerFile::awaitingCell()
{
    QFETCH(J, step);
    QTEST(CustomerFileModel::awaitingCell(step), "text");
}

// The rows of the selected invoice: colours by status, the awaiting row's note, dashes for gaps.
void TestCustomerFile::scheduleRows()
{
    File f;
    QVERIFY(f.open({}));
    const QVariantList rows = f.m->scheduleRows();
    QCOMPARE(rows.size(), 3);
    const QVariantMap paid = rows[0].toMap(), waiting = rows[1].toMap(), due = rows[2].toMap();
    QCOMPARE(paid[QStringLiteral("fg")].toString(), QStringLiteral("ok"));
    // The paid step has no payment date and no source in the sample, so both cells show a dash
    // although its due and presentation dates are set.
    QCOMPARE(paid[QStringLiteral("dateCell")].toString(), QStringLiteral("—"));
    QCOMPARE(paid[QStringLiteral("source")].toString(), QStringLiteral("—"));
    QVERIFY(waiting[QStringLiteral("waiting")].toBool());
    // A waiting row must not be drawn solid as the due one is: its result is not known yet, so it
    // keeps a look of its own.
    QVERIFY(!waiting[QStringLiteral("solid")].toBool());
    QCOMPARE(waiting[QStringLiteral("dateCell")].toString(), QStringLiteral("قُدِّم 25/03 · النتيجة ~02/04"));
    QCOMPARE(waiting[QStringLiteral("month")].toString(), QStringLiteral("03/26"));
    QVERIFY(due[QStringLiteral("solid")].toBool());
    QCOMPARE(due[QStringLiteral("bg")].toString(), QStringLiteral("dueBg"));
    QCOMPARE(due[QStringLiteral("remaining")].toString(), QStringLiteral("\u200E2,500.00"));   // the titles carry "DA"
    QVERIFY(f.m->showLegend());
    QCOMPARE(f.m->scheduleTitle(), QStringLiteral("الفاتورة "));   // the sample invoice has no "no"

    QCOMPARE(CustomerFileModel::pill(QStringLiteral("PartiallyPaid")).first, QStringLiteral("part"));
    QCOMPARE(CustomerFileModel::pill(QStringLiteral("Late")).second, QStringLiteral("lateBg"));
    QCOMPARE(CustomerFileModel::pill(QString()).first, QStringLiteral("idle"));
    QCOMPARE(CustomerFileModel::pill(QStringLiteral("paid")).first, QStringLiteral("idle"));   // exact codes only
}

void TestCustomerFile::scoreCard_data()
{
    QTest::addColumn<J>("score");
    QTest::addColumn<qint64>("waiting");
    QTest::addColumn<bool>("ring");
    QTest::addColumn<bool>("grade");
    QTest::addColumn<QStringList>("values");
    // Seven payments on time and 58500 paid are the same in every row, so "7/9" and "58.5K" can
    // change only through the arguments. A null value means that the customer is not scored yet.
    const auto score = [](J value, const char *grade, int due, double delay) {
        return obj({{"score", value}, {"label", J("جيد")}, {"grade", J(grade)}, {"dueCount", J(due)},
                    {"onTimeCount", J(7)}, {"avgDelay", J(delay)}, {"totalPaid", J(58500)}});
    };
    // A tie goes to the even neighbour: 2.5 days reads as 2 here and 3.5 as 4 in the next row.
    // Ordinary rounding would show 3 here. The extra "1" is the waiting count, which has a row
    // only when it is above zero.
    QTest::newRow("scored, half to even down") << score(J(72.5), "B", 9, 2.5) << qint64(1) << true << true
                                               << QStringList{"7/9", "1", "2 يوماً", "\u200E58.5K DA"};
    QTest::newRow("half to even up") << score(J(72), "A", 9, 3.5) << qint64(0) << true << true
                                     << QStringList{"7/9", "4 يوماً", "\u200E58.5K DA"};
    // Half a day rounds to zero by the same rule, and zero is shown as words saying there is no
    // delay, not as "0" days.
    QTest::newRow("under a day") << score(J(90), "A", 9, 0.5) << qint64(0) << true << true
                                 << QStringList{"7/9", "لا تأخر", "\u200E58.5K DA"};
    // With nothing due yet, neither the ratio nor the average delay means anything, so both are
    // dashes even though a delay of 3 was sent. The ring stays because there is a score, but the
    // grade "new" is not shown.
    QTest::newRow("nothing due yet") << score(J(50), "new", 0, 3) << qint64(0) << true << false
                                     << QStringList{"—", "—", "\u200E58.5K DA"};
    QTest::newRow("not scored") << score(J(), "new", 0, 0) << qint64(0) << false << false
                                << QStringList{"—", "—", "\u200E58.5K DA"};
    // The waiting count belongs to the file and not to the score, so it is still shown when the
    // score is missing altogether.
    QTest::newRow("no score") << J() << qint64(2) << false << false << QStringList{"—", "2", "—", "—"};
}

void TestCustomerFile::scoreCard()
{
    QFETCH(J, score);
    QFETCH(qint64, waiting);
    QFETCH(QStringList, values);
    File f;
    QVERIFY(f.open({}, obj({{"score", score}, {"awaitingPostCount", J(waiting)}, {"customerSinceYear", J(2021)}})));
    const QVariantMap card = f.m->scoreCard();
    QTEST(card[QStringLiteral("ring")].toBool(), "ring");
    QTEST(card[QStringLiteral("showGrade")].toBool(), "grade");
    QStringList shown;
    for (const QVariant &row : card[QStringLiteral("rows")].toList())
        shown << row.toMap()[QStringLiteral("value")].toString();
    // Compares the whole list, so it checks the number of rows too: four when something waits for
    // the post, otherwise three.
    QCOMPARE(shown, values);
    QCOMPARE(card[QStringLiteral("since")].toString(), QStringLiteral("عميل منذ 2021"));
    if (card[QStringLiteral("ring")].toBool()) {
        QCOMPARE(card[QStringLiteral("value")].toDouble(), score["score"].num());          // the arc unrounded
        QCOMPARE(card[QStringLiteral("number")].toString(), QString::number(score["score"].integer()));
    }
    QCOMPARE(f.m->scoreGrade(), score["grade"].str());
}

// A count of 31 digits (read as a 64-bit integer's limit) reads "—" wherever the file shows a
// count, never as nineteen digits over the ring, the card's edge or the next month's box.
void TestCustomerFile::countsPastAnyMeaning()
{
    // A marker that is swapped for the long number once the reply has been written out as text.
    // Putting the digits straight into the bytes sends all 31 of them, where a 64-bit integer or a
    // double could not hold them.
    const J big("@big@");
    J::Object file = sampleFile().rawObj();
    file.insert(QStringLiteral("score"), obj({{"score", big}, {"label", J("جيد")}, {"grade", J("B")}, {"dueCount", big},
                                               {"onTimeCount", big}, {"avgDelay", J(1)}, {"totalPaid", J(100)}}));
    file.insert(QStringLiteral("awaitingPostCount"), big);
    file.insert(QStringLiteral("customerSinceYear"), big);
    file.insert(QStringLiteral("documentsCount"), big);
    // The objects taken out here are copies, so a change deep inside reaches the file only if
    // every level is put back in turn: step into steps, steps into the invoice, invoice into the
    // file.
    J::Object open = invoice("open", "Active", {step(1, "Paid", 0), step(2, "AwaitingPost", 2500.5)}).rawObj();
    J::Array steps = open.value(QStringLiteral("installments")).arr();
    J::Object second = steps[1].rawObj();
    second.insert(QStringLiteral("seq"), big);
    steps[1] = J(second);
    open.insert(QStringLiteral("installments"), J(steps));
    open.insert(QStringLiteral("paidCount"), big);
    open.insert(QStringLiteral("installmentCount"), J(12));
    file.insert(QStringLiteral("invoices"), J(J::Array{J(open)}));
    QByteArray body = J(file).toJson();
    // The quotes are replaced together with the marker, so the server sends a bare number and not
    // text. All places that hold the marker are changed at once.
    body.replace("\"@big@\"", "1234567890123456789012345678901");

    File f;
    QVERIFY(f.open({}, fake::Reply::raw(body, 200, "application/json")));
    QCOMPARE(f.m->scheduleRows().size(), 2);
    const QVariantMap card = f.m->scoreCard();
    // The score is present, only its size is absurd, so the ring is still drawn and just the
    // number inside it gives way to a dash.
    QVERIFY(card[QStringLiteral("ring")].toBool());
    QCOMPARE(card[QStringLiteral("number")].toString(), QStringLiteral("—"));
    QCOMPARE(card[QStringLiteral("since")].toString(), QStringLiteral("عميل منذ —"));
    QStringList shown;
    for (const QVariant &row : card[QStringLiteral("rows")].toList())
        shown << row.toMap()[QStringLiteral("value")].toString();
    // Only the oversized values turn into dashes. The average delay of 1 and the total of 100 next
    // to them are shown as usual, so one bad count does not spoil the card.
    QCOMPARE(shown, (QStringList{"—", "—", "1 يوماً", "\u200E100 DA"}));
    const QVariantList rows = f.m->scheduleRows();
    QCOMPARE(rows[0].toMap()[QStringLiteral("seq")].toString(), QStringLiteral("1"));
    QCOMPARE(rows[1].toMap()[QStringLiteral("seq")].toString(), QStringLiteral("—"));
    QVERIFY2(f.m->awaitingTitle().startsWith(QStringLiteral("القسط — ")), qPrintable(f.m->awaitingTitle()));
    // Each side of the fraction is judged by itself: the paid count becomes a dash while the 12 is
    // kept.
    QCOMPARE(f.m->invoiceCards()[0].toMap()[QStringLiteral("countText")].toString(), QStringLiteral("— / 12"));
    QCOMPARE(f.m->docsTabText(), QStringLiteral("الوثائق (—)"));
}

// Cancelled invoices are counted but get no card; a cancelled selection marks no card.
void TestCustomerFile::invoiceCards()
{
    const auto inv = [](const char *id, const char *status, double total, double paid, J shop) {
        return obj({{"id", J(id)}, {"no", J(id)}, {"status", J(status)}, {"total", J(total)}, {"paid", J(paid)},
                    {"shopName", shop}, {"paidCount", J(2)}, {"installmentCount", J(12)}});
    };
    File f;
    QVERIFY(f.open({}, obj({{"invoices", J(J::Array{inv("a", "Late", 1000, 250, J("البليدة")), inv("x", "Cancelled", 1, 0, J()),
                                                   inv("b", "AwaitingPost", 0, 0, J()), inv("c", "Odd", 100, 150, J()),
                                                   inv("d", "Completed", 100, 100, J())})}})));
    QCOMPARE(f.m->invoiceCount(), 5);
    const QVariantList cards = f.m->invoiceCards();
    QCOMPARE(cards.size(), 4);
    // The index counts cards and not invoices. The cancelled "x" has no card, so card 1 is "b",
    // card 2 is "c" and card 3 is "d".
    const auto at = [&cards](int i, const char *key) { return cards[i].toMap()[QString::fromLatin1(key)]; };
    QVERIFY(at(0, "selected").toBool());
    QCOMPARE(at(0, "label").toString(), QStringLiteral("قسط متأخر"));
    // 250 paid out of 1000 gives 25: the progress is a percentage, not a fraction of one.
    QCOMPARE(at(0, "progress").toDouble(), 25.0);
    QCOMPARE(at(0, "paidText").toString(), QStringLiteral("مسدد \u200E250.00 DA من \u200E1,000.00 DA"));
    QCOMPARE(at(0, "countText").toString(), QStringLiteral("2 / 12"));
    QVERIFY(at(1, "waiting").toBool());
    QCOMPARE(at(1, "progress").toDouble(), 0.0);                       // no total: empty bar
    QCOMPARE(at(1, "caption").toString(), QStringLiteral(" · —"));
    // A status the model does not know falls back to the regular badge and label, so the card
    // still has something to show.
    QCOMPARE(at(2, "badge").toString(), QStringLiteral("Regular"));
    QCOMPARE(at(2, "label").toString(), QStringLiteral("منتظمة"));
    QCOMPARE(at(2, "progress").toDouble(), 150.0);                     // the bar clamps it
    QCOMPARE(at(3, "badge").toString(), QStringLiteral("Completed"));
    f.m->selectInvoice(QStringLiteral("x"));                             // cancelled: not selectable
    QCOMPARE(f.selected(), QStringLiteral("a"));
    f.m->selectInvoice(QStringLiteral("c"));
    // The cards are asked for again because the list above was built before the selection changed
    // and still marks "a".
    QVERIFY(f.m->invoiceCards()[2].toMap()[QStringLiteral("selected")].toBool());
}

void TestCustomerFile::historyAndSettlementRows()
{
    File f;
    QVERIFY(f.open({"aftersale.request"},
                   obj({{"recentPayments", J(J::Array{obj({{"amount", J(100)}}), obj({{"amount", J(100)}})})},
                        {"statusHistory", J(J::Array{obj({{"statusLabel", J("متأخر")}, {"changedAt", J("2026-11-26T08:00:00Z")},
                                                          {"reason", J("قسط")}, {"changedBy", J("النظام")}}),
                                                     obj({{"changedAt", J("later")}})})}})));
    const QVariantList payments = f.m->paymentRows();
    QCOMPARE(payments.size(), 2);                                      // equal entries both shown
    QCOMPARE(payments[0].toMap()[QStringLiteral("date")].toString(), QStringLiteral("—"));
    QCOMPARE(payments[0].toMap()[QStringLiteral("reference")].toString(), QStringLiteral("—"));
    const QVariantList history = f.m->historyRows();
    // The day is dropped and only month and year are shown, followed by the reason and the author.
    // In the second entry the date is unreadable and the other two are absent: they vanish with
    // their separators and a single dash is left.
    QCOMPARE(Bidi::bare(history[0].toMap()[QStringLiteral("line")].toString()), QStringLiteral("11/2026 · قسط · النظام"));
    QCOMPARE(Bidi::bare(history[1].toMap()[QStringLiteral("line")].toString()), QStringLiteral("—"));
    const QVariantList settle = f.m->settlementRows();
    // This item is the one that open() prepares for every file. It has nothing but an id, so its
    // line comes down to a dash as well.
    QCOMPARE(settle.size(), 1);
    QCOMPARE(Bidi::bare(settle[0].toMap()[QStringLiteral("line")].toString()), QStringLiteral("—"));

    File none;
    QVERIFY(none.open({}, J(5)));                                       // not an object: nothing to list
    QVERIFY(none.m->paymentRows().isEmpty() && none.m->historyRows().isEmpty() && none.m->invoiceCards().isEmpty());
}

void TestCustomerFile::reviewBannerNote()
{
    File pendingFile;
    QVERIFY(pendingFile.open({}, obj({{"review", J("Pending")}, {"reviewNote", J("ملاحظة")}})));
    // For a pending review the model shows its own fixed sentence and ignores the note from the
    // server. Only a returned or rejected file shows the note, as the next cases check.
    QCOMPARE(pendingFile.m->reviewBannerNote(),
             QStringLiteral("لا يمكن البيع لهذا العميل قبل الاعتماد. تأكد من رفع كل الوثائق المطلوبة."));
    File returned;
    QVERIFY(returned.open({}, obj({{"review", J("NeedsInfo")}, {"reviewNote", J("ملاحظة")}})));
    QCOMPARE(returned.m->reviewBannerNote(), QStringLiteral("ملاحظة"));
    File rejected;
    QVERIFY(rejected.open({}, obj({{"review", J("Rejected")}})));
    // Rejected without a note gives an empty text; the pending sentence must not be used in its
    // place.
    QCOMPARE(rejected.m->reviewBannerNote(), QString());
}

// The header's actions go through the shell, each only where the user may take it.
void TestCustomerFile::headerActions()
{
    File f;
    QVERIFY(f.open({"aftersale.request", "followup.manage"}));
    f.m->openAfterSale();
    // The cast gives null when the shell shows any other page, so the check below it proves that
    // the action really opened the after-sale page.
    auto *after = dynamic_cast<AfterSaleModel *>(f.s.shell()->page().get());
    QVERIFY(after);
    // The form opens on the file's customer and the invoice the file shows, never the cancelled one.
    QVERIFY(after->creating());
    // The form opens at once, but its customer is filled in a little later, so this has to be
    // waited for before the customer is read.
    QTRY_VERIFY(after->customer().has_value());
    QCOMPARE(after->customer()->id(), QStringLiteral("c1"));
    QCOMPARE(after->invoiceId(), QStringLiteral("open"));
    // Opening the after-sale form has moved the shell to another page. The file is shown again so
    // that the next action starts from it, as it would for a user.
    f.s.shell()->show(f.m, QStringLiteral("cust"));
    // The customer is listed without a case: the late page opens one for them.
    f.s.server.on("GET", "api/followup/late", fake::Reply::json(obj({{"page", obj({{"items", J(J::Array{
        obj({{"customerAccountId", J("c1")}, {"fullName", J("سليم")}})})}, {"total", J(1)}})}})));
    // Both replies have to be registered before followUp(), because the late page sends its
    // requests as soon as it is opened.
    f.s.server.on("POST", "api/followup/cases",
                  fake::Reply::json(obj({{"id", J("K1")}, {"customerAccountId", J("c1")}, {"customerName", J("سليم")}})));
    f.m->followUp(true);
    auto *late = dynamic_cast<LateModel *>(f.s.shell()->page().get());
    QVERIFY(late);
    QVERIFY(late->opensCase());
    // The argument true asks for a call, and the late page must receive that as the kind of the
    // note to be written.
    QCOMPARE(late->noteKind(), QStringLiteral("call"));
    QCOMPARE(late->query(), QStringLiteral("A-17"));      // the focus row's account number as the search
    QTRY_VERIFY(late->hasFile());
    QCOMPARE(late->currentId(), QStringLiteral("c1"));
    // Exactly one case is opened. A second request would mean that the page asked again after the
    // first reply or after the list had loaded.
    QCOMPARE(f.s.server.count("POST", "api/followup/cases"), 1);
    f.s.shell()->show(f.m, QStringLiteral("cust"));
    f.m->newSale();                                     // no "orders.create": stays
    // The file model is cast to its base type because QCOMPARE needs both sides to have the same
    // type. The comparison is then one of identity: the very same page must still be shown.
    QCOMPARE(f.s.shell()->page(), std::static_pointer_cast<PageModel>(f.m));

    File none;
    QVERIFY(none.open({}));
    const auto before = none.s.shell()->page();
    // Neither action may do anything for a user without the permissions. The actions check this
    // themselves, so the shell's page must be the same object afterwards.
    none.m->openAfterSale();
    none.m->followUp(false);
    QCOMPARE(none.s.shell()->page(), before);
}

// An id with reserved characters stays one path segment and one query value.
void TestCustomerFile::idIsEncoded()
{
    // File::open() is tied to the customer "c1", so the session and the model are set up by hand
    // for this id.
    Signed s;
    QVERIFY(s.start(user({"aftersale.request", "dashboard.view"})));
    // The route is given with the id in its plain form, because the fake server compares decoded
    // paths. That alone cannot tell a slash inside the id from one between segments, so the raw
    // targets are checked as well.
    s.server.on("GET", "api/customers/a/b?c&d=1", fake::Reply::json(sampleFile()));
    s.server.on("GET", "api/aftersale", fake::Reply::json(obj({{"items", J(J::Array{})}})));
    auto m = PageModel::make<CustomerFileModel>(s.shell(), QStringLiteral("a/b?c&d=1"), std::nullopt);
    QTRY_VERIFY(!m->isBusy());
    QVERIFY(m->file());                         // the whole id reached the server as one segment
    QList<QByteArray> targets;
    for (const fake::Request &r : s.server.log())
        targets << r.rawTarget;
    // In the id "a/b?c&d=1" the slash becomes %2F, the question mark %3F, the ampersand %26 and
    // the equals sign %3D. Left as they were, they would split the path, start a query or add a
    // second parameter to it. All targets seen are printed on failure.
    QVERIFY2(targets.contains("/api/customers/a%2Fb%3Fc%26d%3D1"), targets.join(' ').constData());
    QVERIFY2(targets.contains("/api/aftersale?customerId=a%2Fb%3Fc%26d%3D1"), targets.join(' ').constData());
}

// Provides main() with the application object and event loop that the waits above need. The class
// with Q_OBJECT is defined in a source file, so its generated moc code has to be included after
// it, or the program would not link.
QTEST_MAIN(TestCustomerFile)
#include "tst_customer_file.moc"
