// The screenshot tour's page flows against the sample server: the lines they print, what they
// change there, and how they tell a failed restore or decision. No window is shown, so their
// shots save nothing; the pages' models do all the work.

#include "../app/Harness.h"
#include "Await.h"
#include "EmployeePerformanceModel.h"
#include "PageModel.h"
#include "SampleServer.h"
#include "ShellModel.h"
#include "Snapshotter.h"

#include <QtTest>

#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

struct Env
{
    SampleServer server;
    Harness h;
    QTemporaryDir out;
    QStringList lines;

    bool start()
    {
        if (!server.loadError().isEmpty() || !server.listen())
            return false;
        h.start(server.baseUrl());
        if (!h.signIn(QStringLiteral("admin"), QStringLiteral("admin123")))
            return false;
        Snapshotter::printer = [this](const QString &line) { lines.append(line); };
        return QTest::qWaitFor([&] { return h.shell()->page() && !h.shell()->page()->isBusy(); }, 5000);
    }
    ~Env() { Snapshotter::printer = nullptr; }

    std::shared_ptr<ShellModel> shell() const { return h.app->shell(); }
    J get(const QString &path) { return fake::await(h.app->api->get(path), 5000).value.value_or(J()); }
    bool run(QCoro::Task<> flow) { return fake::await(std::move(flow), 240000).ok(); }
};

// Lines matched in order against patterns; every line must be matched by the next pattern.
void expectLines(const QStringList &lines, const QStringList &patterns)
{
    QVERIFY2(lines.size() == patterns.size(), qPrintable(lines.join(QLatin1Char('\n'))));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QRegularExpression re(QLatin1Char('^') + patterns.at(i) + QLatin1Char('$'));
        QVERIFY2(re.match(lines.at(i)).hasMatch(), qPrintable(lines.at(i) + QStringLiteral("  !~  ") + patterns.at(i)));
    }
}

// Sets tour variables for one test and takes them away again.
struct Vars
{
    QList<QByteArray> names;
    Vars(std::initializer_list<std::pair<const char *, QByteArray>> vars)
    {
        for (const auto &[name, value] : vars) {
            qputenv(name, value);
            names.append(name);
        }
    }
    ~Vars()
    {
        for (const QByteArray &name : names)
            qunsetenv(name.constData());
    }
};

const QString priceEmployee = QStringLiteral("e5000000-0000-4000-8000-000000000002");

J employeeRecord(Env &e, const QString &id)
{
    for (const J &row : e.get(QStringLiteral("api/employees")).arr()) {
        if (row.id() == id)
            return row;
    }
    return J();
}

J withPrices(const J &record, bool on)
{
    J::Object o = record.rawObj();
    o.insert(QStringLiteral("canViewPrices"), J(on));
    return J(o);
}

} // namespace

