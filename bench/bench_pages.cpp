// Page paint: the program signed in to the sample server in its own window, timed from a
// page's reply (the last network event before the page shows its data) to the first frame
// that shows it, with the frames drawn in the second after it.
// Walks the sale page, the customer list, a sample customer's file, back to the list, and a
// file of 40 invoices of 60 instalments each that the benchmark adds to a copy of the sample
// data, with the CPU each page spends once it has settled. Then the approvals page over
// 10,000 waiting orders (paint and a page scrolled) and the purchase editor with the cursor in
// a line (CPU while idle, and a key typed), each against the same done by a bare Qt Quick list
// or field in the same run. Prints the figures and the aims; it never fails on a number.

#include "AppModel.h"
#include "JSON.h"
#include "JournalModel.h"
#include "Kit.h"
#include "LoginModel.h"
#include "PageModel.h"
#include "SampleServer.h"
#include "Settings.h"
#include "ShellModel.h"
#include "TeravoApp.h"

#include <QCursor>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlListReference>
#include <QQuickItem>
#include <QQuickView>
#include <QQuickWindow>
#include <QPointer>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <string>
#include <cstdio>
#include <mutex>
#include <unordered_set>
#include <vector>

#include <malloc.h>
#include <sys/resource.h>

Q_IMPORT_QML_PLUGIN(Teravo_UIPlugin)
Q_IMPORT_QML_PLUGIN(Teravo_ViewsPlugin)
Q_IMPORT_QML_PLUGIN(Teravo_PagesPlugin)

// QtCore's hook table, kept for debuggers with a fixed layout: the functions in slots 3 and 4
// are called with every QObject made and destroyed.
extern Q_DECL_IMPORT quintptr qtHookData[];

namespace {

// A wait that ran out is said, so that a figure measured after it is read with that in mind.
bool waited(bool ok, const char *what)
{
    if (!ok)
        std::printf("bench: waited in vain for %s\n", what);
    return ok;
}


const QString largeId = QStringLiteral("b0000000-0000-4000-8000-00000000004b");
const QString sampleFileId = QStringLiteral("c1a7e0d2-1b3c-4d5e-8f90-0a1b2c3d4e02");
const int manyOrders = 10000;
const int manyAgreements = 10000;
const int journalEntries = 1000;
const QSize windowSize(1180, 760);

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

    // The approvals page's big list: many waiting orders made from the sample's first one.
    QJsonObject orders = readJson(from.filePath(QStringLiteral("orders.json"))).object();
    QJsonArray orderRows = orders[QStringLiteral("orders")].toArray();
    const QJsonObject orderModel = orderRows.first().toObject();
    for (int i = 0; i < manyOrders; ++i) {
        QJsonObject o = orderModel;
        o[QStringLiteral("id")] = QStringLiteral("o-big-%1").arg(i);
        o[QStringLiteral("no")] = QStringLiteral("S-%1").arg(20000 + i);
        o[QStringLiteral("customerName")] = QStringLiteral("عميل رقم %1").arg(i);
        o[QStringLiteral("total")] = 100000 + i;
        orderRows.append(o);
    }
    orders[QStringLiteral("orders")] = orderRows;
    writeJson(QDir(dir).filePath(QStringLiteral("orders.json")), QJsonDocument(orders));

    // The agreements page's list, unpaged: the sample's agreements made many, each its own.
    QJsonObject agreements = readJson(from.filePath(QStringLiteral("agreements.json"))).object();
    const QJsonArray agreementModels = agreements[QStringLiteral("agreements")].toArray();
    QJsonArray agreementRows;
    for (int i = 0; i < manyAgreements; ++i) {
        QJsonObject a = agreementModels.at(i % agreementModels.size()).toObject();
        a[QStringLiteral("id")] = QStringLiteral("a0000000-0000-4000-8000-%1").arg(i, 12, 10, QLatin1Char('0'));
        a[QStringLiteral("name")] = a[QStringLiteral("name")].toString() + QStringLiteral(" %1").arg(i + 1);
        a[QStringLiteral("activeCustomers")] = i % 97;
        a[QStringLiteral("dueThisMonth")] = 1000.0 * (i % 500);
        agreementRows.append(a);
    }
    agreements[QStringLiteral("agreements")] = agreementRows;
    writeJson(QDir(dir).filePath(QStringLiteral("agreements.json")), QJsonDocument(agreements));
    return true;
}

// The agreements as the server sends them, for the bare list.
QByteArray agreementList(const QString &dir)
{
    const QJsonArray rows = readJson(QDir(dir).filePath(QStringLiteral("agreements.json"))).object()[QStringLiteral("agreements")].toArray();
    return QJsonDocument(rows).toJson(QJsonDocument::Compact);
}

