// Page paint: the program signed in to the sample server in its own window, timed from a
// page's reply (the last network event before the page shows its data) to the first frame
// that shows it, with the frames drawn in the second after it.
// Walks the sale page, the customer list, a sample customer's file, back to the list, and a
// file of 40 invoices of 60 instalments each that the benchmark adds to a copy of the sample
// data. Prints the figures; it never fails on a number.

#include "AppModel.h"
#include "LoginModel.h"
#include "PageModel.h"
#include "SampleServer.h"
#include "Settings.h"
#include "ShellModel.h"
#include "TeravoApp.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <string>
#include <cstdio>
#include <mutex>
#include <vector>

Q_IMPORT_QML_PLUGIN(Teravo_UIPlugin)
Q_IMPORT_QML_PLUGIN(Teravo_ViewsPlugin)
Q_IMPORT_QML_PLUGIN(Teravo_PagesPlugin)

namespace {

const QString largeId = QStringLiteral("b0000000-0000-4000-8000-00000000004b");
const QString sampleFileId = QStringLiteral("c1a7e0d2-1b3c-4d5e-8f90-0a1b2c3d4e02");

QJsonDocument readJson(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QJsonDocument::fromJson(f.readAll());
}

void writeJson(const QString &path, const QJsonDocument &doc)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(doc.toJson(QJsonDocument::Compact));
}

// The sample data with one more customer, whose file holds 40 invoices of 60 instalments.
bool writeData(const QString &dir)
{
    const QDir from(SampleServer::defaultDataDir());
    for (const QString &name : from.entryList({QStringLiteral("*.json")}, QDir::Files)) {
        if (!QFile::copy(from.filePath(name), QDir(dir).filePath(name)))
            return false;
    }
    QJsonArray customers = readJson(from.filePath(QStringLiteral("customers.json"))).array();
    QJsonObject customer = customers.first().toObject();
    customer[QStringLiteral("id")] = largeId;
    customer[QStringLiteral("fullName")] = QStringLiteral("ملف كبير للقياس");
    customer[QStringLiteral("accountNo")] = QStringLiteral("A-9999");
    customers.append(customer);
    writeJson(QDir(dir).filePath(QStringLiteral("customers.json")), QJsonDocument(customers));

    QJsonObject extras = readJson(from.filePath(QStringLiteral("customer_files.json"))).object();
    QJsonObject files = extras[QStringLiteral("files")].toObject();
    QJsonObject file = files[sampleFileId].toObject();
    const QJsonObject invoiceModel = file[QStringLiteral("invoices")].toArray().first().toObject();
    const QJsonObject stepModel = invoiceModel[QStringLiteral("installments")].toArray().first().toObject();
    QJsonArray invoices, payments, history;
    for (int i = 0; i < 40; ++i) {
        QJsonObject inv = invoiceModel;
        inv[QStringLiteral("id")] = QStringLiteral("inv-big-%1").arg(i);
        inv[QStringLiteral("no")] = QStringLiteral("F-2026-%1").arg(1000 + i);
        inv[QStringLiteral("months")] = 60;
        inv[QStringLiteral("installmentCount")] = 60;
        inv[QStringLiteral("paidCount")] = 30;
        inv[QStringLiteral("total")] = 60 * 1000;
        inv[QStringLiteral("paid")] = 30 * 1000;
        QJsonArray steps;
        for (int s = 0; s < 60; ++s) {
            QJsonObject step = stepModel;
            const bool paid = s < 30;
            step[QStringLiteral("seq")] = s + 1;
            step[QStringLiteral("dueDate")] = QDate(2024, 1, 10).addMonths(s).toString(Qt::ISODate);
            step[QStringLiteral("amount")] = 1000;
            step[QStringLiteral("paid")] = paid ? 1000 : 0;
            step[QStringLiteral("remaining")] = paid ? 0 : 1000;
            step[QStringLiteral("status")] = paid ? QStringLiteral("Paid") : QStringLiteral("Pending");
            if (!paid) {
                step.remove(QStringLiteral("lastPaymentDate"));
                step.remove(QStringLiteral("lastPaymentSource"));
            }
            steps.append(step);
        }
        inv[QStringLiteral("installments")] = steps;
        invoices.append(inv);
    }
    const QJsonObject paymentModel = file[QStringLiteral("recentPayments")].toArray().first().toObject();
    const QJsonObject historyModel = file[QStringLiteral("statusHistory")].toArray().first().toObject();
    for (int i = 0; i < 60; ++i) {
        payments.append(paymentModel);
        history.append(historyModel);
    }
    file[QStringLiteral("invoices")] = invoices;
    file[QStringLiteral("recentPayments")] = payments;
    file[QStringLiteral("statusHistory")] = history;
    files[largeId] = file;
    extras[QStringLiteral("files")] = files;
    writeJson(QDir(dir).filePath(QStringLiteral("customer_files.json")), QJsonDocument(extras));
    return true;
}

