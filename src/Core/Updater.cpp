#include "Updater.h"

#include "Clock.h"
#include "JSON.h"
#include "PrivateFiles.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <QHashFunctions>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>

#include <qcoro/qcorofuture.h>
#include <qcoro/qcoronetworkreply.h>

#include <sodium.h>

#include <csignal>
#include <limits>
#include <unistd.h>

#include <cmath>
#include <memory>

size_t qHash(const ReleaseNote &note, size_t seed)
{
    return qHashMulti(seed, note.version, note.date, note.notes);
}

namespace {

std::optional<QString> text(const J &object, const char *key)
{
    const J v = object[key];
    if (v.kind() != J::Kind::Str)
        return std::nullopt;
    return v.rawStr();
}

std::optional<QStringList> texts(const J &value)
{
    if (value.kind() != J::Kind::Arr)
        return std::nullopt;
    QStringList out;
    for (const J &line : value.rawArr()) {
        if (line.kind() != J::Kind::Str)
            return std::nullopt;
        out.append(line.rawStr());
    }
    return out;
}

std::optional<ReleaseNote> decodeNote(const J &v)
{
    if (v.kind() != J::Kind::Obj)
        return std::nullopt;
    const auto version = text(v, "version");
    const auto date = text(v, "date");
    const auto notes = texts(v["notes"]);
    if (!version || !date || !notes)
        return std::nullopt;
    return ReleaseNote{*version, *date, *notes};
}

// A version part: a whole decimal 64-bit integer with an optional sign, else 0.
qint64 part(const QString &piece)
{
    // Anchored at both ends: "$" alone would also let a piece end in a line break.
    static const QRegularExpression whole(QRegularExpression::anchoredPattern(QStringLiteral("[+-]?[0-9]+")));
    if (!whole.match(piece).hasMatch())
        return 0;
    bool ok = false;
    const qint64 n = (piece.startsWith(QLatin1Char('+')) ? piece.mid(1) : piece).toLongLong(&ok, 10);
    return ok ? n : 0;
}

QList<qint64> parts(const QString &version)
{
    QList<qint64> out;
    for (const QString &piece : version.split(QLatin1Char('.'), Qt::SkipEmptyParts))
        out.append(part(piece));
    return out;
}

} // namespace

std::optional<UpdateManifest> UpdateManifest::decode(const QByteArray &json)
{
    const auto v = J::parse(json);
    if (!v || v->kind() != J::Kind::Obj)
        return std::nullopt;
    UpdateManifest m;
    const auto version = text(*v, "version");
    const auto date = text(*v, "date");
    const auto file = text(*v, "file");
    const auto sha = text(*v, "sha256");
    const J size = (*v)["size"];
    const J releases = (*v)["releases"];
    if (!version || !date || !file || !sha || size.kind() != J::Kind::Num || releases.kind() != J::Kind::Arr)
        return std::nullopt;
    const double bytes = size.rawNum();
    if (!std::isfinite(bytes) || std::trunc(bytes) != bytes || std::fabs(bytes) >= 9.2e18)
        return std::nullopt;
    m.version = *version;
    m.date = *date;
    m.file = *file;
    m.sha256 = *sha;
    m.size = qint64(bytes);
    for (const J &r : releases.rawArr()) {
        auto note = decodeNote(r);
        if (!note)
            return std::nullopt;
        m.releases.append(*note);
    }
    return m;
}

QString Updater::currentText()
{
    const QString v = QStringLiteral(TERAVO_VERSION);
    return v.isEmpty() ? QStringLiteral("1.0.0") : v;
}

std::optional<QUrl> Updater::url(const QString &server, const QString &path)
{
    QString base = server;
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    const QUrl u(base + QLatin1Char('/') + path, QUrl::StrictMode);
    if (!u.isValid() || u.isRelative())
        return std::nullopt;
    return u;
}

