#include "RecorderPull.h"

#include "Ending.h"
#include "PrivateFiles.h"
#include "Rtsp.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTimer>
#include <QUuid>

#include <atomic>
#include <cmath>
#include <coroutine>
#include <exception>
#include <memory>

#ifdef Q_OS_LINUX
#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>
#endif

namespace RecorderPull {

// --- ffmpeg ---

QStringList ffmpegCandidates(const QString &ownFolder, const std::optional<QByteArray> &pathVariable)
{
    QStringList list;
    if (!ownFolder.isEmpty())
        list << ownFolder + QStringLiteral("/ffmpeg");
    list << QStringLiteral("/opt/homebrew/bin/ffmpeg") << QStringLiteral("/usr/local/bin/ffmpeg");
    if (pathVariable) {
        for (const QString &entry : QString::fromLocal8Bit(*pathVariable).split(QLatin1Char(':'), Qt::SkipEmptyParts))
            list << entry + QStringLiteral("/ffmpeg");
    }
    return list;
}

std::optional<QString> firstExecutable(const QStringList &candidates)
{
    for (const QString &path : candidates) {
        const QFileInfo info(path);
        if (info.isFile() && info.isExecutable())
            return path;
    }
    return std::nullopt;
}

std::optional<QString> ffmpegPath()
{
    const QString own = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
    std::optional<QByteArray> path;
    if (qEnvironmentVariableIsSet("PATH"))
        path = qgetenv("PATH");
    return firstExecutable(ffmpegCandidates(own, path));
}

QString timeoutText()
{
    return QStringLiteral("انتهت مهلة القراءة من جهاز التسجيل");
}

namespace {

// A text of UTF-8 bytes; none when they are not valid UTF-8.
std::optional<QString> utf8(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// One ffmpeg child and what it has said so far.
// ffmpeg repeats what the recorder answers for as long as a pull runs: keep the last of its
// error output (where its verdict stands) and drop a progress line that never ends.
constexpr qsizetype errorTail = 64 * 1024;
constexpr qsizetype longestProgressLine = 4096;

void keepTail(QByteArray &errors, const QByteArray &more)
{
    errors += more;
    if (errors.size() <= errorTail)
        return;
    qsizetype from = errors.size() - errorTail;
    // Start on a whole character, so the tail still reads as UTF-8.
    while (from < errors.size() && (quint8(errors.at(from)) & 0xC0) == 0x80)
        ++from;
    errors.remove(0, from);
}

// The children running, where the end's step (a signal handler) can read them: an ffmpeg goes
// on reading the recorder, and a pull's list file is removed, only while the program lives.
std::atomic<qint64> runningChildren[64];

void endChildren() noexcept
{
#ifdef Q_OS_UNIX
    for (std::atomic<qint64> &slot : runningChildren) {
        if (const qint64 pid = slot.exchange(0); pid > 1)
            ::kill(pid_t(pid), SIGTERM);
    }
#endif
}

// Holds a started child's process id in a free slot until the child ends. Full slots track
// nothing; the parent-death signal still ends such a child.
class Running
{
public:
    void hold(qint64 pid)
    {
        Ending::add(&endChildren);
        for (std::atomic<qint64> &slot : runningChildren) {
            qint64 free = 0;
            if (slot.compare_exchange_strong(free, pid)) {
                slot_ = &slot;
                pid_ = pid;
                return;
            }
        }
    }
    void release()
    {
        if (slot_) {
            qint64 held = pid_;
            slot_->compare_exchange_strong(held, 0);
            slot_ = nullptr;
        }
    }
    ~Running() { release(); }

private:
    std::atomic<qint64> *slot_ = nullptr;
    qint64 pid_ = 0;
};

struct Child
{
    QProcess process;
    QTimer timeout;
    QByteArray errors;
    QString pending;                   // stdout text not yet ended by a line feed
    bool timedOut = false;
    bool startFailed = false;
    bool ended = false;
    std::coroutine_handle<> waiter;
    Running running;

    void end()
    {
        if (ended)
            return;
        ended = true;
        running.release();
        timeout.stop();
        if (waiter) {
            // Resumed from the event loop, never inside QProcess's own signal.
            const auto h = std::exchange(waiter, nullptr);
            QTimer::singleShot(0, QCoreApplication::instance(), [h] { h.resume(); });
        }
    }
    void stop()
    {
        if (process.state() != QProcess::NotRunning)
            process.terminate();
    }
};

struct Ended
{
    Child *child;
    bool await_ready() const noexcept { return child->ended; }
    void await_suspend(std::coroutine_handle<> h) noexcept { child->waiter = h; }
    void await_resume() const noexcept {}
};

void readProgress(Child &c, const std::function<void(qint64)> &progressUs)
{
    const QByteArray chunk = c.process.readAllStandardOutput();
    if (!progressUs || chunk.isEmpty())
        return;
    const auto text = utf8(chunk);
    if (!text)
        return;
    c.pending += *text;
    if (c.pending.size() > longestProgressLine && !c.pending.contains(QLatin1Char('\n')))
        c.pending.clear();
    qsizetype newline;
    while ((newline = c.pending.indexOf(QLatin1Char('\n'))) >= 0) {
        const QString line = c.pending.left(newline);
        c.pending = c.pending.mid(newline + 1);
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        const QString key = line.left(eq);
        if (key != QLatin1String("out_time_us") && key != QLatin1String("out_time_ms"))
            continue;
        bool ok = false;
        const qint64 value = line.mid(eq + 1).toLongLong(&ok);
        if (ok && value >= 1)
            progressUs(value);
    }
}

} // namespace

QCoro::Task<RunResult> run(QString ffmpeg, QStringList args, double timeout, std::function<void(qint64)> progressUs,
                           Cancel cancel)
{
    auto child = std::make_unique<Child>();
    Child *c = child.get();
    c->process.setProgram(ffmpeg);
    c->process.setArguments(args);
    c->process.setProcessChannelMode(QProcess::SeparateChannels);
#ifdef Q_OS_LINUX
    // The child ends with the program, also when nothing of the program runs to end it (SIGKILL):
    // the kernel sends it SIGTERM when the thread that started it goes. A program that went
    // before the child could ask for that is gone already: the child ends at once.
    const pid_t parent = ::getpid();
    c->process.setChildProcessModifier([parent] {
        if (::prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || ::getppid() != parent)
            ::_exit(127);
    });
#endif
    c->timeout.setSingleShot(true);

    QObject::connect(&c->process, &QProcess::readyReadStandardError, &c->process,
                     [c] { keepTail(c->errors, c->process.readAllStandardError()); });
    QObject::connect(&c->process, &QProcess::readyReadStandardOutput, &c->process,
                     [c, progressUs] { readProgress(*c, progressUs); });
    QObject::connect(&c->timeout, &QTimer::timeout, &c->process, [c] {
        if (c->process.state() != QProcess::NotRunning) {
            c->timedOut = true;
            c->process.terminate();
        }
    });
    QObject::connect(&c->process, &QProcess::started, &c->process, [c, cancel, timeout] {
        c->running.hold(c->process.processId());
        c->timeout.start(int(std::clamp(timeout * 1000.0, 0.0, 2.0e9)));
        // A cancel that came before the child existed ends it now rather than at its time-out.
        if (cancel.isCancelled())
            c->stop();
    });
    QObject::connect(&c->process, &QProcess::errorOccurred, &c->process, [c](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart) {
            c->startFailed = true;
            c->end();
        }
    });
    QObject::connect(&c->process, &QProcess::finished, &c->process, [c] { c->end(); });
    if (cancel)
        QObject::connect(cancel.signal(), &CancelSignal::cancelled, &c->process, [c] { c->stop(); });

