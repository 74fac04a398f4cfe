// The screenshot tour's page flows against the sample server: the lines they print, what they
// change there, and how they tell a failed restore or decision. No window is shown, so their
// shots save nothing; the pages' models do all the work.

#include "TourEnv.h"

#include "EmployeePerformanceModel.h"
#include "MapPickerModel.h"
#include "PageModel.h"
#include "QuickSearch.h"
#include "SampleVideos.h"
#include "SampleWatch.h"
#include "ShellModel.h"
#include "ShopsSetupModel.h"

namespace {

using Env = TourEnv;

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

const QString sampleShop = QStringLiteral("5a0e0c1d-0000-4000-8000-000000000001");

J setupShop(Env &e, const QString &id)
{
    for (const J &row : e.get(QStringLiteral("api/setup/shops")).arr()) {
        if (row.id() == id)
            return row;
    }
    return J();
}

J with(const J &record, const QString &key, const J &value)
{
    J::Object o = record.rawObj();
    o.insert(key, value);
    return J(o);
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
        for (const char *name : {"WATCH_CASE", "COUNTS_PREFIX", "PERF_TOGGLE", "REQ_TEST", "DED_UPLOAD", "DED_MAPPING", "DED_CUSTOMER",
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

    // A user who manages settings gets the shop sale rules: the flow's wait ends on the rules
    // page with its shops, so the shot never waits out its 15 seconds on another page.
    void statementOneShot()
    {
        Env e;
        QVERIFY(e.start());
        QVERIFY(e.run(Snapshotter::statementFlow(e.shell(), e.out.path(), std::nullopt)));
        expectLines(e.lines, {"shop rules shown: true"});
        QCOMPARE(QString::fromLatin1(e.shell()->page()->metaObject()->className()), QStringLiteral("ShopSettingsModel"));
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

    // The busiest employee's case is already open: it is shown and left untouched.
    void watchCaseAlreadyOpen()
    {
        Env e;
        QVERIFY(e.start());
        Vars vars{{"WATCH_CASE", ""}};
        QVERIFY(e.run(Snapshotter::flowWatch(e.shell(), e.out.path())));
        QCOMPARE(e.lines, (QStringList{
                              QStringLiteral("watch: rows=7 views=412 error=-"),
                              QStringLiteral("employee: مريم سعدي items=4 case=wc000000-0000-4000-8000-000000000007 error=-"),
                          }));
        QCOMPARE(e.server.fake().count("POST", "api/watch/cases"), 0);
    }

    // With "WATCH_CASE" (empty counts as set) a case is opened, one look-up marked sound with
    // the flow's note, and the case closed.
    void watchCase()
    {
        Env e;
        SampleWatch::closeOpenCases(e.server);
        QVERIFY(e.start());
        Vars vars{{"WATCH_CASE", ""}};
        QVERIFY(e.run(Snapshotter::flowWatch(e.shell(), e.out.path())));
        expectLines(e.lines, {
                                 "watch: rows=7 views=412 error=-",
                                 "employee: مريم سعدي items=4 case=none error=-",
                                 "case opened: [0-9a-f-]{36} wanted=\\d+ error=-",
                                 "mark: verdict=sound error=-",
                                 "case closed: true error=-",
                             });
        QCOMPARE(e.server.fake().made("POST", "api/watch/cases"), 1);
        const QString caseId = e.lines.at(2).section(QLatin1Char(' '), 2, 2);
        const auto marks = e.server.fake().requests("POST", QStringLiteral("api/watch/cases/%1/marks").arg(caseId));
        QCOMPARE(marks.size(), 1);
        QCOMPARE(marks.first().json()["note"].str(), QStringLiteral("اختبار"));
        QCOMPARE(marks.first().json()["priceViewId"].integer(), 5901);
        const auto closes = e.server.fake().requests("POST", QStringLiteral("api/watch/cases/%1/close").arg(caseId));
        QCOMPARE(closes.size(), 1);
        QCOMPARE(closes.first().json()["outcome"].str(), QStringLiteral("sound"));
    }

    // A shop with a stored recorder password keeps it and its recorder settings: only the
    // location is saved and put back.
    void shopsKeepAStoredPassword()
    {
        Env e;
        QVERIFY(e.start());
        const J before = setupShop(e, sampleShop);
        QVERIFY(before["dvrHasPassword"].boolean());
        const QString password = SampleVideos::of(e.server)->passwords.value(sampleShop);
        QVERIFY(e.run(Snapshotter::flowShops(e.shell(), e.out.path())));
        QCOMPARE(e.lines, (QStringList{
                              QStringLiteral("location saved: wifi=TERAVO-TEST-WIFI radius=120 error=none"),
                              QStringLiteral("location restored: wifi='%1' radius=%2 error=-")
                                  .arg(before["wifiSsid"].str())
                                  .arg(before["radiusMeters"].integer()),
                              QStringLiteral("cameras: skipped, stored password kept"),
                          }));
        QCOMPARE(e.server.fake().count("PUT", QStringLiteral("api/setup/shops/%1/cameras").arg(sampleShop)), 0);
        QCOMPARE(SampleVideos::of(e.server)->passwords.value(sampleShop), password);
        const J after = setupShop(e, sampleShop);
        for (const char *key : {"wifiSsid", "radiusMeters", "dvrBrand", "dvrHost", "dvrPort", "cameras"})
            QCOMPARE(after[key].toJson(), before[key].toJson());
    }

    // Without a stored password the recorder settings are saved with a sample password, saved
    // again without one, and put back with the sample password deleted.
    void shopsWithoutAPassword()
    {
        Env e;
        SampleVideos::of(e.server)->passwords.remove(sampleShop);
        QVERIFY(e.start());
        const J before = setupShop(e, sampleShop);
        QVERIFY(!before["dvrHasPassword"].boolean());
        QVERIFY(e.run(Snapshotter::flowShops(e.shell(), e.out.path())));
        QCOMPARE(e.lines.mid(2), (QStringList{
                                     QStringLiteral("cameras saved: brand=hikvision cams=8 hasPassword=true error=none"),
                                     QStringLiteral("password kept after empty save: true"),
                                     QStringLiteral("cameras restored: brand='%1' cams=%2 hasPassword=false error=-")
                                         .arg(before["dvrBrand"].str())
                                         .arg(before["cameras"].arr().size()),
                                 }));
        const auto puts = e.server.fake().requests("PUT", QStringLiteral("api/setup/shops/%1/cameras").arg(sampleShop));
        QCOMPARE(puts.size(), 4);
        QCOMPARE(puts.at(0).json()["dvrPassword"].str(), QStringLiteral("tour-4321"));
        QVERIFY(!puts.at(1).json().has(QStringLiteral("dvrPassword")) || puts.at(1).json()["dvrPassword"].isNull());
        QCOMPARE(puts.at(3).json()["dvrPassword"].toJson(), QByteArray("\"\""));
        QVERIFY(!SampleVideos::of(e.server)->passwords.contains(sampleShop));
        const J after = setupShop(e, sampleShop);
        for (const char *key : {"dvrBrand", "dvrHost", "dvrPort", "dvrUser", "cameras", "mainCameraChannel"})
            QCOMPARE(after[key].toJson(), before[key].toJson());
    }

    // A restoring save the server refuses prints its error, and the values it left.
    void shopsRestoreRefused()
    {
        Env e;
        QVERIFY(e.start());
        const J before = setupShop(e, sampleShop);
        const QString path = QStringLiteral("api/setup/shops/%1/location").arg(sampleShop);
        const J sample = with(with(before, QStringLiteral("wifiSsid"), J("TERAVO-TEST-WIFI")), QStringLiteral("radiusMeters"), J(120));
        e.server.fake().on("PUT", path,
                           QList<fake::Reply>{fake::Reply::json(sample),
                                              SampleServer::error(403, QStringLiteral("تعذّر الحفظ الآن."), QStringLiteral("busy"))});
        QVERIFY(e.run(Snapshotter::flowShops(e.shell(), e.out.path())));
        QCOMPARE(e.lines.value(1), QStringLiteral("location restored: wifi='TERAVO-TEST-WIFI' radius=120 error=تعذّر الحفظ الآن."));
        QCOMPARE(e.server.fake().count("PUT", path), 2);
    }

    // The quick search is asked for the sample text, the picker opens over the shops page and
    // searches the sample district, and everything is closed again; nothing is written.
    void searchMap()
    {
        Env e;
        QVERIFY(e.start());
        Vars vars{{"TERAVO_GEOCODER_URL", (e.server.baseUrl() + QStringLiteral("nominatim/")).toUtf8()}};
        e.server.fake().clearLog();
        QVERIFY(e.run(Snapshotter::flowSearchMap(e.shell(), e.out.path())));
        QVERIFY(e.lines.isEmpty()); // no window: no "winid" line
        const auto searches = e.server.fake().requests("GET", "nominatim/search");
        QCOMPARE(searches.size(), 1);
        QCOMPARE(searches.first().query.queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded), QStringLiteral("حي بلوزداد"));
        const auto page = std::dynamic_pointer_cast<ShopsSetupModel>(e.shell()->page());
        QVERIFY(page);
        QVERIFY(!page->picker());
        QVERIFY(e.shell()->searchText().isEmpty());
        QVERIFY(!e.shell()->quick().isOpen());
        for (const fake::Request &r : e.server.fake().log())
            QVERIFY2(r.method == "GET", r.path.toUtf8().constData());
    }

    // The flow's picker: the sample place, the default centre in six decimals, 80 m; its save
    // changes nothing and its close holds the page weakly.
    void searchMapPicker()
    {
        Env e;
        QVERIFY(e.start());
        e.shell()->navigate(QStringLiteral("shops"));
        auto page = std::dynamic_pointer_cast<ShopsSetupModel>(e.shell()->page());
        QVERIFY(page);
        QTRY_VERIFY(!page->isBusy());
        MapPickerModel *picker = Snapshotter::tourPicker(page);
        page->setPicker(picker);
        QCOMPARE(page->picker(), picker);
        QCOMPARE(picker->title(), QStringLiteral("موقع محل باب الزوار"));
        QCOMPARE(picker->latText(), QString::number(MapPickerModel::defaultCenter().lat, 'f', 6));
        QCOMPARE(picker->lngText(), QString::number(MapPickerModel::defaultCenter().lon, 'f', 6));
        QCOMPARE(picker->radius(), 80.0);
        picker->confirm();
        QCOMPARE(page->picker(), picker);
        e.server.fake().clearLog();
        QTest::qWait(100);
        QCOMPARE(e.server.fake().log().size(), 0);
        picker->cancel();
        QVERIFY(!page->picker());

        // A picker whose page has gone closes nothing and keeps nothing alive.
        QPointer<MapPickerModel> orphan = Snapshotter::tourPicker(page);
        const std::weak_ptr<ShopsSetupModel> held = page;
        e.shell()->navigate(QStringLiteral("dash"));
        page.reset();
        QTRY_VERIFY(held.expired());
        orphan->cancel();
        delete orphan;
    }
};

QTEST_MAIN(TestTourPageFlows)
#include "tst_tour_page_flows.moc"