// A journal whose server sends every entry of the month whatever page is asked: a page keeps
// the page it asked for.
void journalOfManyEntries(SampleServer &server)
{
    J::Array entries;
    for (int i = 0; i < journalEntries; ++i) {
        const double amount = 1000 + 10 * (i % 300);
        J::Array lines{J(J::Object{{QStringLiteral("accountCode"), J(QStringLiteral("530"))},
                                   {QStringLiteral("accountName"), J(QStringLiteral("الصندوق"))},
                                   {QStringLiteral("debit"), J(amount)},
                                   {QStringLiteral("credit"), J(0.0)}}),
                       J(J::Object{{QStringLiteral("accountCode"), J(QStringLiteral("411"))},
                                   {QStringLiteral("accountName"), J(QStringLiteral("العملاء"))},
                                   {QStringLiteral("debit"), J(0.0)},
                                   {QStringLiteral("credit"), J(amount)}})};
        entries.append(J(J::Object{{QStringLiteral("no"), J(QStringLiteral("JV-%1").arg(10000 + i))},
                                   {QStringLiteral("description"), J(QStringLiteral("قبض قسط رقم %1").arg(i + 1))},
                                   {QStringLiteral("date"), J(QDate::currentDate().toString(Qt::ISODate))},
                                   {QStringLiteral("source"), J(QStringLiteral("voucher"))},
                                   {QStringLiteral("sourceLabel"), J(QStringLiteral("سند"))},
                                   {QStringLiteral("createdBy"), J(QStringLiteral("المحاسب"))},
                                   {QStringLiteral("status"), J(QStringLiteral("Posted"))},
                                   {QStringLiteral("total"), J(amount)},
                                   {QStringLiteral("lines"), J(lines)}}));
    }
    const QString month = QDate::currentDate().toString(QStringLiteral("yyyy-MM"));
    const J reply(J::Object{
        {QStringLiteral("entries"), J(entries)},
        {QStringLiteral("total"), J(qint64(journalEntries))},
        {QStringLiteral("periods"), J(J::Array{J(J::Object{{QStringLiteral("month"), J(month)},
                                                           {QStringLiteral("locked"), J(false)},
                                                           {QStringLiteral("entries"), J(qint64(journalEntries))}})})},
        {QStringLiteral("trial"), J(J::Array{})},
        {QStringLiteral("accounts"), J(J::Array{J(J::Object{{QStringLiteral("code"), J(QStringLiteral("530"))},
                                                            {QStringLiteral("name"), J(QStringLiteral("الصندوق"))}})})}});
    server.route("GET", QStringLiteral("api/finance/journal"), [&server, reply](const fake::Request &r, const SampleServer::Params &) {
        const auto caller = server.requireUser(r);
        if (!caller.ok())
            return *caller.refusal;
        return fake::Reply::json(reply);
    });
}

// The waiting orders as the server sends them, for the bare list.
QByteArray pendingOrders(const QString &dir)
{
    QJsonArray rows;
    for (const QJsonValue &o : readJson(QDir(dir).filePath(QStringLiteral("orders.json"))).object()[QStringLiteral("orders")].toArray()) {
        if (o.toObject()[QStringLiteral("status")].toString() == QLatin1String("Pending"))
            rows.append(o);
    }
    return QJsonDocument(rows).toJson(QJsonDocument::Compact);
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

// CPU time of the whole program (every thread), in milliseconds.
double cpuMs()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

// CPU spent over `ms` of waiting, as a share of one core, and the frames drawn meanwhile.
struct Idle
{
    double percent;
    int frames;
};

Idle idleFor(QQuickWindow *w, int ms)
{
    std::atomic<int> frames = 0;
    const auto c = QObject::connect(w, &QQuickWindow::frameSwapped, w, [&] { ++frames; }, Qt::DirectConnection);
    QElapsedTimer wall;
    wall.start();
    const double cpu = cpuMs();
    // A plain event loop: QTest::qWait would wake every few milliseconds and count itself.
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
    const Idle idle{100.0 * (cpuMs() - cpu) / double(wall.elapsed()), frames.load()};
    QObject::disconnect(c);
    return idle;
}

// Milliseconds from `act` to the swap of the first frame synchronised after it.
double toFrame(QQuickWindow *w, const std::function<void()> &act)
{
    std::atomic<bool> waiting = false, armed = false;
    std::atomic<qint64> done = -1;
    QElapsedTimer t;
    const auto a = QObject::connect(w, &QQuickWindow::afterSynchronizing, w, [&] {
        if (waiting)
            armed = true;
    }, Qt::DirectConnection);
    const auto b = QObject::connect(w, &QQuickWindow::frameSwapped, w, [&] {
        if (armed.exchange(false) && done < 0)
            done = t.nsecsElapsed();
    }, Qt::DirectConnection);
    t.start();
    act();
    waiting = true;
    w->update();
    waited(QTest::qWaitFor([&] { return done >= 0; }, 10000), "the frame");
    QObject::disconnect(a);
    QObject::disconnect(b);
    return done < 0 ? -1 : double(done) / 1e6;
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
    std::map<std::string, std::vector<double>> times, late, idle, idleFrames;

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
        waited(QTest::qWaitFor([&] { return shell()->pageObject() && shell()->pageObject() != before; }, 5000), "the next page");
        auto *page = qobject_cast<PageModel *>(shell()->pageObject());
        if (!page) {
            std::printf("%-16s no page\n", label);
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
        waited(QTest::qWaitFor([&] { return frames.first >= 0; }, 10000), "the first frame");
        QObject::disconnect(check);
        const qint64 first = frames.first;
        if (first < 0) {
            std::printf("%-16s no frame showed the page\n", label);
            return;
        }
        QTest::qWait(1100);
        const Idle settled = idleFor(window, 1000);
        const qint64 ms = 1000000;
        std::printf("%-16s reply to first frame %6.1f ms   frames in the second after %3d   after 0.2 s %3d   "
                    "then idle cpu %4.1f %% (%d frames)   rss %5.0f MiB\n",
                    label, double(first - reply) / ms, frames.between(first, first + 1000 * ms),
                    frames.between(first + 200 * ms, first + 1000 * ms), settled.percent, settled.frames, residentMiB());
        std::fflush(stdout);
        if (!times.count(label))
            order.push_back(label);
        std::fflush(stdout);
        times[label].push_back(double(first - reply) / ms);
        late[label].push_back(frames.between(first + 200 * ms, first + 1000 * ms));
        idle[label].push_back(settled.percent);
        idleFrames[label].push_back(settled.frames);
    }

    void summary() const
    {
        for (const std::string &label : order) {
            std::printf("pages: %-16s median reply to first frame %6.1f ms, frames after 0.2 s %.0f, idle cpu %.1f %% (over %zu)\n",
                        label.c_str(), median(times.at(label)), median(late.at(label)), median(idle.at(label)),
                        times.at(label).size());
        }
    }
};

// The yardstick: a plain ListView of the same orders (a few texts per row, at about a card's
// height) and a plain text field, in a window of the program's size.
const char *bareQml = R"(
import QtQuick
Rectangle {
    color: "white"
    ListView {
        objectName: "bareList"
        anchors { fill: parent; margins: 24 }
        clip: true
        spacing: 10
        delegate: Rectangle {
            required property var modelData
            width: ListView.view.width
            height: 110
            radius: 14
            border.color: "#e2e8f0"
            Column {
                anchors { fill: parent; margins: 14 }
                spacing: 4
                Text { text: modelData.customerName + " · " + modelData.customerEmployer; font.bold: true; font.pixelSize: 14 }
                Text { text: modelData.no + " · " + modelData.shopName + " · " + modelData.createdBy; font.pixelSize: 12 }
                Text { text: modelData.planLabel + " · " + modelData.months; font.pixelSize: 12 }
                Text { text: String(modelData.total); font.pixelSize: 18; font.bold: true }
            }
        }
    }
    ListView {
        objectName: "bareAgreements"
        visible: false
        anchors { fill: parent; margins: 24 }
        clip: true
        delegate: Rectangle {
            required property var modelData
            width: ListView.view.width
            height: 70
            border.color: "#e2e8f0"
            Row {
                anchors { fill: parent; margins: 12 }
                spacing: 12
                Column {
                    width: 200
                    spacing: 2
                    Text { width: parent.width; text: modelData.name; font.bold: true; font.pixelSize: 14; elide: Text.ElideRight }
                    Text { width: parent.width; text: modelData.payer; font.pixelSize: 12; elide: Text.ElideRight }
                }
                Text { width: 130; text: modelData.shopNames.join(" · "); font.pixelSize: 12; elide: Text.ElideRight }
                Text { width: 100; text: String(modelData.activeCustomers); font.pixelSize: 14 }
                Text { width: 140; text: String(modelData.dueThisMonth); font.pixelSize: 13; font.bold: true }
                Text { width: 120; text: modelData.lastChequeDate || "—"; font.pixelSize: 13 }
                Text { width: 90; text: modelData.isActive ? "on" : "off"; font.pixelSize: 12 }
            }
        }
    }
    TextInput {
        objectName: "bareField"
        visible: false
        x: 24; y: 24; width: 300; height: 34
        font.pixelSize: 14
    }
}
)";