    c->process.start(QIODevice::ReadOnly);
    Ended ended{c};
    co_await ended;

    if (c->startFailed)
        co_return RunResult{1, QStringLiteral("تعذّر تشغيل ffmpeg: ") + c->process.errorString()};
    keepTail(c->errors, c->process.readAllStandardError());
    if (c->timedOut || c->process.exitStatus() == QProcess::CrashExit)
        co_return RunResult{-1, timeoutText()};
    co_return RunResult{c->process.exitCode(), utf8(c->errors).value_or(QString())};
}

// --- clip pull and still ---

qint64 durationSeconds(const QDateTime &start, const QDateTime &end)
{
    const qint64 ms = start.msecsTo(end);
    const qint64 seconds = ms <= 0 ? 0 : (ms + 999) / 1000;
    return std::max<qint64>(1, seconds);
}

QStringList ffmpegArguments(const QString &list, qint64 seconds, bool audio, const QString &quality,
                            const QString &output, bool progress)
{
    const bool high = quality == QLatin1String("720p");
    QStringList a{QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                  QStringLiteral("-y")};
    if (progress)
        a << QStringLiteral("-nostats") << QStringLiteral("-progress") << QStringLiteral("pipe:1");
    a << QStringLiteral("-f") << QStringLiteral("concat") << QStringLiteral("-safe") << QStringLiteral("0")
      << QStringLiteral("-protocol_whitelist") << QStringLiteral("file,rtsp,tcp");
    a << QStringLiteral("-i") << list << QStringLiteral("-t") << QString::number(seconds);
    a << QStringLiteral("-vf") << (high ? QStringLiteral("scale=-2:720") : QStringLiteral("scale=-2:480"))
      << QStringLiteral("-r") << QStringLiteral("10") << QStringLiteral("-c:v") << QStringLiteral("libx264")
      << QStringLiteral("-preset") << QStringLiteral("veryfast") << QStringLiteral("-crf")
      << (high ? QStringLiteral("28") : QStringLiteral("30"));
    if (audio)
        a << QStringLiteral("-c:a") << QStringLiteral("aac") << QStringLiteral("-b:a") << QStringLiteral("48k")
          << QStringLiteral("-ac") << QStringLiteral("1");
    else
        a << QStringLiteral("-an");
    a << QStringLiteral("-movflags") << QStringLiteral("+faststart") << output;
    return a;
}

QByteArray inputList(const QString &address)
{
    QByteArray quoted;
    for (const char c : address.toUtf8()) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f)
            quoted += '%' + QByteArray::number(u, 16).rightJustified(2, '0').toUpper();
        else if (c == '\'')
            quoted += "'\\''";   // out of the quotes, an escaped quote, back in
        else
            quoted += c;
    }
    return "ffconcat version 1.0\nfile '" + quoted + "'\noption rtsp_transport tcp\n";
}

