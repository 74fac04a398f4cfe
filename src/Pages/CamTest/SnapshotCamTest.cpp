// The screenshot tour's camera test flow ("FLOW=camtest"): the recorder link's pure builders on
// fixed samples, the recorder check of the sample shop (a refused login, then the stored one),
// one test run from this computer and the new clip in its customer's file.

#include "Snapshotter.h"

#include "CamTestModel.h"
#include "CustomerFileModel.h"
#include "CustomerVideosModel.h"
#include "DvrConfig.h"
#include "Fmt.h"
#include "JSON.h"
#include "RecorderPull.h"
#include "Rtsp.h"
#include "ShellModel.h"
#include "ShopsSetupModel.h"

#include <QDateTime>
#include <QSet>

namespace Snapshotter {

namespace {

// The sample shop of the operator's test set-up, with a recorder on this computer's network.
const QString sampleShop = QStringLiteral("باب الزوار");
// Starts the printed lines about the shop's state, in place of its Arabic name.
const QString sampleTag = QStringLiteral("babezzouar");
// The customer searched for when CAMTEST_CUSTOMER is not set.
const QString sampleAccount = QStringLiteral("A-1001");
// Fourteen characters the sample recorder refuses.
const QString wrongPassword = QStringLiteral("wrongPass-2026");

// Sets just these five fields; the rest of the config keeps its defaults. The strings are taken by
// value so that they can be moved in.
DvrConfig sampleRecorder(QString brand, QString host, qint64 port, QString user, QString password)
{
    DvrConfig cfg;
    cfg.brand = std::move(brand);
    cfg.host = std::move(host);
    cfg.port = port;
    cfg.user = std::move(user);
    cfg.password = std::move(password);
    return cfg;
}

// Joins the steps on one line as title=state, parted by spaces, so two steps read like "a=ok
// b=bad".
QString stepsText(const QList<RecorderPull::CheckStep> &steps)
{
    QStringList parts;
    for (const auto &s : steps)
        parts.append(s.title + QLatin1Char('=') + s.state);
    return parts.join(QLatin1Char(' '));
}

} // namespace

// Works on fixed input without a recorder or a server, so its lines can be compared from one run
// to the next. flowCamTest prints them before it touches the page.
QStringList camTestOfflineLines()
{
    // The result is dereferenced unchecked, so both literals must stay valid ISO times. They lie
    // exactly 60 seconds apart.
    const QDateTime start = *Fmt::isoDate(QStringLiteral("2026-12-02T09:40:20Z"));
    const QDateTime end = *Fmt::isoDate(QStringLiteral("2026-12-02T09:41:20Z"));
    // The sample password holds characters that have a meaning of their own in a URL, so the
    // printed address shows how the builder treats them.
    const auto hik = sampleRecorder(QStringLiteral("hikvision"), QStringLiteral("h"), 554, QStringLiteral("u"),
                                    QStringLiteral("w:rd@7#"));
    // Empty user and password: this sample shows the address built without a login.
    const auto dahua = sampleRecorder(QStringLiteral("dahua"), QStringLiteral("h"), 8564, QString(), QString());
    // Here the host field carries a whole address pattern, with {ch}, {start} and {end} as places
    // to fill.
    const auto generic = sampleRecorder(QStringLiteral("rtsp"), QStringLiteral("nvr/rec?c={ch}&s={start}&e={end}"), 554,
                                        QStringLiteral("u"), QStringLiteral("p"));
    const auto refused = Rtsp::explain(QStringLiteral("method DESCRIBE failed: 401 Unauthorized"), 1);
    const auto missing = Rtsp::explain(QStringLiteral("404 Not Found"), 1);
    return {
        QStringLiteral("rtsp hik +60: ") + Rtsp::url(hik, 2, start, end, 60),
        QStringLiteral("rtsp dahua: ") + Rtsp::url(dahua, 3, start, end, 0),
        QStringLiteral("rtsp generic: ") + Rtsp::url(generic, 4, start, end, 0),
        QStringLiteral("ffmpeg args: ")
            + RecorderPull::ffmpegArguments(QStringLiteral("LIST"), 60, true, QStringLiteral("480p"), QStringLiteral("o.mp4"), true)
                  .join(QLatin1Char(' ')),
        QStringLiteral("explain 401: ") + refused.kind + QStringLiteral(" · 404: ") + missing.kind + QStringLiteral(" gone=")
            + yes(missing.gone),
    };
}

// The shell and the folder are taken by value because a coroutine outlives the call that starts
// it: the copies stay in its frame across each co_await, where references could dangle.
QCoro::Task<> flowCamTest(std::shared_ptr<ShellModel> shell, QString out)
{
    const Only all;
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString &line : camTestOfflineLines())
        print(line);