template<typename T>
T *waitFor(const std::function<T *()> &find, int ms = 10000)
{
    T *found = nullptr;
    static_cast<void>(QTest::qWaitFor([&] { return (found = find()) != nullptr; }, ms));
    return found;
}

// Scrolls `list` down by its height `pages` times; the milliseconds each page took to show.
std::vector<double> scrollPages(QQuickWindow *w, QQuickItem *list, int pages)
{
    std::vector<double> out;
    for (int i = 0; i < pages; ++i) {
        out.push_back(toFrame(w, [&] { list->setProperty("contentY", list->property("contentY").toReal() + list->height()); }));
        QTest::qWait(50);
    }
    return out;
}

// CPU time of the calling thread, in milliseconds.
double threadCpuMs()
{
    rusage u{};
    getrusage(RUSAGE_THREAD, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

// One notch of a mouse wheel over the middle of `item`, down the page, as the window gets it.
void wheelNotch(QQuickWindow *w, QQuickItem *item, ulong time)
{
    const QPointF at = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QWheelEvent wheel(at, w->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    wheel.setTimestamp(time);
    QCoreApplication::sendEvent(w, &wheel);
}

// A burst of wheel notches over a scrolling view, one a frame, and the scrolling it sets off
// until the view rests: the milliseconds from each notch to its frame, the CPU the whole burst
// took, and how far the view went.
struct Burst
{
    std::vector<double> notchToFrame;
    double cpu = 0;
    double mainCpu = 0;   // of it, the main thread's: making and laying out the rows
    double wall = 0;
    double moved = 0;
};

Burst wheelBurst(QQuickWindow *w, QQuickItem *view, int notches)
{
    // The events' own clock, a notch every 40 ms whatever the frames take: the same burst
    // flicks every view alike.
    static ulong events = 0;
    events += 1000;
    Burst out;
    const qreal from = view->property("contentY").toReal();
    const double cpu = cpuMs();
    const double mainCpu = threadCpuMs();
    QElapsedTimer wall;
    wall.start();
    for (int i = 0; i < notches; ++i)
        out.notchToFrame.push_back(toFrame(w, [&] { wheelNotch(w, view, events += 40); }));
    waited(QTest::qWaitFor([&] { return !view->property("moving").toBool(); }, 10000), "the list to stop");
    // The frame that shows where it came to rest.
    toFrame(w, [] {});
    out.cpu = cpuMs() - cpu;
    out.mainCpu = threadCpuMs() - mainCpu;
    out.wall = double(wall.elapsed());
    out.moved = view->property("contentY").toReal() - from;
    return out;
}

// The view of a page that scrolls its rows: the largest Flickable in sight that has more to
// show than its height.
QQuickItem *scroller(QQuickItem *from)
{
    QQuickItem *best = nullptr;
    qreal bestArea = 0;
    const std::function<void(QQuickItem *)> walk = [&](QQuickItem *i) {
        if (!i->isVisible() || i->opacity() == 0)
            return;
        if (i->inherits("QQuickFlickable") && i->property("interactive").toBool()
            && i->property("contentHeight").toReal() > i->height() + 1) {
            const qreal area = i->width() * i->height();
            if (area > bestArea) {
                best = i;
                bestArea = area;
            }
        }
        for (QQuickItem *child : i->childItems())
            walk(child);
    };
    if (from)
        walk(from);
    return best;
}

// A scroll has not rested until its scroll bars have: a bar shows while its view moves and
// fades out after it stops (the style's transition from its active state: a pause, then the
// handle's opacity). Waits until no scroll bar in `page` is active or fading, and returns the
// milliseconds that took; -1 when one had not faded in 10 s.
double scrollBarsFaded(QQuickItem *page)
{
    QList<QQuickItem *> bars;
    const std::function<void(QQuickItem *)> walk = [&](QQuickItem *i) {
        if (i->inherits("QQuickScrollBar"))
            bars << i;
        for (QQuickItem *child : i->childItems())
            walk(child);
    };
    if (page)
        walk(page);
    const auto fading = [](QQuickItem *bar) {
        if (bar->property("active").toBool())
            return true;
        auto *handle = bar->property("contentItem").value<QQuickItem *>();
        if (!handle)
            return false;
        QQmlListReference transitions(handle, "transitions");
        for (qsizetype t = 0; t < transitions.count(); ++t) {
            if (QObject *transition = transitions.at(t); transition && transition->property("running").toBool())
                return true;
        }
        return false;
    };
    QElapsedTimer t;
    t.start();
    const bool faded = QTest::qWaitFor([&] { return std::none_of(bars.begin(), bars.end(), fading); }, 10000);
    return faded ? double(t.elapsed()) : -1;
}

// Malloc's bytes in use and the resident size, in kB.
struct Memory
{
    double heap;
    double resident;
};

Memory memoryNow()
{
    const struct mallinfo2 m = mallinfo2();
    return {double(m.uordblks + m.hblkhd) / 1024, residentMiB() * 1024};
}


// A key's figures: milliseconds to its frame, the main thread's CPU for it, and the frames it
// set off within 300 ms (the cursor's next blink comes later).
struct Keys
{
    std::vector<double> toFrame, guiCpu, frames;
};

// Types `keys` digits into the focused field.
Keys typeKeys(QQuickWindow *w, int keys)
{
    Keys out;
    std::atomic<int> frames = 0;
    const auto c = QObject::connect(w, &QQuickWindow::frameSwapped, w, [&] { ++frames; }, Qt::DirectConnection);
    for (int i = 0; i < keys; ++i) {
        frames = 0;
        const double cpu = threadCpuMs();
        out.toFrame.push_back(toFrame(w, [&] { QTest::keyClick(w, Qt::Key(Qt::Key_1 + i % 9)); }));
        out.guiCpu.push_back(threadCpuMs() - cpu);
        QEventLoop loop;
        QTimer::singleShot(300, Qt::PreciseTimer, &loop, &QEventLoop::quit);
        loop.exec();
        out.frames.push_back(frames);
    }
    QObject::disconnect(c);
    return out;
}

// An aim over measures that were not taken (their part skipped, or nothing measured) is
// neither met nor missed.
void printNotMeasured(const std::string &what)
{
    std::printf("aim: %-46s not measured\n", what.c_str());
}

void printAim(const char *what, const std::vector<double> &figures, const std::vector<double> &bares, double ratio)
{
    if (figures.empty() || bares.empty()) {
        printNotMeasured(what);
        return;
    }
    const double figure = median(figures), bare = median(bares);
    std::printf("aim: %-46s %8.1f against %8.1f bare = %5.2f x (aim %.0f x): %s\n", what, figure, bare, figure / bare,
                ratio, figure <= bare * ratio ? "met" : "NOT MET");
}

// A view that went less than a line under the wheel had nothing to scroll: what it draws after
// is no page at rest after a scroll.
constexpr double leastScroll = 20;

// The QObjects made since counting began that are still alive, counted through QtCore's hook
// table: what a visit leaves behind shows here whatever the allocator does with its memory.
std::mutex liveLock;
std::unordered_set<QObject *> *live = nullptr;
void objectMade(QObject *o)
{
    std::lock_guard g(liveLock);
    live->insert(o);
}
void objectGone(QObject *o)
{
    std::lock_guard g(liveLock);
    live->erase(o);
}
void countObjects()
{
    live = new std::unordered_set<QObject *>;
    qtHookData[3] = reinterpret_cast<quintptr>(&objectMade);
    qtHookData[4] = reinterpret_cast<quintptr>(&objectGone);
}
qsizetype liveObjects()
{
    std::lock_guard g(liveLock);
    return qsizetype(live->size());
}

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
    journalOfManyEntries(server);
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
    waited(QTest::qWaitForWindowExposed(program.window()), "the window");
    // The program and the bare list in windows of one size, the program's smallest width: a
    // frame's cost follows the window's pixels, and at its larger default (1440 x 900) the
    // program would pay for 45 % more pixels a frame than the bare list.
    program.window()->resize(windowSize);
    waited(QTest::qWaitFor([&] { return program.window()->size() == windowSize; }, 5000), "the window size");
    LoginModel *login = program.app()->login().get();
    waited(QTest::qWaitFor([&] { return login->connected(); }, 5000), "the sample server");
    login->setUsername(QStringLiteral("admin"));
    login->setPassword(QStringLiteral("admin123"));
    login->login();
    if (!QTest::qWaitFor([&] { return program.app()->shell() != nullptr; }, 10000)) {
        std::fprintf(stderr, "bench_pages: sign-in failed\n");
        return 1;
    }
    QTest::qWait(1500);

    Replies replies(frames.clock);
    Bench b{program, frames, replies, {}, {}, {}, {}, {}};
    const int rounds = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 3;
    // TERAVO_BENCH_ONLY=memory runs the memory rounds alone (under a heap profiler, say);
    // =pages, =lists or =scroll that part and the memory rounds (as short as
    // TERAVO_BENCH_MEMORY_ROUNDS=2 makes them).
    const auto runs = [only = qEnvironmentVariable("TERAVO_BENCH_ONLY")](const char *part) {
        return only.isEmpty() || only == QLatin1String(part);
    };
    for (int round = 0; round < rounds && runs("pages"); ++round) {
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

    // The bare list and field, in a window of their own.
    QQuickView bare;
    bare.setResizeMode(QQuickView::SizeRootObjectToView);
    QQmlComponent bareComponent(bare.engine());
    bareComponent.setData(bareQml, QUrl(QStringLiteral("bare.qml")));
    QObject *bareRoot = bareComponent.create();
    if (!bareRoot) {
        std::fprintf(stderr, "bench_pages: %s\n", qPrintable(bareComponent.errorString()));
        return 1;
    }
    bare.setContent(QUrl(), &bareComponent, bareRoot);
    bare.resize(windowSize);
    auto *bareList = bare.rootObject()->findChild<QQuickItem *>(QStringLiteral("bareList"));
    auto *bareField = bare.rootObject()->findChild<QQuickItem *>(QStringLiteral("bareField"));
    auto *bareAgreements = bare.rootObject()->findChild<QQuickItem *>(QStringLiteral("bareAgreements"));
    const QByteArray orderBytes = pendingOrders(data.path());
    const QByteArray agreementBytes = agreementList(data.path());

    std::vector<double> paint, barePaint, scroll, bareScroll, idleCpu, bareIdleCpu, keys, bareKeys, restCpu, restFrames, keysCpu, bareKeysCpu;
    std::vector<double> agrPaint, agrBarePaint, agrNotch, agrBareNotch, agrBurst, agrBareBurst;
    const int notches = 6;
    QQuickWindow *window = program.window();
    for (int round = 0; round < rounds && runs("lists"); ++round) {
        std::printf("list round %d\n", round + 1);
        std::fflush(stdout);
        // The approvals page over every waiting order.
        window->requestActivate();
        b.step("approvals 10k", [&] { b.shell()->navigate(QStringLiteral("orders")); });
        const size_t shown = b.times["approvals 10k"].size();
        if (shown > size_t(round))
            paint.push_back(b.times["approvals 10k"].back());
        QTest::qWait(300);
        auto *orders = findItem(window->contentItem(), QStringLiteral("ordersList"));
        if (orders) {
            const auto pages = scrollPages(window, orders, 8);
            scroll.insert(scroll.end(), pages.begin(), pages.end());
            std::printf("approvals 10k    a page scrolled %6.1f ms (median of %zu; rows %d)\n", median(pages), pages.size(),
                        orders->property("count").toInt());
        }

        // The agreements page over all its agreements, scrolled with the wheel. Reached from a
        // light page once the approvals page has gone, as the bare list drops its orders before
        // its agreements are timed: otherwise the approvals page's 10,000 orders and rows, freed
        // as its fade ends, were freed in the agreements page's time whenever its reply came first.
        {
            const QPointer<QObject> approvals = b.shell()->pageObject();
            b.shell()->navigate(QStringLiteral("sale"));
            if (!QTest::qWaitFor([&] { return approvals.isNull(); }, 3000))
                std::printf("approvals 10k    the page stayed after the next one showed\n");
            QTest::qWait(500);
        }
        b.step("agreements 10k", [&] { b.shell()->navigate(QStringLiteral("agr")); });
        if (b.times.count("agreements 10k") && b.times["agreements 10k"].size() > size_t(round))
            agrPaint.push_back(b.times["agreements 10k"].back());
        QTest::qWait(300);
        if (auto *agr = findItem(window->contentItem(), QStringLiteral("agrScroll"))) {
            const Burst burst = wheelBurst(window, agr, notches);
            agrNotch.insert(agrNotch.end(), burst.notchToFrame.begin(), burst.notchToFrame.end());
            agrBurst.push_back(burst.cpu);
            std::printf("agreements 10k   a wheel burst of %d notches: %5.1f ms a notch to its frame (median), cpu %6.1f ms "
                        "(main thread %6.1f), %5.0f ms to rest, %5.0f px\n", notches, median(burst.notchToFrame), burst.cpu,
                        burst.mainCpu, burst.wall, burst.moved);
        }

        // The purchase editor with the cursor in a line's cost.
        b.step("purchases", [&] { b.shell()->navigate(QStringLiteral("purch")); });
        b.step("purchase editor", [&] { QMetaObject::invokeMethod(b.shell()->pageObject(), "newInvoice"); });
        QObject *editor = b.shell()->pageObject();
        editor->setProperty("itemQuery", QStringLiteral("TV"));
        waited(QTest::qWaitFor([&] { return !editor->property("itemRows").toList().isEmpty(); }, 5000), "the item results");
        QMetaObject::invokeMethod(editor, "addHitAt", Q_ARG(int, 0));
        auto *cost = waitFor<QQuickItem>([&] { return findItem(window->contentItem(), QStringLiteral("costInput")); });
        if (cost) {
            waited(QTest::qWaitForWindowActive(window), "the window");
            // Into the field as a seller goes: a click.
            QTest::mouseClick(window, Qt::LeftButton, {}, cost->mapToScene(QPointF(cost->width() / 2, cost->height() / 2)).toPoint());
            waited(QTest::qWaitFor([&] { return cost->hasActiveFocus(); }, 5000), "the field focus");
            QTest::qWait(600);
            const Idle still = idleFor(window, 3000);
            idleCpu.push_back(still.percent);
            const Keys typedKeys = typeKeys(window, 16);
            const auto &typed = typedKeys.toFrame;
            keys.insert(keys.end(), typed.begin(), typed.end());
            keysCpu.insert(keysCpu.end(), typedKeys.guiCpu.begin(), typedKeys.guiCpu.end());
            std::printf("purchase editor  a key: main thread cpu %5.1f ms, frames %.0f (medians)\n", median(typedKeys.guiCpu),
                        median(typedKeys.frames));
            // Left alone past the time a cursor blinks after the last key.
            QTest::qWait(Kit::cursorRestAfterMs + 500);
            const Idle later = idleFor(window, 3000);
            restCpu.push_back(later.percent);
            restFrames.push_back(later.frames);
            std::printf("purchase editor  cursor in a line: idle cpu %4.1f %% (%d frames in 3 s); a key typed %5.1f ms (median of %zu); "
                        "%.0f s after the last key: idle cpu %4.1f %% (%d frames in 3 s)\n",
                        still.percent, still.frames, median(typed), typed.size(), (Kit::cursorRestAfterMs + 500) / 1000.0,
                        later.percent, later.frames);
            // Leave nothing for the next round: the draft goes with its tab.
            QObject *draft = editor->property("current").value<QObject *>();
            QMetaObject::invokeMethod(editor, "closeTabOf", Q_ARG(QObject *, draft));
            QTest::qWait(100);
            if (editor->property("closing").value<QObject *>())
                QMetaObject::invokeMethod(editor, "dropClosing");
        } else {
            std::printf("purchase editor  no line to type in\n");
        }
        b.shell()->navigate(QStringLiteral("sale"));
        QTest::qWait(500);

        // The same on the bare list and field.
        bare.show();
        bare.requestActivate();
        waited(QTest::qWaitForWindowActive(&bare), "the bare window");
        bareField->setVisible(false);
        bareList->setVisible(true);
        QTest::qWait(300);
        barePaint.push_back(toFrame(&bare, [&] {
            bareList->setProperty("model", QJsonDocument::fromJson(orderBytes).array().toVariantList());
        }));
        QTest::qWait(300);
        const auto barePages = scrollPages(&bare, bareList, 8);
        bareScroll.insert(bareScroll.end(), barePages.begin(), barePages.end());
        std::printf("bare list        reply to first frame %6.1f ms; a page scrolled %6.1f ms (rows %d)\n", barePaint.back(),
                    median(barePages), bareList->property("count").toInt());
        bareList->setProperty("model", QVariant());
        bareList->setVisible(false);
        bareAgreements->setVisible(true);
        QTest::qWait(300);
        agrBarePaint.push_back(toFrame(&bare, [&] {
            bareAgreements->setProperty("model", QJsonDocument::fromJson(agreementBytes).array().toVariantList());
        }));
        QTest::qWait(300);
        {
            const Burst burst = wheelBurst(&bare, bareAgreements, notches);
            agrBareNotch.insert(agrBareNotch.end(), burst.notchToFrame.begin(), burst.notchToFrame.end());
            agrBareBurst.push_back(burst.cpu);
            std::printf("bare agreements  reply to first frame %6.1f ms; a wheel burst: %5.1f ms a notch to its frame, cpu %6.1f ms "
                        "(main thread %6.1f), %5.0f ms to rest, %5.0f px (rows %d)\n", agrBarePaint.back(), median(burst.notchToFrame),
                        burst.cpu, burst.mainCpu, burst.wall, burst.moved, bareAgreements->property("count").toInt());
        }
        bareAgreements->setProperty("model", QVariant());
        bareAgreements->setVisible(false);
        bareField->setVisible(true);
        QTest::mouseClick(&bare, Qt::LeftButton, {}, bareField->mapToScene(QPointF(10, bareField->height() / 2)).toPoint());
        waited(QTest::qWaitFor([&] { return bareField->hasActiveFocus(); }, 5000), "the bare field focus");
        QTest::qWait(600);
        const Idle bareStill = idleFor(&bare, 3000);
        bareIdleCpu.push_back(bareStill.percent);
        const Keys bareTypedKeys = typeKeys(&bare, 16);
        const auto &bareTyped = bareTypedKeys.toFrame;
        bareKeys.insert(bareKeys.end(), bareTyped.begin(), bareTyped.end());
        bareKeysCpu.insert(bareKeysCpu.end(), bareTypedKeys.guiCpu.begin(), bareTypedKeys.guiCpu.end());
        std::printf("bare field       a key: main thread cpu %5.1f ms, frames %.0f (medians)\n", median(bareTypedKeys.guiCpu),
                    median(bareTypedKeys.frames));
        std::printf("bare field       cursor in it: idle cpu %4.1f %% (%d frames in 3 s); a key typed %5.1f ms\n",
                    bareStill.percent, bareStill.frames, median(bareTyped));
        bareField->setProperty("text", QString());
        bare.hide();
        std::fflush(stdout);
    }
    b.summary();

    // The journal over a server that sends every entry of the month: the rows it keeps.
    b.step("journal 1000", [&] { b.shell()->navigate(QStringLiteral("jrnl")); });
    int journalRows = -1;
    if (auto *entries = findItem(window->contentItem(), QStringLiteral("entryList")))
        journalRows = entries->property("count").toInt();
    std::printf("journal          a reply of %d entries: rows kept %d, footer «%s»\n", journalEntries, journalRows,
                qPrintable(b.shell()->pageObject()->property("pageText").toString()));

    QStringList menu;
    for (const NavGroup &g : b.shell()->groups()) {
        for (const NavItem &i : g.items)
            menu << i.key;
    }
    const QList<QQuickItem *> loaders{findItem(window->contentItem(), QStringLiteral("pageViewA")),
                                      findItem(window->contentItem(), QStringLiteral("pageViewB"))};
    // The view of the page the shell holds, once it has loaded and faded in alone.
    // With `faded`, once the page before has faded out; else as soon as it shows its data.
    const auto shownView = [&](bool faded) -> QQuickItem * {
        QQuickItem *found = nullptr;
        waited(QTest::qWaitFor([&] {
            auto *page = qobject_cast<PageModel *>(b.shell()->pageObject());
            if (!page || page->isBusy())
                return false;
            found = nullptr;
            for (QQuickItem *loader : loaders) {
                auto *view = loader->property("item").value<QQuickItem *>();
                if (view && view->property("page").value<QObject *>() == page && (loader->opacity() == 1 || !faded))
                    found = view;
                else if (view && faded)
                    return false;   // the page before is still fading out
            }
            return found != nullptr;
        }, 10000), "the page's view");
        return found;
    };

    // Every menu page scrolled with the wheel, then left alone: a page at rest draws nothing.
    std::map<std::string, std::vector<double>> restAfterScroll;
    std::vector<std::string> scrolled;
    if (runs("scroll")) {
        // The wheel events come without a pointer; the display's own pointer sits over the
        // window and would hover whatever a scroll brings under it, opening its tip: a reaction
        // to the pointer, not a page drawing on its own. It waits outside the window.
        QCursor::setPos(window->screen(), window->screen()->geometry().bottomRight());
        if (!QTest::qWaitFor([&] { return !window->geometry().contains(QCursor::pos(window->screen())); }, 5000))
            std::printf("scroll: the pointer stays over the window; a tip may open under it after a scroll\n");
        for (const QString &key : std::as_const(menu)) {
            b.shell()->navigate(key);
            QQuickItem *pageView = shownView(true);
            QTest::qWait(300);
            QQuickItem *view = scroller(pageView);
            if (!view) {
                std::printf("scroll %-10s nothing to scroll\n", qPrintable(key));
                continue;
            }
            const Burst burst = wheelBurst(window, view, 3);
            const qint64 rested = frames.clock.nsecsElapsed();
            // The scroll's own end, not a fixed grace: its scroll bars have faded out (the fade
            // follows a pause that a busy machine stretches well past its nominal 450 ms), and
            // the frame that shows it has been drawn.
            const double faded = scrollBarsFaded(pageView);
            toFrame(window, [] {});
            const qint64 counted = frames.clock.nsecsElapsed();
            const Idle rest = idleFor(window, 3000);
            // When the frames at rest came, for whoever looks for what drew them.
            QString late;
            {
                std::lock_guard g(frames.lock);
                for (qint64 t : frames.swaps) {
                    if (t > counted)
                        late += QStringLiteral(" %1").arg((t - rested) / 1000000);
                }
            }
            std::printf("scroll %-10s %-16s %5.0f px; scroll bars faded %s; in the 3 s after: %3d frames, cpu %4.1f %%%s\n",
                        qPrintable(key),
                        qPrintable(view->objectName().isEmpty() ? QString::fromLatin1(view->metaObject()->className()) : view->objectName()),
                        burst.moved,
                        faded < 0 ? "NOT in 10 s" : qPrintable(QStringLiteral("%1 ms after").arg(faded, 0, 'f', 0)),
                        rest.frames, rest.percent,
                        late.isEmpty() ? "" : qPrintable(QStringLiteral(" (at%1 ms after the scroll rested)").arg(late)));
            std::fflush(stdout);
            if (std::abs(burst.moved) < leastScroll) {
                std::printf("scroll %-10s moved %.0f px: not counted as a scrolled page\n", qPrintable(key), burst.moved);
                continue;
            }
            const std::string label = key.toStdString();
            if (!restAfterScroll.count(label))
                scrolled.push_back(label);
            restAfterScroll[label].push_back(rest.frames);
        }
    }

    // Every menu page in turn, round after round: what a visit leaves behind shows as memory
    // that keeps growing once the caches are full.
    const int memoryRounds = qEnvironmentVariableIsSet("TERAVO_BENCH_MEMORY_ROUNDS")
                                 ? std::max(2, qEnvironmentVariableIntValue("TERAVO_BENCH_MEMORY_ROUNDS")) : 45;
    const int warmUp = std::min(20, memoryRounds - 1);
    std::vector<Memory> perRound;
    countObjects();
    QElapsedTimer memoryClock;
    memoryClock.start();
    for (int round = 1; round <= memoryRounds; ++round) {
        QElapsedTimer roundClock;
        roundClock.start();
        for (const QString &key : std::as_const(menu)) {
            QElapsedTimer pageClock;
            pageClock.start();
            b.shell()->navigate(key);
            shownView(false);
            if (round == 1) {
                std::printf("memory round 1: %-10s shown in %lld ms\n", qPrintable(key), pageClock.elapsed());
                std::fflush(stdout);
            }
        }
        // Measured once the last page has faded in alone: mid-fade the window holds two pages'
        // items and the allocations of the fade, which swing the heap by megabytes.
        shownView(true);
        QTest::qWait(300);
        // The sample server shares this process and keeps every request it answered (each with
        // its connection's read buffer, about 11 kB): its memory, not the program's.
        server.fake().clearLog();
        // Diagnostics, off by default: collect the QML engine's garbage (growth that then goes
        // was garbage not yet collected, not a leak) or drop the window's scene graph caches.
        if (qEnvironmentVariableIsSet("TERAVO_BENCH_MEMORY_GC")) {
            program.engine()->collectGarbage();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        if (qEnvironmentVariableIsSet("TERAVO_BENCH_MEMORY_RELEASE"))
            window->releaseResources();
        perRound.push_back(memoryNow());
        {
            int items = 0;
            const std::function<void(QQuickItem *)> count = [&](QQuickItem *i) {
                ++items;
                for (QQuickItem *child : i->childItems())
                    count(child);
            };
            count(window->contentItem());
            std::printf("memory round %2d%s: resident %8.0f kB, heap in use %8.0f kB, %d items in the window, %lld objects "
                        "made since round 1 alive (%lld ms)\n", round, round <= warmUp ? " (warm-up)" : "", perRound.back().resident,
                        perRound.back().heap, items, qlonglong(liveObjects()), roundClock.elapsed());
            std::fflush(stdout);
        }
    }
    std::printf("memory: %d rounds of %lld pages in %.0f s\n", memoryRounds, qlonglong(menu.size()), memoryClock.elapsed() / 1000.0);
    // For a heap profiler: leave here, freeing nothing, so that what it calls leaked is what the
    // rounds left alive; two runs of different lengths then differ by what later rounds added.
    if (qEnvironmentVariableIsSet("TERAVO_BENCH_MEMORY_EXIT")) {
        std::fflush(stdout);
        std::_Exit(0);
    }

    std::printf("lists: approvals over %d orders: reply to first frame %.1f ms (bare %.1f), a page scrolled %.1f ms (bare %.1f)\n",
                manyOrders, median(paint), median(barePaint), median(scroll), median(bareScroll));
    std::printf("editor: cursor in a line: idle cpu while it blinks %.1f %% (bare field %.1f %%), left alone %.1f %%; "
                "a key typed %.1f ms to its frame (bare %.1f), of which the main thread's cpu %.1f ms (bare %.1f)\n",
                median(idleCpu), median(bareIdleCpu), median(restCpu), median(keys), median(bareKeys), median(keysCpu),
                median(bareKeysCpu));
    // The aims; no figure fails the run.
    printAim("approvals 10k: reply to first frame (ms)", paint, barePaint, 2);
    printAim("approvals 10k: a page scrolled (ms)", scroll, bareScroll, 2);
    std::printf("lists: agreements over %d: reply to first frame %.1f ms (bare %.1f), a wheel notch to its frame %.1f ms (bare %.1f), "
                "a burst's cpu %.1f ms (bare %.1f)\n", manyAgreements, median(agrPaint), median(agrBarePaint), median(agrNotch),
                median(agrBareNotch), median(agrBurst), median(agrBareBurst));
    printAim("agreements 10k: reply to first frame (ms)", agrPaint, agrBarePaint, 2);
    printAim("agreements 10k: a wheel burst's cpu (ms)", agrBurst, agrBareBurst, 2);
    printAim("agreements 10k: a wheel notch to its frame (ms)", agrNotch, agrBareNotch, 2);
    for (const std::string &label : b.order) {
        const double t = median(b.times.at(label));
        if (label != "approvals 10k" && label != "agreements 10k" && b.times.at(label).empty())
            printNotMeasured(label + ": reply to first frame");
        else if (label != "approvals 10k" && label != "agreements 10k")
            std::printf("aim: %-46s %8.1f ms (aim 100 ms): %s\n", (label + ": reply to first frame").c_str(), t,
                        t <= 100 ? "met" : "NOT MET");
    }
    // Idle: no frame drawn, and no more CPU than the benchmark's own waiting costs (under 1 %).
    const auto idleAim = [](const std::string &what, const std::vector<double> &cpus, const std::vector<double> &frameCounts,
                            double per = 1) {
        if (cpus.empty() || frameCounts.empty()) {
            printNotMeasured(what);
            return;
        }
        const double cpu = median(cpus), frames = median(frameCounts) / per;
        std::printf("aim: %-46s %8.1f %% %3.0f frames a second (aim 0): %s\n", what.c_str(), cpu, frames,
                    frames == 0 && cpu < 1 ? "met" : "NOT MET");
    };
    for (const std::string &label : b.order) {
        if (label != "purchase editor")   // its cursor blinks in the item search: below
            idleAim(label + ": idle once settled", b.idle.at(label), b.idleFrames.at(label));
    }
    idleAim("purchase editor: cursor in a line, left alone", restCpu, restFrames, 3);
    std::printf("aim: %-46s %8d rows (aim %d): %s\n", "journal: rows kept of a 1,000-entry reply", journalRows,
                JournalModel::PageSize, journalRows >= 0 && journalRows <= JournalModel::PageSize ? "met" : "NOT MET");
    if (scrolled.empty())
        printNotMeasured("pages: in the 3 s after a scroll");
    for (const std::string &label : scrolled) {
        const auto &frames = restAfterScroll.at(label);
        const double most = *std::max_element(frames.begin(), frames.end());
        std::printf("aim: %-46s %8.0f frames at most (aim 0): %s\n", (label + ": in the 3 s after a scroll").c_str(), most,
                    most == 0 ? "met" : "NOT MET");
    }
    const Memory &from = perRound.at(warmUp - 1), &to = perRound.back();
    std::printf("aim: %-46s %+7.2f %% resident, %+7.2f %% heap in use (aim under 1 %%): %s\n",
                qPrintable(QStringLiteral("memory: round %1 to round %2").arg(warmUp).arg(memoryRounds)),
                100 * (to.resident - from.resident) / from.resident, 100 * (to.heap - from.heap) / from.heap,
                to.resident - from.resident < from.resident / 100 && to.heap - from.heap < from.heap / 100 ? "met" : "NOT MET");
    return 0;
}