double residentMiB()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
    }
    return 0;
}

// Frame times from the render thread, and the first frame drawn while `showing` held.
struct Frames
{
    QElapsedTimer clock;
    std::mutex lock;
    std::vector<qint64> swaps; // nanoseconds on `clock`
    std::atomic<bool> showing = false;
    std::atomic<bool> armed = false;
    std::atomic<qint64> first = -1;

    void attach(QQuickWindow *w)
    {
        clock.start();
        QObject::connect(w, &QQuickWindow::afterSynchronizing, w, [this] {
            if (showing && first < 0)
                armed = true;
        }, Qt::DirectConnection);
        QObject::connect(w, &QQuickWindow::frameSwapped, w, [this] {
            const qint64 now = clock.nsecsElapsed();
            {
                std::lock_guard g(lock);
                swaps.push_back(now);
            }
            if (armed.exchange(false) && first < 0)
                first = now;
        }, Qt::DirectConnection);
    }
    int between(qint64 from, qint64 to)
    {
        std::lock_guard g(lock);
        int n = 0;
        for (qint64 t : swaps)
            n += t > from && t <= to;
        return n;
    }
};

QQuickItem *findItem(QQuickItem *from, const QString &name)
{
    if (!from)
        return nullptr;
    if (from->objectName() == name)
        return from;
    for (QQuickItem *child : from->childItems()) {
        if (QQuickItem *found = findItem(child, name))
            return found;
    }
    return nullptr;
}

// The page area's view of `page`, drawn at some opacity, in one of the page area's two loaders.
bool viewShows(const QList<QQuickItem *> &loaders, QObject *page)
{
    for (QQuickItem *loader : loaders) {
        auto *view = loader ? loader->property("item").value<QQuickItem *>() : nullptr;
        if (view && view->property("page").value<QObject *>() == page && loader->opacity() > 0 && view->isVisible())
            return true;
    }
    return false;
}

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// When the network last handed something to a reply on the main thread.
struct Replies : QObject
{
    QElapsedTimer &clock;
    std::atomic<qint64> last = -1;
    explicit Replies(QElapsedTimer &c) : clock(c) { qApp->installEventFilter(this); }
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::MetaCall && o->inherits("QNetworkReply"))
            last = clock.nsecsElapsed();
        return false;
    }
};

struct Bench
{
    TeravoApp &program;
    Frames &frames;
    Replies &replies;
    // Per page, in the order first walked: the times and the frames after the fade.
    std::vector<std::string> order;
    std::map<std::string, std::vector<double>> times, late;

    ShellModel *shell() const { return program.app()->shell().get(); }