QCoro::Task<std::optional<UpdateManifest>> Updater::fetch(QString server)
{
    const qint64 now = Clock::now().toSecsSinceEpoch();
    const QString path = QStringLiteral(TERAVO_UPDATE_MANIFEST) + QStringLiteral("?t=") + QString::number(now);
    const auto address = url(server, path);
    if (!address)
        co_return std::nullopt;

    auto nam = std::make_unique<QNetworkAccessManager>();
    QNetworkRequest request(*address);
    request.setTransferTimeout(20'000);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    // The reply is the manager's child and goes with it.
    QNetworkReply *reply = nam->get(request);
    co_await reply;

    if (reply->error() != QNetworkReply::NoError)
        co_return std::nullopt;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status != 200)
        co_return std::nullopt;
    const QByteArray body = reply->readAll();
    auto manifest = UpdateManifest::decode(body);
    if (!manifest || manifest->file.isEmpty())
        co_return std::nullopt;
    co_return manifest;
}

std::strong_ordering Updater::compare(const QString &a, const QString &b)
{
    const QList<qint64> x = parts(a);
    const QList<qint64> y = parts(b);
    const qsizetype n = qMax(x.size(), y.size());
    for (qsizetype i = 0; i < n; ++i) {
        const qint64 p = x.value(i, 0);
        const qint64 q = y.value(i, 0);
        if (p != q)
            return p < q ? std::strong_ordering::less : std::strong_ordering::greater;
    }
    return std::strong_ordering::equal;
}

QList<ReleaseNote> Updater::newReleases(const UpdateManifest &manifest)
{
    QList<ReleaseNote> out;
    const QString installed = currentText();
    for (const ReleaseNote &note : manifest.releases) {
        if (compare(note.version, installed) == std::strong_ordering::greater)
            out.append(note);
    }
    return out;
}

// --- download and check ---

namespace {

QString updateFolderPath()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.cache");
    return QDir(base).filePath(QStringLiteral("teravo/Teravo-Update"));
}

QNetworkRequest plainRequest(const QUrl &address)
{
    QNetworkRequest request(address);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    return request;
}

// A network manager that goes with deleteLater: the coroutine may resume inside one of its
// reply's own calls (an abort), and the reply must outlive that call.
struct LaterManager
{
    QNetworkAccessManager *nam = new QNetworkAccessManager;
    ~LaterManager() { nam->deleteLater(); }
    LaterManager() = default;
    LaterManager(const LaterManager &) = delete;
    LaterManager &operator=(const LaterManager &) = delete;
};