class TestTourPageFlows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        for (const char *name : {"COUNTS_PREFIX", "PERF_TOGGLE", "REQ_TEST", "DED_UPLOAD", "DED_MAPPING", "DED_CUSTOMER",
                                 "RECORDER_TEST_SHOP", "RECORDER_TEST_CLIP", "RECORDER_TEST_FILE", "VIDEO_CUSTOMER"})
            qunsetenv(name);
        // Pauses and debounces shrink together, so the pages still settle within a pause.
        Snapshotter::timeScale = 0.25;
        PageModel::debounceScale = 0.25;
    }

    // The tour's waits on a page that was just asked to write hold only because the page is
    // busy from the call on, before any reply.
    void busyFromTheCall()
    {
        Env e;
        QVERIFY(e.start());
        auto page = PageModel::make<EmployeePerformanceModel>(e.shell().get(), priceEmployee, QStringLiteral("week"), J::Array());
        QTRY_VERIFY(!page->isBusy() && page->employee());
        page->setApp(std::nullopt, !page->canViewPrices());
        QVERIFY(page->isBusy());
        QTRY_VERIFY(!page->isBusy());
    }

    void counts()
    {
        Env e;
        QVERIFY(e.start());
        QVERIFY(e.run(Snapshotter::flowCounts(e.shell(), e.out.path())));
        expectLines(e.lines, {
                                 "tasks: \\d+, review: \\d+, schedule on: (true|false), error: -",
                                 "order sheet: \\d+ branches, \\d+ categories, \\d+ employees, summary .+",
                                 "review \\S+: lines \\d+ match \\d+ short \\d+ over \\d+ disagree \\d+ notCounted \\d+ canApprove "
                                 "(true|false) recount \\d+",
                                 "desk \\S+: \\d+ lines",
                             });
    }

    // With "PERF_TOGGLE" (empty counts as set) the permission is flipped and put back.
    void performance()
    {
        Env e;
        QVERIFY(e.start());
        const bool before = employeeRecord(e, priceEmployee)["canViewPrices"].boolean();
        Vars vars{{"PERF_TOGGLE", ""}};
        QVERIFY(e.run(Snapshotter::flowPerformance(e.shell(), e.out.path())));
        expectLines(e.lines, {
                                 "team: rows=\\d+ attention=\\d+ error=-",
                                 "employee: .+ activity=\\d+ settings=true error=-",
                                 "security events: \\d+",
                                 QStringLiteral("toggle prices → %1 toast=.+ error=-").arg(Snapshotter::yes(!before)),
                                 QStringLiteral("restored prices → %1 error=-").arg(Snapshotter::yes(before)),
                             });
        QCOMPARE(employeeRecord(e, priceEmployee)["canViewPrices"].boolean(), before);
    }

    // A refused restore is sent once more, and both outcomes are printed.
    void performanceRestoreRetried()
    {
        Env e;
        QVERIFY(e.start());
        const J record = employeeRecord(e, priceEmployee);
        const bool before = record["canViewPrices"].boolean();
        const QString path = QStringLiteral("api/employees/") + priceEmployee + QStringLiteral("/app-settings");
        e.server.fake().on("PUT", path,
                           QList<fake::Reply>{fake::Reply::json(withPrices(record, !before)),
                                              SampleServer::error(403, QStringLiteral("تعذّر الحفظ الآن."), QStringLiteral("busy")),
                                              fake::Reply::json(withPrices(record, before))});
        Vars vars{{"PERF_TOGGLE", "1"}};
        QVERIFY(e.run(Snapshotter::flowPerformance(e.shell(), e.out.path())));
        QCOMPARE(e.lines.mid(3), (QStringList{
                                     QStringLiteral("toggle prices → %1 toast=").arg(Snapshotter::yes(!before)) + e.lines.value(3).section(QStringLiteral(" toast="), 1),
                                     QStringLiteral("restored prices → %1 error=تعذّر الحفظ الآن.").arg(Snapshotter::yes(!before)),
                                     QStringLiteral("restored again prices → %1 error=-").arg(Snapshotter::yes(before)),
                                 }));
        QCOMPARE(e.server.fake().count("PUT", path), 3);
    }

    void deductions()
    {
        Env e;
        QVERIFY(e.start());
        Vars vars{{"DED_UPLOAD", QByteArray(TERAVO_SOURCE_DIR "/tests/tour/samples/post-result.txt")},
                  {"DED_MAPPING", QByteArray(TERAVO_SOURCE_DIR "/tests/tour/samples/deductions-sheet.csv")},
                  {"DED_CUSTOMER", "c1a7e0d2-1b3c-4d5e-8f90-0a1b2c3d0100"}};
        QVERIFY(e.run(Snapshotter::flowDeductions(e.shell(), e.out.path())));
        expectLines(e.lines, {
                                 "months \\d+ month \\d{4}-\\d{2} status \\S+ tab \\S+ lines \\d+ error -",
                                 "action \\S+: \\d+ rows; csv head: \\d+ chars",
                                 "upload: month \\d{4}-\\d{2} status \\S+ files \\[.*\\] toast .+ error -",
                                 "mapping fallback: importing true file deductions-sheet.csv headers 6 error - -",
                                 "late [\\d,]+ reasons \\[(\"[^\"]+=\\d+\"(, )?)+\\]",
                                 "postal .+: \\d+ customers",
                             });
    }

    // With "REQ_TEST" the two test requests are decided: the first approved, the second rejected
    // with the flow's reason.
    void requests()
    {
        Env e;
        QVERIFY(e.start());
        Vars vars{{"REQ_TEST", ""}};
        QVERIFY(e.run(Snapshotter::flowRequests(e.shell(), e.out.path())));
        expectLines(e.lines, {
                                 "desk: mine=\\d+ pending=\\d+ items=\\d+",
                                 "exit filter: \\d+ items, all type exit: true",
                                 "approved test 1: .+",
                                 "rejected test 2: .+",
                                 "advances: \\d+ advances, \\d+ custody",
                             });
        QVERIFY(e.lines.at(2) != QStringLiteral("approved test 1: -"));
        QCOMPARE(e.server.fake().made("POST", "api/approvals/request/7e000000-0000-4000-8000-000000000020/approve"), 1);
        QCOMPARE(e.server.fake().made("POST", "api/approvals/request/7e000000-0000-4000-8000-000000000021/reject"), 1);
        const auto sent = e.server.fake().requests("POST", "api/approvals/request/7e000000-0000-4000-8000-000000000021/reject");
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().json()["note"].str(), QStringLiteral("اختبار الرفض من الماك"));
    }

    // A rejection the server refuses prints its error, not the approval's confirmation left on
    // the page.
    void requestsRejectionFails()
    {
        Env e;
        QVERIFY(e.start());
        e.server.fake().on("POST", "api/approvals/request/7e000000-0000-4000-8000-000000000021/reject",
                           SampleServer::error(403, QStringLiteral("ليس هذا الطلب بانتظار قرارك."), QStringLiteral("forbidden")));
        Vars vars{{"REQ_TEST", ""}};
        QVERIFY(e.run(Snapshotter::flowRequests(e.shell(), e.out.path())));
        QVERIFY2(e.lines.contains(QStringLiteral("rejected test 2: ليس هذا الطلب بانتظار قرارك.")), qPrintable(e.lines.join('\n')));
    }

    // Ids from the environment go into the upload's path as one segment; the error line names
    // the status, code and message.
    void videosUploadPath()
    {
        Env e;
        QVERIFY(e.start());
        QTemporaryFile clip;
        QVERIFY(clip.open());
        clip.write("not really an mp4");
        clip.flush();
        Vars vars{{"RECORDER_TEST_CLIP", "../customers/x?y"},
                  {"RECORDER_TEST_FILE", clip.fileName().toUtf8()},
                  {"VIDEO_CUSTOMER", "c1a7e0d2-1b3c-4d5e-8f90-0a1b2c3d4e01"}};
        QVERIFY(e.run(Snapshotter::flowVideos(e.shell(), e.out.path())));
        const auto puts = e.server.fake().requests("PUT", "api/videos/../customers/x?y/file");
        QCOMPARE(puts.size(), 1);
        QCOMPARE(puts.first().rawTarget, QByteArray("/api/videos/..%2Fcustomers%2Fx%3Fy/file"));
        QCOMPARE(puts.first().header("Content-Type"), QByteArray("video/mp4"));
        QVERIFY2(e.lines.value(0).startsWith(QStringLiteral("upload failed: APIError(status: 404, code: \"not_found\", message: ")),
                 qPrintable(e.lines.value(0)));
        QVERIFY(!e.lines.value(0).contains(QStringLiteral("Bearer")));
        QVERIFY(e.lines.value(1).startsWith(QStringLiteral("videos: ")));
        QCOMPARE(e.lines.mid(e.lines.size() - 4, 3), Snapshotter::recorderAddressLines(std::nullopt).mid(0, 3));
    }

    // A test clip's file is uploaded and the clip then listed as ready.
    void videosUpload()
    {
        Env e;
        QVERIFY(e.start());
        QTemporaryFile clip;
        QVERIFY(clip.open());
        clip.write(QByteArray(2048, 'x'));
        clip.flush();
        Vars vars{{"RECORDER_TEST_CLIP", "7e570000-0000-4000-8000-000000000001"},
                  {"RECORDER_TEST_FILE", clip.fileName().toUtf8()},
                  {"VIDEO_CUSTOMER", "c1a7e0d2-1b3c-4d5e-8f90-0a1b2c3d4e01"}};
        QVERIFY(e.run(Snapshotter::flowVideos(e.shell(), e.out.path())));
        QCOMPARE(e.lines.value(0), QStringLiteral("upload: Ready 2048 bytes"));
        QVERIFY2(e.lines.value(1).startsWith(QStringLiteral("videos: ")), qPrintable(e.lines.join('\n')));
    }
};

QTEST_MAIN(TestTourPageFlows)
#include "tst_tour_page_flows.moc"