namespace {

// ffmpeg's words with the list taken out: it names its input by the list's path, and the concat
// reader adds a line of its own; what stays reads as a direct pull's text.
QString withoutList(QString text, const QString &list, const QString &address)
{
    static const QRegularExpression concatLine(QStringLiteral("^\\[concat @ [^\\]]*\\] Impossible to open '[^\\n]*'\\n?"),
                                               QRegularExpression::MultilineOption);
    text.remove(concatLine);
    text.replace(list, address);
    return text;
}

// The list file, readable by this user alone; none when it cannot be written.
std::unique_ptr<PrivateFiles::Secret> writeList(const QString &address, QString *error)
{
    try {
        return std::make_unique<PrivateFiles::Secret>(
            QStringLiteral("teravo-pull-") + QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".ffconcat"),
            inputList(address));
    } catch (const std::exception &e) {
        *error = QString::fromUtf8(e.what());
        return nullptr;
    }
}

} // namespace

QCoro::Task<Result> pull(QString ffmpeg, DvrConfig cfg, qint64 channel, QDateTime start, QDateTime end, bool audio,
                         QString quality, QString output, std::optional<qint64> offsetMinutes,
                         std::function<void(double)> progress, Cancel cancel)
{
    const qint64 seconds = durationSeconds(start, end);
    const qint64 offset = offsetMinutes.value_or(cfg.timeOffsetMinutes);
    const QString address = Rtsp::url(cfg, channel, start, end, offset);
    // An older file must never pass for this pull's.
    QFile::remove(output);
    QString error;
    // Held by this frame: removed when ffmpeg ends, or by the program's end if this pull never
    // comes back from its wait.
    const std::unique_ptr<PrivateFiles::Secret> secret = writeList(address, &error);
    if (!secret)
        co_return Result{false, QStringLiteral("other"), QStringLiteral("تعذّر إنشاء ملف مؤقت: ") + error, false, 0};
    const QString list = secret->path();
    const QStringList args = ffmpegArguments(list, seconds, audio, quality, output, bool(progress));
    std::function<void(qint64)> progressUs;
    if (progress) {
        progressUs = [progress, seconds](qint64 us) {
            progress(std::min(double(us) / 1'000'000.0 / double(seconds), 1.0));
        };
    }
    auto running = run(ffmpeg, args, double(3 * seconds + 120), progressUs, cancel);
    const RunResult r = co_await running;
    secret->remove();

    const QFileInfo info(output);
    const std::optional<qint64> size = info.exists() ? std::optional<qint64>(info.size()) : std::nullopt;
    if (size && r.status == 0 && *size >= 1024)
        co_return Result{true, QStringLiteral("ok"), QString(), false, *size};

    Rtsp::Explanation e = Rtsp::explain(withoutList(r.text, list, address), r.status, cfg);
    if (r.status == 0 && e.kind == QLatin1String("other"))
        e = Rtsp::explain(QStringLiteral("Output file is empty"), 0);
    co_return Result{false, e.kind, e.message, e.gone, 0};
}

QCoro::Task<bool> snapshot(QString ffmpeg, QString mp4, QString jpg, Cancel cancel)
{
    const QStringList args{QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                           QStringLiteral("-y"), QStringLiteral("-ss"), QStringLiteral("1"), QStringLiteral("-i"), mp4,
                           QStringLiteral("-frames:v"), QStringLiteral("1"), QStringLiteral("-q:v"), QStringLiteral("4"),
                           jpg};
    auto running = run(ffmpeg, args, 30.0, {}, cancel);
    const RunResult r = co_await running;
    co_return r.status == 0 && QFileInfo::exists(jpg);
}

QString safeName(const QString &id)
{
    bool plain = !id.isEmpty();
    for (const QChar ch : id) {
        const bool ok = (ch >= QLatin1Char('a') && ch <= QLatin1Char('z')) || (ch >= QLatin1Char('A') && ch <= QLatin1Char('Z'))
                        || (ch >= QLatin1Char('0') && ch <= QLatin1Char('9')) || ch == QLatin1Char('-')
                        || ch == QLatin1Char('_');
        if (!ok) {
            plain = false;
            break;
        }
    }
    return plain ? id : QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

} // namespace RecorderPull
