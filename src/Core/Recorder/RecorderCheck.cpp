// The recorder check: network, login, a saved recording and its timing, from this computer.
#include "RecorderPull.h"

#include "Clock.h"
#include "PrivateFiles.h"

#include <QElapsedTimer>
#include <QFile>
#include <QUuid>

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>

namespace RecorderPull {

namespace {

// The values index CheckResult::steps, so their order must stay that of the list checkSteps()
// builds.
enum Step { Network, Credentials, Recording, Timing };

QString number(qint64 n)
{
    return QString::number(n);
}

// The UUID gives each call its own name, so checks running side by side do not write over each
// other's clip or still. The extension comes without its dot.
QString checkName(const char *extension)
{
    return QStringLiteral("teravo-check-") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + QLatin1Char('.')
           + QLatin1String(extension);
}

// Fills in the state and text only; the step's title stays as checkSteps() wrote it.
void set(CheckResult &r, Step step, const char *state, const QString &text)
{
    r.steps[step].state = QString::fromLatin1(state);
    r.steps[step].text = text;
}

// Every way out of check() passes through here. Success means only that no error was given: a
// check whose timing step says "warn" still ends as ok.
void finish(CheckResult &r, const QElapsedTimer &elapsed, std::optional<QString> error)
{
    r.ok = !error;
    r.error = std::move(error);
    r.took = double(elapsed.nsecsElapsed()) / 1e9;
    r.pcClock = Clock::now();
}

// What the pulls found.
struct Found
{
    std::optional<QString> error;      // the check ends with it
    bool atOffset = false;             // found by the first pull
    // The whole offset to configure, not the change to it: with 60 configured and a hit one hour
    // further on, it holds 120.
    std::optional<qint64> suggested;   // found only one hour off
};

QString foundText(qint64 seconds)
{
    return QStringLiteral("وُجد تسجيل الكاميرا الأساسية قبل دقيقة · ") + number(seconds) + QStringLiteral(" ثوانٍ سُحبت");
}

// Steps 2 and 3: the pulls, one after another, and a still of what was found.
QCoro::Task<Found> recording(QString ffmpeg, DvrConfig cfg, qint64 channel, QString mp4, CheckResult *r)
{
    // The ten seconds asked for end 70 seconds ago: at 12:00:00 the piece runs from 11:58:40 to
    // 11:58:50.
    const QDateTime end = Clock::now().addSecs(-70);
    const QDateTime start = end.addSecs(-10);
    const qint64 seconds = durationSeconds(start, end);
    const QString quality = QStringLiteral("480p");
    Found found;

    // The task gets a name and is awaited in a statement of its own, as in canReach(), because GCC
    // 12 mishandles temporaries inside a co_await.
    auto pulling = pull(ffmpeg, cfg, channel, start, end, false, quality, mp4);
    const Result first = co_await pulling;
    // A pulled piece proves the login as well, so one success settles both steps. A failure is
    // sorted by its kind: a refused login or a failed connection ends the check, and what remains
    // is taken as a recording missing at that time.
    if (first.ok) {
        set(*r, Credentials, "ok", QStringLiteral("اسم المستخدم وكلمة المرور صحيحان"));
        set(*r, Recording, "ok", foundText(seconds));
        found.atOffset = true;
    } else if (first.kind == QLatin1String("auth")) {
        set(*r, Credentials, "bad", first.message);
        found.error = QStringLiteral("اسم المستخدم أو كلمة مرور جهاز التسجيل خاطئة");
        co_return found;
    } else if (QStringList{QStringLiteral("refused"), QStringLiteral("unreachable"), QStringLiteral("timeout"),
                           QStringLiteral("other")}
                   .contains(first.kind)) {
        set(*r, Credentials, "ok", QStringLiteral("الجهاز قَبِل الاتصال"));
        set(*r, Recording, "bad", first.message);
        found.error = first.message;
        co_return found;
    } else {
        set(*r, Credentials, "ok", QStringLiteral("اسم المستخدم وكلمة المرور صحيحان"));
        // A recorder whose clock is an hour off keeps the piece an hour away.
        const qint64 configured = std::clamp(cfg.timeOffsetMinutes, -DvrConfig::maxOffsetMinutes, DvrConfig::maxOffsetMinutes);
        // The hour before is tried first, and the first hit ends the search. With 0 configured the
        // offsets are -60 and then 60; with 60 configured they are 0 and then 120.
        for (const qint64 shift : {qint64(-60), qint64(60)}) {
            const qint64 offset = configured + shift;
            auto again = pull(ffmpeg, cfg, channel, start, end, false, quality, mp4, offset);
            const Result shifted = co_await again;
            if (shifted.ok) {
                found.suggested = offset;
                set(*r, Recording, "ok", foundText(seconds));
                break;
            }
        }
        // Neither shift found the piece. The login step keeps its "ok", and only the recording
        // step turns bad.
        if (!found.suggested) {
            set(*r, Recording, "bad",
                QStringLiteral("لم يُوجد تسجيل للكاميرا الأساسية قبل دقيقة. تأكد من رقم القناة (في أجهزة Hikvision القديمة جرّب 33)، وأن الجهاز يسجّل الآن."));
            found.error = QStringLiteral("لا يوجد تسجيل للكاميرا الأساسية");
            co_return found;
        }
    }

    // Held from before ffmpeg writes it, as the clip is: a frame of a shop's camera goes with the
    // program however it ends, also while the check waits for the clock.
    std::shared_ptr<PrivateFiles::Secret> still;
    try {
        still = std::make_shared<PrivateFiles::Secret>(checkName("jpg"));
    } catch (const std::exception &) {
        co_return found; // no still: the outcome stands
    }
    // The frame is taken from the clip that the last successful pull left at `mp4`. If none can be
    // taken, the outcome stands without a picture, and `still` removes whatever was written when
    // it goes.
    auto taking = snapshot(ffmpeg, mp4, still->path());
    if (co_await taking) {
        // The path is read before the move, which leaves `still` null. From then on the result
        // shares ownership of the file, so the picture lasts as long as some copy of the result
        // holds it.
        r->snapshotPath = still->path();
        r->still = std::move(still);
    }
    co_return found;
}

// Minutes as signed hours and minutes: 90 gives "+" with 1 hour and 30 minutes, -60 gives a minus
// sign with 1 hour, 30 gives minutes alone, and 0 gives 0 hours without a sign.
QString hoursText(qint64 offset)
{
    const qint64 magnitude = offset < 0 ? -offset : offset;
    const QString sign = offset > 0 ? QStringLiteral("+") : offset < 0 ? QStringLiteral("\u2212") : QString();
    const qint64 hours = magnitude / 60;
    const qint64 minutes = magnitude % 60;
    if (minutes == 0)
        return sign + number(hours) + QStringLiteral(" ساعة");
    if (hours == 0)
        return sign + number(minutes) + QStringLiteral(" دقيقة");
    return sign + number(hours) + QStringLiteral(" ساعة و") + number(minutes) + QStringLiteral(" دقيقة");
}

} // namespace

// All steps start as "skip", so a check that ends early leaves the steps it never reached marked
// that way.
QList<CheckStep> checkSteps()
{
    const QString skip = QStringLiteral("skip");
    return {{QStringLiteral("الشبكة"), skip, {}},
            {QStringLiteral("الدخول"), skip, {}},
            {QStringLiteral("التسجيل المحفوظ"), skip, {}},
            {QStringLiteral("التوقيت"), skip, {}}};
}

// A suggested offset takes precedence over any clock difference. Without one, the difference in
// seconds decides, and with neither the user is asked to compare the clocks by eye.
CheckStep timing(std::optional<double> clockDifference, std::optional<qint64> suggestedOffset)
{
    CheckStep s = checkSteps()[Timing];
    if (suggestedOffset) {
        s.state = QStringLiteral("warn");
        s.text = QStringLiteral("التسجيل ظهر بفرق ") + hoursText(*suggestedOffset)
               + QStringLiteral(". اختر هذا الفرق في «فرق توقيت الجهاز» ثم احفظ.");
        return s;
    }
    s.state = QStringLiteral("ok");
    if (!clockDifference) {
        s.text = QStringLiteral("التسجيل في وقته. قارن الساعة في الصورة بساعة الكمبيوتر للتأكد.");
        return s;
    }
    const double d = std::abs(*clockDifference);
    // The warning starts at exactly two minutes, before rounding: 119 seconds is still "ok" and
    // shown in seconds, while 150 seconds warns and is shown as 3 minutes.
    if (d / 60.0 >= 2.0) {
        s.state = QStringLiteral("warn");
        s.text = QStringLiteral("ساعة الجهاز تختلف عن ساعة الكمبيوتر بـ") + number(qint64(std::round(d / 60.0)))
               + QStringLiteral(" دقيقة. صحّح ساعة الجهاز (المنطقة GMT+1، ويُفضّل تفعيل NTP).");
        return s;
    }
    // Rounded first, so 1.4 seconds counts as a match and 1.5 is shown as 2.
    const qint64 seconds = qint64(std::round(d));
    s.text = seconds <= 1 ? QStringLiteral("ساعة الجهاز مطابقة · لا حاجة لفرق التوقيت")
                          : QStringLiteral("فرق ") + number(seconds) + QStringLiteral(" ثوانٍ فقط · لا حاجة لفرق التوقيت");
    return s;
}

// Runs the steps in order and stops at the first that fails. The arguments are taken by value
// because the coroutine goes on using them after it has been suspended.
QCoro::Task<CheckResult> check(std::optional<QString> ffmpeg, DvrConfig cfg, qint64 channel)
{
    QElapsedTimer elapsed;
    elapsed.start();
    CheckResult r;
    r.steps = checkSteps();
    const QString host = cfg.hostPart();
    const QString port = number(cfg.effectivePort());

    // Without ffmpeg nothing can be pulled, so the check ends before it contacts the recorder.
    if (!ffmpeg) {
        set(r, Network, "bad", QStringLiteral("قارئ الفيديو (ffmpeg) غير موجود بجانب البرنامج. أعد تثبيت البرنامج."));
        finish(r, elapsed, QStringLiteral("قارئ الفيديو غير موجود على هذا الكمبيوتر"));
        co_return r;
    }
    // The raw host and port go in: canReach() drops the path template and applies the default port
    // itself, which matches the `host` and `port` shown in the messages.
    auto probing = canReach(cfg.host, cfg.port);
    const bool answers = co_await probing;
    if (!answers) {
        set(r, Network, "bad", QStringLiteral("لا رد من ") + host + QLatin1Char(':') + port
                                 + QStringLiteral(". تأكد أن هذا الكمبيوتر على شبكة المحل، وأن العنوان والمنفذ صحيحان."));
        finish(r, elapsed, QStringLiteral("جهاز التسجيل ") + host + QStringLiteral(" لا يرد على المنفذ ") + port);
        co_return r;
    }
    set(r, Network, "ok", QStringLiteral("الجهاز يرد على ") + host + QLatin1Char(':') + port + QStringLiteral(" · قارئ الفيديو موجود"));

    // The clock is read while the pulls run, and waited for on every path from here on.
    QCoro::Task<std::optional<QDateTime>> clockRead = readClock(cfg);

    Found found;
    // The clip goes with this frame, or with the program should it end while the check waits.
    std::unique_ptr<PrivateFiles::Secret> clip;
    // Stays empty when the clip's file cannot be held, and the pulls are then skipped.
    QString mp4;
    try {
        clip = std::make_unique<PrivateFiles::Secret>(checkName("mp4"));
        mp4 = clip->path();
    } catch (const std::exception &e) {
        found.error = QStringLiteral("تعذّر إنشاء ملف مؤقت: ") + QString::fromUtf8(e.what());
        set(r, Recording, "bad", *found.error);
    }
    if (!mp4.isEmpty()) {
        // recording() writes its steps through the pointer to `r`, which stays valid because this
        // frame waits for it to end.
        auto pulls = recording(*ffmpeg, cfg, channel, mp4, &r);
        found = co_await pulls;
    }

    const std::optional<QDateTime> clock = co_await clockRead;
    // After an error the timing step stays "skip", and a clock that was read is not reported.
    if (!found.error) {
        r.recorderClock = clock;
        const QDateTime now = Clock::now();
        // Left empty when the clock could not be read or an offset is suggested.
        std::optional<double> difference;
        if (clock && !found.suggested)
            difference = double(now.msecsTo(*clock)) / 1000.0;
        r.suggestedOffset = found.suggested;
        r.steps[Timing] = timing(difference, found.suggested);
    }
    finish(r, elapsed, found.error);
    // The still has been taken by now and lives on through `r`, so the clip is no longer needed.
    clip.reset();
    co_return r;
}

} // namespace RecorderPull