int statusOf(QNetworkReply *reply)
{
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

// The stream of one archive download: chunks of 256 KiB written to the ".part" file as they
// fill, a cancel check before each write.
struct Transfer
{
    QNetworkReply *reply = nullptr;
    Cancel cancel;
    Updater::Progress progress;
    QString partPath;
    qint64 fallbackSize = 0;

    QFile part;
    QByteArray buffer;
    bool began = false;
    bool refused = false;      // a status other than 200
    QString fileError;
    bool stoppedForCancel = false;
    bool stopped = false;
    qint64 received = 0;
    qint64 expected = 0;
    qint64 announced = 0;   // the reply's Content-Length, 0 when it gave none

    // Once the reply's head is known: its status, the expected length and a new ".part" file.
    bool begin()
    {
        if (began)
            return !refused && fileError.isEmpty();
        began = true;
        if (statusOf(reply) != 200) {
            refused = true;
            return false;
        }
        announced = std::max<qint64>(0, reply->header(QNetworkRequest::ContentLengthHeader).toLongLong());
        expected = announced >= 1 ? announced : fallbackSize;
        buffer.reserve(Updater::chunkBytes);
        part.setFileName(partPath);
        if (!part.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            fileError = part.errorString();
            return false;
        }
        return true;
    }

    bool write(const QByteArray &bytes)
    {
        if (bytes.isEmpty())
            return true;
        if (part.write(bytes) != bytes.size()) {
            fileError = part.errorString();
            return false;
        }
        received += bytes.size();
        return true;
    }

    // Ends the transfer from inside its own signal: the abort is queued, because an abort here
    // would finish the reply, and so resume the download and free the reply, under our feet.
    void stop()
    {
        stopped = true;
        QMetaObject::invokeMethod(reply, &QNetworkReply::abort, Qt::QueuedConnection);
    }

    void arrived()
    {
        if (stopped)
            return;
        if (!begin()) {
            stop();
            return;
        }
        buffer.append(reply->readAll());
        while (buffer.size() >= Updater::chunkBytes) {
            if (cancel.isCancelled()) {
                stoppedForCancel = true;
                stop();
                return;
            }
            if (!write(buffer.first(Updater::chunkBytes))) {
                stop();
                return;
            }
            buffer.remove(0, Updater::chunkBytes);
            progress(received, expected);
        }
    }
};

// Fetches "<file>.sig" beside the archive by the same 200-only rule. Any other status leaves no
// signature, which the check then refuses; a broken transfer is thrown.
QCoro::Task<> fetchSignature(QString server, QString file, QString sigPath, Cancel cancel)
{
    QFile::remove(sigPath);
    const auto address = Updater::url(server, file + QStringLiteral(".sig"));
    if (!address)
        throw UpdateFailure("the signature's address is not valid");
    LaterManager manager;
    QNetworkReply *reply = manager.nam->get(plainRequest(*address));
    if (cancel)
        QObject::connect(cancel.signal(), &CancelSignal::cancelled, reply, &QNetworkReply::abort, Qt::QueuedConnection);
    co_await reply;
    if (cancel.isCancelled())
        throw Cancelled();
    if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid() && statusOf(reply) != 200)
        co_return;
    if (reply->error() != QNetworkReply::NoError)
        throw UpdateFailure(reply->errorString().toStdString());
    const QByteArray body = reply->readAll();
    QSaveFile out(sigPath);
    if (!out.open(QIODevice::WriteOnly) || out.write(body) != body.size() || !out.commit())
        throw UpdateFailure(out.errorString().toStdString());
}

} // namespace

QString Updater::folder()
{
    const QString dir = updateFolderPath();
    try {
        PrivateFiles::makePrivate(dir);
    } catch (const std::runtime_error &e) {
        throw UpdateFailure(e.what());
    }
    return dir;
}

std::optional<QString> Updater::localName(const QString &file)
{
    const QString name = file.section(QLatin1Char('/'), -1);
    if (name.isEmpty() || name == QStringLiteral(".") || name == QStringLiteral("..")
        || name.contains(QLatin1Char('\\')) || name.contains(QChar(0)))
        return std::nullopt;
    return name;
}

