// The screenshot tour's scripted flows against the sample server: the check lines the paging,
// purchase and review-notes flows print, and what they leave behind. No window is shown, so
// their shots save nothing; the pages' models do all the work.

#include "TourEnv.h"

#include "PageModel.h"

namespace {

struct Env : TourEnv
{
    int drafts() { return int(get(QStringLiteral("api/orders?status=Draft")).arr().size()); }
};

} // namespace

class TestTourFlows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        qunsetenv("PAGING_SUPPLIER");
        qunsetenv("TERAVO_ITEM_QUERY");
        // Pauses and debounces shrink together, so the pages still settle within a pause.
        Snapshotter::timeScale = 0.25;
        PageModel::debounceScale = 0.25;
    }

    // The driver signs in through the sign-in page, reveals every page and reports a flow it
    // does not know; without "--quit" the program stays open.
    void driver()
    {
        SampleServer server;
        QVERIFY(server.loadError().isEmpty() && server.listen());
        Harness h;
        QTemporaryDir out;
        // The screenshot mode reads no settings file: the server comes from the environment.
        qputenv("TERAVO_SERVER", server.baseUrl().toUtf8());
        h.start(server.baseUrl(), {QStringLiteral("--snapshots"), out.path()});
        qunsetenv("TERAVO_SERVER");
        QStringList lines;
        Snapshotter::printer = [&lines](const QString &line) { lines.append(line); };
        qputenv("FLOW", "Paging");
        qputenv("TERAVO_PASSWORD", "admin123");
        const auto ran = fake::await(Snapshotter::run(QPointer<AppModel>(h.app.get()), out.path(), "admin", std::nullopt), 60000);
        qunsetenv("FLOW");
        qunsetenv("TERAVO_PASSWORD");
        Snapshotter::printer = nullptr;
        QVERIFY(ran.ok());
        QVERIFY2(lines == (QStringList{"unknown flow Paging", "flow done"}), qPrintable(lines.join(" / ")));
        QVERIFY(h.shell());
        QVERIFY(h.app->api->revealAll);
    }

    void paging()
    {
        Env e;
        QVERIFY(e.start());
        QVERIFY(fake::await(Snapshotter::flowPaging(e.shell(), e.out.path()), 120000).ok());
        // The biggest supplier of the year has an 80-move statement (35 purchases), 20 a page.
        QCOMPARE(e.lines, (QStringList{
                              "flow suppliers: 45, rows on page: 20",
                              "flow supplier: moves total 80, on page 20",
                              "flow supplier invoices: 35",
                              "flow back on suppliers page 3",
                              "flow stock: 45 items, page 1, rows 20",
                              "flow stock search: 4 items, page 1",
                              "flow stock low: 27 items, page 1",
                          }));
        QVERIFY(e.out.isValid() && QDir(e.out.path()).isEmpty());
    }

    // A supplier named by the environment is used; an empty item query is set as any tour
    // variable is, so the search step searches for nothing and the list stays on its page.
    void pagingSettings()
    {
        Env e;
        QVERIFY(e.start());
        qputenv("PAGING_SUPPLIER", "5b000000-0000-4000-8000-000000000001");
        qputenv("TERAVO_ITEM_QUERY", "");
        QVERIFY(fake::await(Snapshotter::flowPaging(e.shell(), e.out.path()), 120000).ok());
        qunsetenv("PAGING_SUPPLIER");
        qunsetenv("TERAVO_ITEM_QUERY");
        QCOMPARE(e.lines.value(1), QStringLiteral("flow supplier: moves total 25, on page 20"));
        QCOMPARE(e.lines.value(5), QStringLiteral("flow stock search: 45 items, page 2"));
    }

    // At full length: the editor's autosave (1.5 s after the last edit) must come within the
    // tour's own pauses, as it does in a run.
    void purchases()
    {
        const double scale = std::exchange(Snapshotter::timeScale, 1.0);
        Env e;
        QVERIFY(e.start());
        QVERIFY(fake::await(Snapshotter::purchaseShots(e.shell(), e.out.path(), std::nullopt), 180000).ok());
        Snapshotter::timeScale = scale;
        expectLines(e.lines, {"draft cancelled", "return draft RET-\\d{4}-\\d{4} cancelled"});
        // Both drafts reached the server (the lines say they were cancelled there).
        QVERIFY(e.server.fake().made("POST", "api/purchases") >= 1);
        QVERIFY(e.server.fake().made("POST", "api/purchase-returns") >= 1);
    }

    // Only the one form shot asked for: the lists and the return are not visited, and the
    // invoice's draft is still cancelled.
    void purchasesFiltered()
    {
        const double scale = std::exchange(Snapshotter::timeScale, 1.0);
        Env e;
        QVERIFY(e.start());
        QVERIFY(fake::await(Snapshotter::purchaseShots(e.shell(), e.out.path(), QSet<QString>{"e2b-item-search"}), 180000).ok());
        Snapshotter::timeScale = scale;
        QCOMPARE(e.lines, QStringList{"draft cancelled"});
        QCOMPARE(e.server.fake().made("POST", "api/purchase-returns"), 0);
    }

    void notes12()
    {
        Env e;
        QVERIFY(e.start());
        const int before = e.drafts();
        QVERIFY(fake::await(Snapshotter::flowNotes12(e.shell(), e.out.path()), 240000).ok());
        expectLines(e.lines, {
                                 "late: count 35, awaiting 7 .+, title: .+",
                                 "awaiting customer: true, recent-sale customer: true",
                                 "sale: preview total 184000.0 discount 0.0 monthly \\d+\\.0 lastSale true draft S-\\d+ checklist "
                                 "\\[\"نوع البيع والمدة=true\", \"العميل والأصناف=true\", \"كيف جاء العميل=true\", "
                                 "\"كشف الحساب البريدي=false\"\\]",
                                 "search 'تلفاز': \\d+ results, stock shown true",
                                 "cash: total 162000.0 error -",
                                 "strip: \\d+ open sale\\(s\\)",
                                 "reopened from strip: referral Intermediary relation زميل في العمل down 36800",
                                 "draft order: plan Ccp label .* discount 0.0 referral Intermediary recent .*",
                                 "cleanup: deleted draft [0-9a-f-]{36}",
                                 QStringLiteral("drafts left: %1").arg(before),
                             });
        // The draft the sale page saved is gone again.
        QCOMPARE(e.drafts(), before);
    }
};

QTEST_MAIN(TestTourFlows)
#include "tst_tour_flows.moc"