    shell->navigate(QStringLiteral("shops"));
    auto waiting1 = waitForPage<ShopsSetupModel>(shell, 20, [](const ShopsSetupModel &p) { return !p.shops().isEmpty(); });
    co_await waiting1;
    // The wait's outcome is not looked at. The page is fetched and tested instead, so a page that
    // never came ends the flow here.
    const auto shops = currentPage<ShopsSetupModel>(shell);
    if (!shops) {
        print(QStringLiteral("camtest: shops not loaded"));
        co_return;
    }
    std::optional<J> entry;
    for (const J &s : shops->shops()) {
        // The first shop that matches the name and has a recorder address is taken; one without an
        // address would leave nothing to check.
        if (s["name"].str().contains(sampleShop) && !s["dvrHost"].str().isEmpty()) {
            entry = s;
            break;
        }
    }
    if (!entry) {
        print(QStringLiteral("camtest: shops not loaded"));
        co_return;
    }
    shops->setSelection(QStringLiteral("s:") + entry->id());
    shops->setTab(QStringLiteral("cameras"));
    auto waiting2 = wait(15, [shops] { return shops->storage().has_value(); });
    co_await waiting2;

    // Refused login: a typed password is never reported to the server.
    print(sampleTag + QStringLiteral(": host=") + (*entry)["dvrHost"].str() + QLatin1Char(':')
          + QString::number((*entry)["dvrPort"].integer()) + QStringLiteral(" status=") + (*entry)["dvrStatus"].str()
          + QStringLiteral(" offset=") + QString::number((*entry)["dvrTimeOffsetMinutes"].integer()) + QStringLiteral(" error=")
          + (*entry)["dvrError"].str());
    // Set by name through Qt's property system. A misspelt name would still compile and would only
    // add a dynamic property, leaving the real field as it was.
    shops->setProperty("password", wrongPassword);
    shops->testConnection();
    // Waits for the check to begin before waiting for its end. Without this step the next wait
    // could pass at once, with checking() still false and an earlier result in place.
    auto waiting3 = wait(5, [shops] { return shops->checking(); });
    co_await waiting3;
    auto waiting4 = wait(90, [shops] { return !shops->checking() && shops->check(); });
    co_await waiting4;
    // The result can still be absent if the wait ran out; then nothing is printed and the tour
    // goes on.
    if (const auto &c = shops->check()) {
        print(QStringLiteral("check (wrong pw): ok=") + yes(c->r.ok) + QLatin1Char(' ') + stepsText(c->r.steps)
              + QStringLiteral(" error=") + c->r.error.value_or(QStringLiteral("-")));
    }
    auto shooting1 = shot(QStringLiteral("t1b-cameras-check-auth"), out, all);
    co_await shooting1;