QCoro::Task<QString> Updater::download(QString server, UpdateManifest manifest, Progress progress, Cancel cancel)
{
    // The name is checked before anything is written: "." or ".." would make the final step
    // delete the update folder or its parent.
    const auto name = localName(manifest.file);
    if (!name)
        throw UpdateFailure("the update's file name cannot be used");
    const QString dir = folder();
    const QString destination = QDir(dir).filePath(*name);
    const QString sigPath = destination + QStringLiteral(".sig");
    const QString want = manifest.sha256.toLower();

    if (QFileInfo(destination).isFile() && !QFileInfo(destination).isSymLink()) {
        QString have;
        try {
            have = co_await hashAway(destination);
        } catch (const UpdateFailure &) {
            have.clear();
        }
        if (have == want) {
            progress(manifest.size, manifest.size);
            if (!QFileInfo::exists(sigPath))
                co_await fetchSignature(server, manifest.file, sigPath, cancel);
            co_return destination;
        }
    }

    const auto address = url(server, manifest.file);
    if (!address)
        throw UpdateFailure("badURL: the update's address is not valid");
    cancel.check();

    LaterManager manager;
    auto transfer = std::make_shared<Transfer>();
    transfer->cancel = cancel;
    transfer->progress = progress;
    transfer->partPath = destination + QStringLiteral(".part");
    transfer->fallbackSize = manifest.size;
    QNetworkReply *reply = manager.nam->get(plainRequest(*address));
    transfer->reply = reply;
    QObject::connect(reply, &QIODevice::readyRead, reply, [transfer] { transfer->arrived(); });
    // Queued: a cancel may come from the progress callback, inside the transfer's own signal.
    if (cancel)
        QObject::connect(cancel.signal(), &CancelSignal::cancelled, reply, &QNetworkReply::abort, Qt::QueuedConnection);
    co_await reply;

    Transfer &t = *transfer;
    if (cancel.isCancelled() || t.stoppedForCancel)
        throw Cancelled();
    if (t.refused || (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid() && statusOf(reply) != 200))
        throw UpdateFailure("badServerResponse: the update's reply is not 200");
    if (!t.fileError.isEmpty())
        throw UpdateFailure(t.fileError.toStdString());
    if (reply->error() != QNetworkReply::NoError)
        throw UpdateFailure(reply->errorString().toStdString());
    if (t.stopped || !t.begin())
        throw UpdateFailure(t.fileError.isEmpty() ? "badServerResponse" : t.fileError.toStdString());

    // The stream ended: the rest of the buffer, the close, the digest and the move run to the end.
    t.buffer.append(reply->readAll());
    if (!t.write(t.buffer))
        throw UpdateFailure(t.fileError.toStdString());
    t.buffer.clear();
    if (!t.part.flush()) {
        t.part.close();
        throw UpdateFailure(t.part.errorString().toStdString());
    }
    t.part.close();
    // A connection closed before the announced length arrived is a broken transfer, not a spoilt
    // file, even where the network layer ends it without an error.
    if (t.announced > 0 && t.received < t.announced) {
        QFile::remove(t.partPath);
        throw UpdateFailure("the transfer ended before the whole file arrived");
    }
    progress(t.received, t.expected);

    const QString digest = co_await hashAway(t.partPath);
    if (digest != want) {
        QFile::remove(t.partPath);
        throw UpdateError(digestMessage);
    }
    QFile::remove(destination);
    if (!QFile::rename(t.partPath, destination))
        throw UpdateFailure("cannot move the download into place");
    co_await fetchSignature(server, manifest.file, sigPath, cancel);
    co_return destination;
}

QString Updater::hash(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw UpdateFailure(file.errorString().toStdString());
    QCryptographicHash sha(QCryptographicHash::Sha256);
    for (;;) {
        const QByteArray piece = file.read(hashPieceBytes);
        if (piece.isEmpty()) {
            if (file.error() != QFileDevice::NoError)
                throw UpdateFailure(file.errorString().toStdString());
            break;
        }
        sha.addData(piece);
    }
    return QString::fromLatin1(sha.result().toHex());
}

QCoro::Task<QString> Updater::hashAway(QString path)
{
    // An exception cannot cross the future; it comes back as a flag and is thrown here.
    auto work = QtConcurrent::run([path]() -> std::pair<QString, QString> {
        try {
            return {hash(path), QString()};
        } catch (const UpdateFailure &e) {
            return {QString(), QString::fromUtf8(e.what())};
        }
    });
    const auto [digest, failure] = co_await work;
    if (!failure.isEmpty())
        throw UpdateFailure(failure.toStdString());
    co_return digest;
}

QByteArray Updater::publicKey()
{
    const QByteArray hex = QByteArrayLiteral(TERAVO_UPDATE_PUBKEY).trimmed();
    const QByteArray key = QByteArray::fromHex(hex);
    return key.size() == crypto_sign_PUBLICKEYBYTES && hex.size() == 2 * crypto_sign_PUBLICKEYBYTES ? key : QByteArray();
}

void Updater::verify(const QString &archive)
{
    verify(archive, publicKey());
}

