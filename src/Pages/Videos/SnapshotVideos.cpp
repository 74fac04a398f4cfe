// The screenshot tour's videos flow ("FLOW=videos"): optionally one tick of a shop's camera agent
// and the upload of a local clip file, then a customer's videos tab with a ready clip played
// and a pending one selected, and last the recorder addresses on fixed samples.

#include "Snapshotter.h"

#include "API.h"
#include "APIError.h"
#include "AppModel.h"
#include "ClipPlayer.h"
#include "CustomerFileModel.h"
#include "CustomerVideosModel.h"
#include "DvrConfig.h"
#include "Fmt.h"
#include "JSON.h"
#include "Recorder.h"
#include "RecorderPull.h"
#include "Rtsp.h"
#include "ShellModel.h"

#include <QFile>
#include <QMediaPlayer>
#include <QQuickWindow>

namespace Snapshotter {

namespace {

const QString ready = QStringLiteral("Ready");

// An error as a developer reads it: an APIError with its status, code and message (never the
// request, so never a token).
QString errorText(const std::exception &e)
{
    // The exception arrives as its base type, so the cast picks out an APIError by its real type
    // and gives null for anything else, which falls through to what().
    if (const auto *api = dynamic_cast<const APIError *>(&e)) {
        // The status fills %1 first, then code and message go in through one arg call. That call
        // fills both places in a single pass, so a percent sequence inside the code cannot swallow
        // the message.
        return QStringLiteral("APIError(status: %1, code: \"%2\", message: \"%3\")")
            .arg(api->status)
            .arg(api->code, api->message);
    }
    return QString::fromUtf8(e.what());
}

} // namespace

// Builds one printable line per sample recorder, plus one for the ffmpeg path, or "missing" when
// none is given. Times, hosts and channels are fixed, so two runs can be compared line by line;
// passwords are masked before the lines leave the function.
QStringList recorderAddressLines(const std::optional<QString> &ffmpeg)
{
    // The optional is dereferenced unchecked, so these literals must stay in a form that
    // Fmt::isoDate can read.
    const QDateTime start = *Fmt::isoDate(QStringLiteral("2026-11-14T09:40:20Z"));
    const QDateTime end = *Fmt::isoDate(QStringLiteral("2026-11-14T09:45:20Z"));
    DvrConfig hik;
    hik.brand = QStringLiteral("hikvision");
    hik.host = QStringLiteral("192.168.1.64");
    hik.user = QStringLiteral("admin");
    // The sample holds "@" and ":", which separate the parts of an address, so this line exercises
    // the password's encoding.
    hik.password = QStringLiteral("m@to:v");
    DvrConfig dahua;
    dahua.brand = QStringLiteral("dahua");
    dahua.host = QStringLiteral("10.0.0.108");
    dahua.user = QStringLiteral("u");
    dahua.password = QStringLiteral("k");
    DvrConfig generic;
    generic.brand = QStringLiteral("rtsp");
    generic.host = QStringLiteral("nvr.local/rec?ch={ch}&s={start}");
    // The address carries the password encoded, so the mask has to search for the encoded form;
    // the plain one would not match.
    const QString hikUrl = Rtsp::url(hik, 1, start, end, 0).replace(Rtsp::encode(hik.password), QStringLiteral("***"));
    // User and password are single letters that also occur elsewhere in an address, so the mask
    // matches the whole "user:password@" run rather than the password alone.
    const QString dahuaUrl = Rtsp::url(dahua, 3, start, end, -60)
                                 .replace(dahua.user + QLatin1Char(':') + dahua.password + QLatin1Char('@'), QStringLiteral("***@"));
    return {
        QStringLiteral("recorder hik: ") + hikUrl,
        QStringLiteral("recorder dahua -60: ") + dahuaUrl,
        QStringLiteral("recorder rtsp: ") + Rtsp::url(generic, 2, start, end, 0),
        QStringLiteral("recorder ffmpeg: ") + ffmpeg.value_or(QStringLiteral("missing")),
    };
}

// Condenses the player's state into one number for the log: -1 without a source, 0 not ready yet,
// 1 playable, 2 failed. The order of the tests matters: loaded media that also reports an error
// gives 2, not 1.
int clipItemStatus(int mediaStatus, int error, bool hasSource)
{
    if (!hasSource)
        return -1;
    if (error != QMediaPlayer::NoError || mediaStatus == QMediaPlayer::InvalidMedia)
        return 2;
    switch (mediaStatus) {
    case QMediaPlayer::LoadedMedia:
    case QMediaPlayer::BufferingMedia:
    case QMediaPlayer::BufferedMedia:
    // A clip that has already run to its end was playable, so it counts as 1 too.
    case QMediaPlayer::EndOfMedia:
        return 1;
    default:
        // Media that is absent, still loading or stalled lands here.
        return 0;
    }
}

// Both parameters are taken by value because the coroutine outlives the caller's expressions: its
// frame keeps the shell and the output path through every co_await.
QCoro::Task<> flowVideos(std::shared_ptr<ShellModel> shell, QString out)
{
    const Only all;
    // Without an app this stays null; the upload is then skipped, and a customer must come from
    // the setting.
    const std::shared_ptr<API> api = shell->app ? shell->app->api : nullptr;
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const auto testShop = setting(env, QStringLiteral("RECORDER_TEST_SHOP"));
    const auto testClip = setting(env, QStringLiteral("RECORDER_TEST_CLIP"));
    const auto testFile = setting(env, QStringLiteral("RECORDER_TEST_FILE"));
    const auto customer = setting(env, QStringLiteral("VIDEO_CUSTOMER"));

    if (testShop) {
        auto ticking = Recorder::testOnce(shell.get(), *testShop);
        co_await ticking;
    }

    // The upload needs the clip id, the file and an API together. A file that cannot be opened is
    // passed over, and a failed upload is only printed, so the tour goes on either way.
    if (testClip && testFile && api) {
        QFile file(*testFile);
        if (file.open(QIODevice::ReadOnly)) {
            const QByteArray bytes = file.readAll();
            try {
                // The upload's own time-out (ten minutes) applies.
                auto uploading = api->putFile(QStringLiteral("api/videos/") + API::seg(*testClip) + QStringLiteral("/file"), bytes,
                                              QStringLiteral("video/mp4"));
                const J reply = co_await uploading;
                print(QStringLiteral("upload: ") + reply["status"].str() + QLatin1Char(' ')
                      + QString::number(reply["sizeBytes"].integer()) + QStringLiteral(" bytes"));
            } catch (const std::exception &e) {
                print(QStringLiteral("upload failed: ") + errorText(e));
            }
        }
    }

    // The null string stands for "none found" and is tested as such after the search.
    QString customerId;
    if (customer) {
        customerId = *customer;
    } else if (api) {
        J::Array candidates;
        try {
            auto listing = api->get(QStringLiteral("api/customers?pageSize=60"));
            candidates = (co_await listing)["items"].arr();
        } catch (...) {
            // A failed list is an empty one.
        }
        // Asks for one customer's clips at a time and stops at the first non-empty list: if the
        // third row is the first with clips, three requests are made.
        for (const J &row : candidates) {
            try {
                auto clips = api->get(QStringLiteral("api/videos/customer/") + API::seg(row.id()));
                if (!(co_await clips).arr().isEmpty()) {
                    customerId = row.id();
                    break;
                }
            } catch (...) {
                // A failed clip list: a customer without clips.
            }
        }
        if (customerId.isNull()) {
            print(QStringLiteral("videos: no customer with clips"));
            co_return;
        }
    } else {
        print(QStringLiteral("videos: no customer with clips"));
        co_return;
    }

    shell->open<CustomerFileModel>(customerId, QStringLiteral("videos"));
    // The page, its file and its videos model need not be there at once, so the condition looks
    // the page up afresh on each test and goes through them in order before asking for loaded().
    auto waiting1 = wait(15, [shell] {
        const auto f = currentPage<CustomerFileModel>(shell);
        return f && f->file() && f->videos && f->videos->loaded();
    });
    co_await waiting1;
    // The wait may end without its condition met, so the page and its videos are tested again
    // before use.
    const auto page = currentPage<CustomerFileModel>(shell);
    if (!page || !page->videos)
        co_return;
    const auto videos = page->videos;
    QStringList statuses;
    for (const J &c : videos->clips())
        statuses.append(c["status"].str());
    print(QStringLiteral("videos: ") + QString::number(videos->clips().size()) + QStringLiteral(" clip(s): ")
          + statuses.join(QLatin1Char(',')));
    // A copy, because a reload during the awaits below can replace the model's own list while this
    // one is still being walked.
    const J::Array clips = videos->clips();
    // The test clip is selected only if it is in this customer's list; otherwise the selection
    // stays as the tab made it.
    if (testClip) {
        for (const J &c : clips) {
            if (c.id() == *testClip) {
                videos->select(c);
                break;
            }
        }
    }
    auto shooting1 = shot(QStringLiteral("v1-videos-tab"), out, all);
    co_await shooting1;

    const auto chosen = videos->selected();
    if (chosen && (*chosen)["status"].str() == ready) {
        videos->play();
        auto pausing1 = pause(3000);
        co_await pausing1;
        ClipPlayer &player = videos->player();
        // Seeking to the current moment and then pausing holds the picture there for the
        // screenshot.
        player.seek(player.moment());
        player.pause();
        auto pausing2 = pause(1500);
        co_await pausing2;
        QMediaPlayer *media = player.player();
        // True only with a player present, which is what lets the error text below read media
        // without a test of its own.
        const bool hasSource = media && !media->source().isEmpty();
        const int item = media ? clipItemStatus(media->mediaStatus(), media->error(), hasSource) : -1;
        const QString itemError = hasSource && media->error() != QMediaPlayer::NoError ? orDash(media->errorString())
                                                                                         : QStringLiteral("-");
        print(QStringLiteral("videos: playing length=") + real(player.length()) + QStringLiteral(" moment=")
              + real(player.moment()) + QStringLiteral(" item=") + QString::number(item) + QStringLiteral(" err=") + itemError);
        auto shooting2 = shot(QStringLiteral("v2-videos-playing"), out, all);
        co_await shooting2;
        // Prints the window's native id for a capture from outside; the pause after it keeps this
        // picture up before another clip is selected.
        if (QQuickWindow *window = tourWindow())
            print(QStringLiteral("capture-now ") + QString::number(window->winId()));
        auto pausing3 = pause(4000);
        co_await pausing3;
    }

    // Anything but "Ready" counts as pending here, and only the first such clip is shot.
    for (const J &c : clips) {
        if (c["status"].str() != ready) {
            videos->select(c);
            auto pausing4 = pause(800);
            co_await pausing4;
            auto shooting3 = shot(QStringLiteral("v3-videos-pending"), out, all);
            co_await shooting3;
            break;
        }
    }

    // Printed last, so a run that returned early for want of a customer or a page shows none of
    // these lines.
    for (const QString &line : recorderAddressLines(RecorderPull::ffmpegPath()))
        print(line);
}

} // namespace Snapshotter