    // The stored password: an empty field checks with what the server keeps, and reports.
    shops->setProperty("password", QString());
    shops->testConnection();
    // The two-step wait matters more this time, since the refused check may have left a result
    // that would pass for the new one.
    auto waiting5 = wait(5, [shops] { return shops->checking(); });
    co_await waiting5;
    auto waiting6 = wait(120, [shops] { return !shops->checking() && shops->check(); });
    co_await waiting6;
    if (const auto &c = shops->check()) {
        const auto &r = c->r;
        // The cast drops any fraction of the seconds: 7.9 prints as 7s. Values the check did not
        // find print as a dash.
        print(QStringLiteral("check: ok=") + yes(r.ok) + QStringLiteral(" took=") + QString::number(qint64(r.took))
              + QStringLiteral("s snapshot=") + yes(r.snapshotPath.has_value()) + QStringLiteral(" clock=")
              + (r.recorderClock ? Rtsp::local(*r.recorderClock, QStringLiteral("HH:mm:ss"), 0) : QStringLiteral("-"))
              + QStringLiteral(" offset=") + (r.suggestedOffset ? QString::number(*r.suggestedOffset) : QStringLiteral("-")));
        for (const auto &s : r.steps)
            print(QStringLiteral("  ") + s.title + QStringLiteral(" [") + s.state + QStringLiteral("] ") + s.text);
    }
    // The page takes in the server's answer to the check meanwhile.
    auto waiting7 = wait(5, [] { return false; });
    // The condition is constantly false, so this wait runs to its limit and does not end early.
    co_await waiting7;
    // The shop is looked up again by id, because entry still holds the record as it was before the
    // checks. If it is gone from the list, dashes are printed.
    std::optional<J> now;
    for (const J &s : shops->shops()) {
        if (s.id() == entry->id()) {
            now = s;
            break;
        }
    }
    print(sampleTag + QStringLiteral(" after: status=") + (now ? (*now)["dvrStatus"].str() : QStringLiteral("-"))
          + QStringLiteral(" error=") + (now ? (*now)["dvrError"].str() : QStringLiteral("-")));
    auto shooting2 = shot(QStringLiteral("t1-cameras-check"), out, all);
    co_await shooting2;

    shops->openTestMode();
    auto waiting8 = waitForPage<CamTestModel>(shell, 20, [](const CamTestModel &p) { return !p.places().isEmpty(); });
    co_await waiting8;
    const auto test = currentPage<CamTestModel>(shell);
    if (!test) {
        print(QStringLiteral("camtest: page not opened"));
        co_return;
    }
    // A star marks a chosen channel: 1 on and 2 off print as "1*" and "2".
    QStringList cams;
    for (const auto &c : test->cameras())
        cams.append(QString::number(c.channel) + (c.on ? QStringLiteral("*") : QString()));
    const auto place = test->place();
    print(QStringLiteral("camtest: place=") + (place ? orDash(place->name) : QStringLiteral("-")) + QStringLiteral(" kind=")
          + test->placeKind() + QStringLiteral(" saved=") + yes(test->savedRecorder() && test->canUseSaved())
          + QStringLiteral(" cams=") + quotedList(cams) + QStringLiteral(" results=") + QString::number(test->results().size()));
    // Channel 1 alone, over one minute from four minutes ago.
    const QList<CamTestModel::Cam> before = test->cameras();
    // Goes through a copy, since toggling changes the model's own list. Only channels whose state
    // differs from the wanted one are toggled: 1 if it is off, any other if it is on.
    for (const auto &c : before) {
        if (c.on != (c.channel == 1))
            test->toggleCam(c.channel);
    }
    // 240 seconds back plus one minute of length puts the end three minutes before now, so the
    // whole window is already in the past when the run starts.
    test->setTimes({CamTestModel::row(QDateTime::currentDateTimeUtc().addSecs(-240), 1)});

    const QString query = setting(env, QStringLiteral("CAMTEST_CUSTOMER")).value_or(sampleAccount);
    test->setCustomerQuery(query);
    auto waiting9 = wait(10, [test] { return !test->customerResults().isEmpty(); });
    co_await waiting9;
    const J::Array hits = test->customerResults();
    std::optional<J> hit;
    // A hit whose account number contains the query is preferred, because the search may return
    // other customers as well.
    for (const J &c : hits) {
        if (c["accountNo"].str().contains(query)) {
            hit = c;
            break;
        }
    }
    // When CAMTEST_CUSTOMER is a name, for example, no account number contains it, and the first
    // hit is used.
    if (!hit && !hits.isEmpty())
        hit = hits.first();
    if (hit) {
        test->pickCustomer(*hit);
        print(QStringLiteral("camtest: customer ") + (*hit)["fullName"].str() + QLatin1Char(' ') + (*hit)["accountNo"].str());
    } else {
        print(QStringLiteral("camtest: customer ") + query + QStringLiteral(" not found"));
    }
    // A customer with fewer invoices merely uses up this wait; the run starts either way.
    auto waiting10 = wait(5, [test] { return test->invoices().size() >= 2; });
    co_await waiting10;