void Updater::verify(const QString &archive, const QByteArray &key)
{
    // A build without the publisher's key installs nothing.
    if (key.size() != crypto_sign_PUBLICKEYBYTES || sodium_init() < 0)
        throw UpdateError(signatureMessage);
    QFile sigFile(archive + QStringLiteral(".sig"));
    if (!sigFile.open(QIODevice::ReadOnly))
        throw UpdateError(signatureMessage);
    const QByteArray signature = sigFile.read(crypto_sign_BYTES + 1);
    if (signature.size() != crypto_sign_BYTES)
        throw UpdateError(signatureMessage);
    QFile file(archive);
    if (!file.open(QIODevice::ReadOnly))
        throw UpdateError(signatureMessage);
    crypto_sign_state state;
    crypto_sign_init(&state);
    for (;;) {
        const QByteArray piece = file.read(hashPieceBytes);
        if (piece.isEmpty()) {
            if (file.error() != QFileDevice::NoError)
                throw UpdateError(signatureMessage);
            break;
        }
        crypto_sign_update(&state, reinterpret_cast<const unsigned char *>(piece.constData()), quint64(piece.size()));
    }
    if (crypto_sign_final_verify(&state, reinterpret_cast<const unsigned char *>(signature.constData()),
                                 reinterpret_cast<const unsigned char *>(key.constData())) != 0)
        throw UpdateError(signatureMessage);
}

namespace {

QByteArray runTar(const QStringList &arguments)
{
    QProcess tar;
    tar.setProgram(QStringLiteral("tar"));
    tar.setArguments(arguments);
    tar.setStandardInputFile(QProcess::nullDevice());
    tar.start();
    if (!tar.waitForStarted(10'000) || !tar.waitForFinished(120'000) || tar.exitStatus() != QProcess::NormalExit
        || tar.exitCode() != 0)
        throw UpdateFailure("the update archive cannot be read");
    return tar.readAllStandardOutput();
}

[[noreturn]] void refuse(const char *why)
{
    throw UpdateFailure(std::string("the update archive is refused: ") + why);
}

// A member name's parts, "." parts dropped; refuses absolute names and "..".
QStringList memberParts(const QString &name)
{
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')))
        refuse("an absolute or empty name");
    QStringList parts;
    for (const QString &p : name.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (p == QStringLiteral(".."))
            refuse("a name with ..");
        if (p != QStringLiteral("."))
            parts.append(p);
    }
    return parts;
}

// A link's target read from the folder of the link: must stay inside the stage.
void checkLinkTarget(const QStringList &linkParts, const QString &target)
{
    if (target.isEmpty() || target.startsWith(QLatin1Char('/')))
        refuse("a link to an absolute path");
    QStringList at = linkParts.mid(0, linkParts.size() - 1);
    for (const QString &p : target.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (p == QStringLiteral("."))
            continue;
        if (p == QStringLiteral("..")) {
            if (at.isEmpty())
                refuse("a link leading out");
            at.removeLast();
        } else {
            at.append(p);
        }
    }
}

} // namespace