    // Runs `act`, which shows another page, and prints the figures of that page.
    void step(const char *label, const std::function<void()> &act)
    {
        QObject *before = shell()->pageObject();
        frames.first = -1;
        frames.armed = false;
        frames.showing = false;
        const qint64 acted = frames.clock.nsecsElapsed();
        qint64 reply = -1;
        act();
        QTest::qWaitFor([&] { return shell()->pageObject() && shell()->pageObject() != before; }, 5000);
        auto *page = qobject_cast<PageModel *>(shell()->pageObject());
        if (!page) {
            std::printf("%-12s no page\n", label);
            return;
        }
        // The reply: the last event the network gave a reply object before the frame that
        // shows the page with its data (the page no longer busy); the program's own work on
        // it, decoding included, counts in the time.
        auto *window = program.window();
        const QList<QQuickItem *> loaders{findItem(window->contentItem(), QStringLiteral("pageViewA")),
                                          findItem(window->contentItem(), QStringLiteral("pageViewB"))};
        const auto check = QObject::connect(window, &QQuickWindow::afterAnimating, window, [&] {
            if (frames.showing)
                return;
            frames.showing = !page->isBusy() && viewShows(loaders, page);
            if (frames.showing)
                reply = std::max(acted, replies.last.load());
        });
        QTest::qWaitFor([&] { return frames.first >= 0; }, 10000);
        QObject::disconnect(check);
        const qint64 first = frames.first;
        if (first < 0) {
            std::printf("%-12s no frame showed the page\n", label);
            return;
        }
        QTest::qWait(1100);
        const qint64 ms = 1000000;
        std::printf("%-12s reply to first frame %6.1f ms   frames in the second after %3d   after 0.2 s %3d   rss %5.0f MiB\n",
                    label, double(first - reply) / ms, frames.between(first, first + 1000 * ms),
                    frames.between(first + 200 * ms, first + 1000 * ms), residentMiB());
        std::fflush(stdout);
        if (!times.count(label))
            order.push_back(label);
        times[label].push_back(double(first - reply) / ms);
        late[label].push_back(frames.between(first + 200 * ms, first + 1000 * ms));
    }

    void summary() const
    {
        for (const std::string &label : order) {
            std::printf("pages: %-12s median reply to first frame %6.1f ms, frames after 0.2 s %.0f (over %zu)\n",
                        label.c_str(), median(times.at(label)), median(late.at(label)), times.at(label).size());
        }
    }
};

} // namespace

int main(int argc, char *argv[])
{
    TeravoApp::configure();
    QGuiApplication application(argc, argv);
    QTemporaryDir data, home;
    if (!writeData(data.path())) {
        std::fprintf(stderr, "bench_pages: cannot write the sample data\n");
        return 1;
    }
    SampleServer server(data.path());
    if (!server.loadError().isEmpty() || !server.listen()) {
        std::fprintf(stderr, "bench_pages: sample server: %s\n", qPrintable(server.loadError()));
        return 1;
    }
    const QStringList args{QStringLiteral("teravo")};
    const QString settings = home.filePath(QStringLiteral("settings.json"));
    AppSettings{server.baseUrl(), {}, {}}.save(args, settings);
    AppModel::Options o;
    o.arguments = args;
    o.settingsPath = settings;
    o.openUrl = [](const QUrl &) { return true; };

    Frames frames;
    TeravoApp program(o);
    if (!program.open())
        return 1;
    frames.attach(program.window());
    QTest::qWaitForWindowExposed(program.window());
    LoginModel *login = program.app()->login().get();
    QTest::qWaitFor([&] { return login->connected(); }, 5000);
    login->setUsername(QStringLiteral("admin"));
    login->setPassword(QStringLiteral("admin123"));
    login->login();
    if (!QTest::qWaitFor([&] { return program.app()->shell() != nullptr; }, 10000)) {
        std::fprintf(stderr, "bench_pages: sign-in failed\n");
        return 1;
    }
    QTest::qWait(1500);

    Replies replies(frames.clock);
    Bench b{program, frames, replies, {}, {}, {}};
    const int rounds = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 3;
    for (int round = 0; round < rounds; ++round) {
        std::printf("page round %d\n", round + 1);
        b.step("sale", [&] { b.shell()->navigate(QStringLiteral("sale")); });
        b.step("list", [&] { b.shell()->navigate(QStringLiteral("cust")); });
        b.step("file", [&] { QMetaObject::invokeMethod(b.shell()->pageObject(), "open", Q_ARG(QString, sampleFileId)); });
        b.step("list (back)", [&] { b.shell()->back(); });
        b.step("large file", [&] { QMetaObject::invokeMethod(b.shell()->pageObject(), "open", Q_ARG(QString, largeId)); });
        b.step("list", [&] { b.shell()->navigate(QStringLiteral("cust")); });
    }
    b.summary();
    std::printf("pages: rss %.0f MiB at the end\n", residentMiB());
    return 0;
}