    // Remembers the ids present before the run, so that new clips can be told apart afterwards:
    // with a and b here and c, a, b later, only c is fresh.
    QSet<QString> earlier;
    for (const J &r : test->results())
        earlier.insert(r.id());
    test->startRun();
    // As with the recorder check, the run must be seen to start first, or the next wait could take
    // the idle state before it for the end.
    auto waiting11 = wait(10, [test] { return test->running(); });
    co_await waiting11;
    // The page must be idle as well as not running, so that results and toast are read once its
    // remaining work is over.
    auto waiting12 = wait(240, [test] { return !test->running() && !test->isBusy(); });
    co_await waiting12;
    J::Array fresh;
    for (const J &r : test->results()) {
        if (!earlier.contains(r.id()))
            fresh.append(r);
    }
    print(QStringLiteral("camtest: done error=") + orDash(test->errorText()) + QStringLiteral(" toast=")
          + orDash(test->toast().value_or(QString())));
    for (const J &r : fresh) {
        print(QStringLiteral("  ") + test->title(r) + QStringLiteral(" [") + r["status"].str() + QStringLiteral("] ")
              + test->rowState(r).meta + QLatin1Char(' ') + r["error"].str());
    }
    auto shooting3 = shot(QStringLiteral("t2-test-mode"), out, all);
    co_await shooting3;

    // Without a new clip there is nothing to show in a customer's file, so the flow stops after
    // the second part.
    if (fresh.isEmpty())
        co_return;
    const J clip = fresh.first();
    const QString customerId = clip["customerAccountId"].str();
    // A clip saved without a customer has no file to open.
    if (customerId.isEmpty())
        co_return;
    shell->open<CustomerFileModel>(customerId, QStringLiteral("videos"));
    // The tests go from the outside in, and each guards the next: the page, its file, its videos,
    // and last their loaded list.
    auto waiting13 = wait(20, [shell] {
        const auto f = currentPage<CustomerFileModel>(shell);
        return f && f->file() && f->videos && f->videos->loaded();
    });
    co_await waiting13;
    // Fetched and tested again, because the wait may have ended without the file being there.
    const auto file = currentPage<CustomerFileModel>(shell);
    if (!file || !file->videos)
        co_return;
    const auto videos = file->videos;
    const J::Array clips = videos->clips();
    for (const J &c : clips) {
        // The new clip is matched by id, so older clips of the same customer are passed over.
        if (c.id() == clip.id()) {
            videos->select(c);
            break;
        }
    }
    // Gives the selection time to take effect before it is read and printed.
    auto pausing1 = pause(1000);
    co_await pausing1;
    const auto selected = videos->selected();
    print(QStringLiteral("videos: ") + QString::number(videos->clips().size()) + QStringLiteral(" clips, selected test=")
          + yes(selected && (*selected)["isTest"].boolean()) + QStringLiteral(" note=") + videos->listNote());
    QQuickWindow *window = tourWindow();
    // A taller window for this one shot; the pause that follows lets the layout settle at the new
    // size.
    resize(window, QSize(1440, 1180));
    auto pausing2 = pause(800);
    co_await pausing2;
    auto shooting4 = shot(QStringLiteral("t3-customer-test-clip"), out, all);
    co_await shooting4;
    // Brings the height back to 900, so that later shots are not taken at 1180. The flow's early
    // returns all come before the resize and leave the window alone.
    resize(window, QSize(1440, 900));
}

} // namespace Snapshotter