QString Updater::unpack(const QString &archive)
{
    const QString stage = QDir(folder()).filePath(QStringLiteral("stage"));
    if (QFileInfo(stage).isSymLink())
        QFile::remove(stage);
    QDir(stage).removeRecursively();

    // Names first, then the long listing for each entry's kind and a link's target; both in the
    // same quoting, one entry a line.
    const QStringList quoting{QStringLiteral("--quoting-style=escape")};
    const QList<QByteArray> names = runTar(QStringList{QStringLiteral("-tzf"), archive} + quoting).split('\n');
    const QList<QByteArray> lines = runTar(QStringList{QStringLiteral("-tvzf"), archive} + quoting).split('\n');
    QStringList links;
    int entries = 0;
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (names[i].isEmpty())
            continue;
        ++entries;
        const QString name = QString::fromUtf8(names[i]);
        const QString line = QString::fromUtf8(lines.value(i));
        const QStringList parts = memberParts(name);
        // Nothing may be written through a link the archive itself makes.
        for (const QString &link : links) {
            if (parts.join(QLatin1Char('/')).startsWith(link + QLatin1Char('/')))
                refuse("an entry inside a link");
        }
        const QChar kind = line.isEmpty() ? QChar() : line.at(0);
        if (kind == QLatin1Char('l')) {
            const QString arrow = name + QStringLiteral(" -> ");
            const qsizetype at = line.indexOf(arrow);
            if (at < 0)
                refuse("an unreadable link");
            checkLinkTarget(parts, line.mid(at + arrow.size()));
            links.append(parts.join(QLatin1Char('/')));
        } else if (kind == QLatin1Char('h')) {
            const QString arrow = name + QStringLiteral(" link to ");
            const qsizetype at = line.indexOf(arrow);
            if (at < 0)
                refuse("an unreadable link");
            memberParts(line.mid(at + arrow.size()));
        } else if (kind != QLatin1Char('-') && kind != QLatin1Char('d')) {
            refuse("an entry that is no file, folder or link");
        }
    }
    if (entries == 0)
        refuse("an empty archive");

    if (!QDir().mkpath(stage))
        throw UpdateFailure("cannot make the stage folder");
    try {
        runTar(QStringList{QStringLiteral("-xzf"), archive, QStringLiteral("-C"), stage, QStringLiteral("--no-same-owner")});
        const QFileInfo program(QDir(stage).filePath(QStringLiteral("bin/teravo")));
        if (!program.isFile() || program.isSymLink())
            refuse("no bin/teravo");
    } catch (...) {
        // Nothing half unpacked stays to be installed.
        QDir(stage).removeRecursively();
        throw;
    }
    return stage;
}

// --- install ---

QString Updater::target()
{
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/.."));
}

bool Updater::canInstall()
{
    return canInstall(target());
}

bool Updater::canInstall(const QString &where)
{
    const QFileInfo info(where);
    if (!info.isDir())
        return false;
    // The installer swaps the whole folder: a program run from a shared prefix (/usr/bin/teravo)
    // or straight from the home folder must never have that folder replaced.
    const QString real = info.canonicalFilePath();
    for (const QString &shared : {QStringLiteral("/"), QStringLiteral("/usr"), QStringLiteral("/usr/local"),
                                  QDir(QDir::homePath()).canonicalPath()}) {
        if (real == shared)
            return false;
    }
    const QByteArray self = QFile::encodeName(info.absoluteFilePath());
    const QByteArray parent = QFile::encodeName(info.absolutePath());
    return ::access(self.constData(), W_OK) == 0 && ::access(parent.constData(), W_OK) == 0;
}

void Updater::install(const QString &archive)
{
    install(InstallPlan{archive, target(), QCoreApplication::applicationPid(), publicKey()});
}

void Updater::install(const InstallPlan &plan)
{
    // Nothing downloaded is unpacked or run before its signature holds.
    verify(plan.archive, plan.key);
    const QString stage = unpack(plan.archive);
    stopEarlierInstaller();
    startInstaller(stage, plan.target, plan.pid);
}

namespace {

// A decimal 32-bit process id above 1 from the pid file's text; 0 otherwise.
qint64 pidIn(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray text = file.read(64).trimmed();
    static const QRegularExpression digits(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{1,10}")));
    if (!digits.match(QString::fromLatin1(text)).hasMatch())
        return 0;
    bool ok = false;
    const qint64 pid = text.toLongLong(&ok);
    return ok && pid > 1 && pid <= std::numeric_limits<qint32>::max() ? pid : 0;
}

} // namespace

bool Updater::stopEarlierInstaller()
{
    const QDir dir(folder());
    const QString pidFile = dir.filePath(QStringLiteral("install.pid"));
    const QString scriptPath = dir.filePath(QStringLiteral("install.sh"));
    bool signalled = false;
    if (const qint64 pid = pidIn(pidFile)) {
        // The number may have outlived its script: only our own waiting installer is stopped.
        QFile cmd(QStringLiteral("/proc/%1/cmdline").arg(pid));
        if (cmd.open(QIODevice::ReadOnly)) {
            const QList<QByteArray> argv = cmd.readAll().split('\0');
            if (argv.size() >= 2 && argv[0] == "/bin/bash" && argv[1] == QFile::encodeName(scriptPath))
                signalled = ::kill(pid_t(pid), SIGTERM) == 0;
        }
    }
    QFile::remove(pidFile);
    return signalled;
}

void Updater::startInstaller(const QString &stage, const QString &where, qint64 pid)
{
    const QDir dir(folder());
    const QString scriptPath = dir.filePath(QStringLiteral("install.sh"));
    const QString pidFile = dir.filePath(QStringLiteral("install.pid"));
    const QString log = dir.filePath(QStringLiteral("install.log"));

    QSaveFile out(scriptPath);
    const QByteArray text = script();
    if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size() || !out.commit())
        throw UpdateFailure(out.errorString().toStdString());

