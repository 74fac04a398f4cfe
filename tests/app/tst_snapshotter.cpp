// The screenshot tour's own rules: its command line, its choice of tour, its wait, its shots and
// the sample statement it writes.

#include "Await.h"
#include "JSON.h"
#include "Snapshotter.h"

#include <QtTest>

#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTemporaryDir>

using Snapshotter::Choice;
using Snapshotter::Only;
using Snapshotter::Start;
using Snapshotter::Tour;

Q_DECLARE_METATYPE(std::optional<Start>)
Q_DECLARE_METATYPE(Choice)

namespace {

QSet<QString> names(std::initializer_list<const char *> list)
{
    QSet<QString> out;
    for (const char *n : list)
        out.insert(QString::fromUtf8(n));
    return out;
}

QProcessEnvironment env(const QList<std::pair<QString, QString>> &vars)
{
    QProcessEnvironment e;
    for (const auto &[name, value] : vars)
        e.insert(name, value);
    return e;
}

// Collects what the tour prints for the length of one test.
struct Lines
{
    QStringList lines;
    Lines()
    {
        Snapshotter::printer = [this](const QString &line) { lines.append(line); };
    }
    ~Lines() { Snapshotter::printer = nullptr; }
};

} // namespace

class TestSnapshotter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { Snapshotter::timeScale = 1.0; }

    void arguments_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<std::optional<Start>>("expected");
        const QString u = QStringLiteral("admin");
        QTest::newRow("no switch") << QStringList{"teravo", "--only", "a"} << std::optional<Start>();
        QTest::newRow("switch last") << QStringList{"teravo", "--snapshots"} << std::optional<Start>();
        QTest::newRow("folder, defaults") << QStringList{"teravo", "--snapshots", "out"}
                                          << std::optional<Start>(Start{"out", u, std::nullopt});
        QTest::newRow("first switch wins") << QStringList{"teravo", "--snapshots", "a", "--snapshots", "b"}
                                           << std::optional<Start>(Start{"a", u, std::nullopt});
        QTest::newRow("user before") << QStringList{"teravo", "--user", "manager", "--snapshots", "o"}
                                     << std::optional<Start>(Start{"o", "manager", std::nullopt});
        QTest::newRow("user as folder") << QStringList{"teravo", "--snapshots", "--user", "seller"}
                                        << std::optional<Start>(Start{"--user", "seller", std::nullopt});
        QTest::newRow("user last") << QStringList{"teravo", "--snapshots", "o", "--user"}
                                   << std::optional<Start>(Start{"o", u, std::nullopt});
        QTest::newRow("only pieces") << QStringList{"teravo", "--snapshots", "o", "--only", "a,,b, c,"}
                                     << std::optional<Start>(Start{"o", u, names({"a", "b", " c"})});
        QTest::newRow("only empty") << QStringList{"teravo", "--snapshots", "o", "--only", ""}
                                    << std::optional<Start>(Start{"o", u, QSet<QString>()});
        QTest::newRow("only last") << QStringList{"teravo", "--snapshots", "o", "--only"}
                                   << std::optional<Start>(Start{"o", u, std::nullopt});
        QTest::newRow("case kept") << QStringList{"teravo", "--Snapshots", "o"} << std::optional<Start>();
    }
    void arguments()
    {
        QFETCH(QStringList, args);
        QFETCH(std::optional<Start>, expected);
        const auto got = Snapshotter::readArguments(args, QStringLiteral("admin"));
        QCOMPARE(got.has_value(), expected.has_value());
        if (expected) {
            QCOMPARE(got->out, expected->out);
            QCOMPARE(got->user, expected->user);
            QCOMPARE(got->only, expected->only);
        }
    }

    void defaultUserIsTheSampleAdmin() { QCOMPARE(Snapshotter::defaultUser(), QStringLiteral("admin")); }

    void choice_data()
    {
        QTest::addColumn<QProcessEnvironment>("environment");
        QTest::addColumn<Choice>("expected");
        const QString F = QStringLiteral("FLOW"), S = QStringLiteral("STATEMENT_FLOW"), D = QStringLiteral("DOCS_CUSTOMER");
        QTest::newRow("nothing") << env({}) << Choice{};
        QTest::newRow("known flow") << env({{F, "beta"}}) << Choice{Tour::Flow, "beta", {}};
        QTest::newRow("other case") << env({{F, "Beta"}}) << Choice{Tour::UnknownFlow, "Beta", {}};
        QTest::newRow("empty flow") << env({{F, ""}}) << Choice{Tour::UnknownFlow, "", {}};
        QTest::newRow("flow wins") << env({{F, "alpha"}, {S, "1"}, {D, "c1"}}) << Choice{Tour::Flow, "alpha", {}};
        QTest::newRow("statement, empty") << env({{S, ""}, {D, "c1"}}) << Choice{Tour::Statement, {}, {}};
        QTest::newRow("docs") << env({{D, "c1"}}) << Choice{Tour::Docs, {}, "c1"};
        QTest::newRow("docs empty") << env({{D, ""}}) << Choice{};
    }
    void choice()
    {
        QFETCH(QProcessEnvironment, environment);
        QFETCH(Choice, expected);
        const QList<Snapshotter::Flow> table{{QStringLiteral("alpha"), {}}, {QStringLiteral("beta"), {}}};
        const Choice got = Snapshotter::choose(environment, table);
        QCOMPARE(int(got.tour), int(expected.tour));
        QCOMPARE(got.flow, expected.flow);
        QCOMPARE(got.docsCustomer, expected.docsCustomer);
    }

    void programFlows()
    {
        QStringList registered;
        for (const auto &flow : Snapshotter::flows())
            registered.append(flow.name);
        QCOMPARE(registered, (QStringList{"notes12", "paging", "camtest", "videos", "counts", "performance", "deductions", "requests",
                                          "watch", "shops", "searchmap"}));
    }

    void numbers_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << 45000.0 << "45000.0";
        QTest::newRow("minus one") << -1.0 << "-1.0";
        QTest::newRow("zero") << 0.0 << "0.0";
        QTest::newRow("tenth") << 0.1 << "0.1";
        QTest::newRow("half") << 1234.5 << "1234.5";
        QTest::newRow("third") << 1.0 / 3 << "0.3333333333333333";
        QTest::newRow("huge") << 1e21 << "1e+21";
    }
    void numbers()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(Snapshotter::real(value), text);
    }

    void downPayment()
    {
        QCOMPARE(Snapshotter::downPaymentFor(2001), 400.0);
        QCOMPARE(Snapshotter::downPaymentFor(2250), 500.0);  // 450 to whole hundreds, half up
        QCOMPARE(Snapshotter::downPaymentFor(96400), 19300.0);
    }

    void firstPositive()
    {
        const auto parse = [](const char *text) { return J::parse(QByteArray(text))->arr(); };
        const QList<J> rows = parse(R"([5, {"x": 0}, {"x": -3}, {"x": "abc"}, {"y": 9}, {"id": "a", "x": "12.5"}, {"id": "b", "x": 1}])");
        QCOMPARE(Snapshotter::firstPositive(rows, "x")->id(), QStringLiteral("a"));
        QVERIFY(!Snapshotter::firstPositive(rows.mid(0, 5), "x"));
        const QList<J> flags = parse(R"([{"id": "f", "x": false}, {"id": "t", "x": true}])");
        QCOMPARE(Snapshotter::firstPositive(flags, "x")->id(), QStringLiteral("t"));
    }

    void pagingSupplier()
    {
        const QList<J> rows = J::parse(R"([{"id": "a", "purchasedYear": 10}, {"id": "b", "purchasedYear": "40"},
                                           {"id": "c"}, {"id": "d", "purchasedYear": 40}])")->arr();
        QCOMPARE(Snapshotter::pagingSupplier(rows, std::nullopt)->id(), QStringLiteral("b"));  // the first of equals
        QCOMPARE(Snapshotter::pagingSupplier(rows, QStringLiteral("c"))->id(), QStringLiteral("c"));
        QCOMPARE(Snapshotter::pagingSupplier(rows, QStringLiteral("zz"))->id(), QStringLiteral("b"));
        QVERIFY(!Snapshotter::pagingSupplier({}, std::nullopt));
    }

    // A condition that holds at once is tested once and followed by the settling pause alone.
    void waitHoldingAtOnce()
    {
        Snapshotter::timeScale = 0.2;
        int tests = 0;
        QElapsedTimer clock;
        clock.start();
        QVERIFY(fake::await(Snapshotter::wait(30, [&] { ++tests; return true; })).ok());
        QCOMPARE(tests, 1);
        // The settling pause was taken (140 ms at this scale): a coarse timer may fire early, so
        // half of it tells a pause from none.
        QVERIFY2(clock.elapsed() >= 70, qPrintable(QString::number(clock.elapsed())));
    }

    // A condition that comes true on a timer is seen at the next test and never tested again.
    void waitSeesTheChange()
    {
        Snapshotter::timeScale = 0.2;
        bool ready = false;
        int testsAfter = 0;
        QElapsedTimer clock;
        clock.start();
        qint64 cameTrue = -1;
        QTimer::singleShot(200, [&] {
            ready = true;
            cameTrue = clock.elapsed();
        });
        QVERIFY(fake::await(Snapshotter::wait(30, [&] {
            if (ready)
                ++testsAfter;
            return ready;
        })).ok());
        QCOMPARE(testsAfter, 1);
        QVERIFY(clock.elapsed() >= cameTrue + 70);
    }

    // A condition that never holds is tested until the time-out, then the settling pause runs.
    void waitRunsOut()
    {
        Snapshotter::timeScale = 0.2;
        int tests = 0;
        QElapsedTimer clock;
        clock.start();
        QVERIFY(fake::await(Snapshotter::wait(0.3, [&] { ++tests; return false; })).ok());
        QVERIFY(clock.elapsed() >= 300 + 70);
        QVERIFY(tests >= 2);
        // Every test but the last came before the deadline, 10 ms (50 × 0.2) apart at least.
        QVERIFY(tests <= 300 / 10 + 1);
    }

    void shots()
    {
        QQuickWindow window;
        window.resize(200, 120);
        window.setColor(Qt::white);
        auto *box = new QQuickItem(window.contentItem());
        Q_UNUSED(box);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        Snapshotter::addWindow(&window);
        QTemporaryDir dir;
        const QString out = dir.path();
        Lines printed;

        // Left out by the filter: no file, no line, and no pause (a pause would last 40 s here).
        Snapshotter::timeScale = 100;
        QElapsedTimer clock;
        clock.start();
        QVERIFY(fake::await(Snapshotter::shot("left", out, names({"other"})), 5000).ok());
        QVERIFY(clock.elapsed() < 5000);
        QVERIFY(!QFile::exists(dir.filePath("left.png")));
        QVERIFY(printed.lines.isEmpty());

        Snapshotter::timeScale = 0.05;
        QVERIFY(fake::await(Snapshotter::shot("taken", out, names({"taken"}))).ok());
        QVERIFY(fake::await(Snapshotter::shot("again", out, std::nullopt)).ok());
        QCOMPARE(printed.lines, (QStringList{"saved taken", "saved again"}));
        const QImage image(dir.filePath("taken.png"));
        QVERIFY(!image.isNull());
        QCOMPARE(image.size() / image.devicePixelRatio(), QSize(200, 120));

        // A folder that is not there: nothing is written and nothing printed.
        printed.lines.clear();
        QVERIFY(fake::await(Snapshotter::shot("lost", dir.filePath("missing/deeper"), std::nullopt)).ok());
        QVERIFY(printed.lines.isEmpty());

        // No sheet open: the sheet shot saves nothing.
        QVERIFY(fake::await(Snapshotter::shotSheet("sheet", out, std::nullopt)).ok());
        QVERIFY(printed.lines.isEmpty());
        QVERIFY(!QFile::exists(dir.filePath("sheet.png")));

        // A window that is hidden is no window to shoot.
        window.hide();
        QVERIFY(fake::await(Snapshotter::shot("hidden", out, std::nullopt)).ok());
        QVERIFY(printed.lines.isEmpty());
    }

    void saveRule()
    {
        QTemporaryDir dir;
        Lines printed;
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::red);
        QVERIFY(Snapshotter::save(image, "one", dir.path()));
        QVERIFY(!Snapshotter::save(QImage(), "none", dir.path()));
        QVERIFY(!Snapshotter::save(image, "nowhere", dir.filePath("no/such")));
        QCOMPARE(printed.lines, QStringList{"saved one"});
    }

    void samplePdf()
    {
        const QString info = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
        const QString text = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        QVERIFY2(!info.isEmpty() && !text.isEmpty(), "poppler-utils is missing (bash scripts/setup installs it)");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("كشف-حساب-CCP-3-أشهر.pdf"));
        Snapshotter::samplePdf(path);

        QProcess p;
        p.start(info, {path});
        QVERIFY(p.waitForFinished(30000));
        const QString meta = QString::fromUtf8(p.readAllStandardOutput());
        QVERIFY2(meta.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))), qPrintable(meta));
        QVERIFY2(meta.contains(QRegularExpression(QStringLiteral("Page size:\\s+595 x 842 pts"))), qPrintable(meta));

        // The line near the top left: read back from a box over the page's top quarter, left half.
        p.start(text, {"-layout", "-x", "0", "-y", "0", "-W", "595", "-H", "200", path, "-"});
        QVERIFY(p.waitForFinished(30000));
        // The font may join "fi" into one glyph; compatibility normalisation splits it again.
        QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()).trimmed().normalized(QString::NormalizationForm_KC),
                 QStringLiteral("Algérie Poste — Relevé CCP (exemple fictif)"));
    }
};

QTEST_MAIN(TestSnapshotter)
#include "tst_snapshotter.moc"