    // An argument list, never a shell line: paths with spaces and quotes reach the script as
    // they are. A detached process gets a session of its own and outlives the program.
    QProcess process;
    process.setProgram(QStringLiteral("/bin/bash"));
    process.setArguments({scriptPath, stage, where, QString::number(pid), pidFile});
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(log, QIODevice::Append);
    process.setStandardErrorFile(log, QIODevice::Append);
    process.setWorkingDirectory(dir.path());
    if (!process.startDetached())
        throw UpdateFailure("the installer cannot be started");

    for (int i = 0; i < 40; ++i) {
        if (const qint64 running = pidIn(pidFile); running && ::kill(pid_t(running), 0) == 0)
            return;
        QThread::msleep(50);
    }
    throw UpdateError(notStartedMessage);
}

QByteArray Updater::script()
{
    return QByteArrayLiteral(R"SH(#!/bin/bash
# Installs an unpacked update: waits for the program to quit, copies the new folder beside the
# installed one, swaps the two and starts the program again ("--updated" only after a swap).
# Arguments: STAGE TARGET PID PIDFILE. Its output is appended to install.log.
STAGE="$1"
TARGET="$2"
PID="$3"
PIDFILE="$4"

trap '' HUP
echo "$$" > "$PIDFILE"
log() { echo "$(date '+%F %T') $*"; }
log "start: pid=$$ app=$PID target=$TARGET stage=$STAGE"

polls=0
while kill -0 "$PID" 2>/dev/null; do
  sleep 0.3
  polls=$((polls + 1))
  if [ "$polls" -ge 2000 ]; then
    log "app still running after 10 min, giving up"
    rm -f "$PIDFILE"
    exit 1
  fi
done
log "app quit"

app=none
[ -f "$STAGE/bin/teravo" ] && app="$STAGE"
done=0
if [ "$app" != none ] && rm -rf "$TARGET.new" && cp -a "$STAGE" "$TARGET.new"; then
  rm -rf "$TARGET.old"
  if mv "$TARGET" "$TARGET.old" && mv "$TARGET.new" "$TARGET"; then
    rm -rf "$TARGET.old"
    done=1
  else
    log "swap failed, restoring"
    [ -d "$TARGET" ] || mv "$TARGET.old" "$TARGET"
    rm -rf "$TARGET.new"
  fi
else
  log "copy failed (app in archive: $app)"
  rm -rf "$TARGET.new"
fi
rm -rf "$STAGE" 2>/dev/null
rm -f "$PIDFILE"

if [ "$done" = 1 ]; then
  log "installed, reopening"
  setsid "$TARGET/bin/teravo" --updated < /dev/null > /dev/null 2>&1 &
else
  setsid "$TARGET/bin/teravo" < /dev/null > /dev/null 2>&1 &
fi
exit 0
)SH");
}

void Updater::quitForInstall()
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        ::_exit(0);
    QTimer::singleShot(400, app, [] { QCoreApplication::quit(); });
    // The installer waits for this process to end; a quit held up by anything still ends it.
    QTimer::singleShot(4000, app, [] { ::_exit(0); });
}
