#include "Updater.h"

#include "Clock.h"
#include "JSON.h"
#include "Later.h"
#include "PrivateFiles.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QSet>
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

#include <archive.h>
#include <archive_entry.h>
#include <sodium.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <limits>
#include <locale.h>
#include <sys/stat.h>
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

    // Goes later: the coroutine resumes inside the reply's abort when the body is too large.
    const auto nam = makeLater<QNetworkAccessManager>();
    QNetworkRequest request(*address);
    request.setTransferTimeout(20'000);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    // The reply is the manager's child and goes with it.
    QNetworkReply *reply = nam->get(request);
    // A manifest is a few kilobytes: a larger body is not read. The abort is queued, since the
    // reply is inside its own signal here.
    auto tooLarge = std::make_shared<bool>(false);
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply, tooLarge](qint64 received, qint64 total) {
        if (*tooLarge || (received <= maxManifestBytes && total <= maxManifestBytes))
            return;
        *tooLarge = true;
        QMetaObject::invokeMethod(reply, &QNetworkReply::abort, Qt::QueuedConnection);
    });
    co_await reply;

    if (*tooLarge || reply->error() != QNetworkReply::NoError || reply->bytesAvailable() > maxManifestBytes)
        co_return std::nullopt;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status != 200)
        co_return std::nullopt;
    const QByteArray body = reply->read(maxManifestBytes);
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
    // A stalled transfer ends as a broken one.
    request.setTransferTimeout(Updater::idleTimeoutMs);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    // A redirect is followed only on the update server itself (scheme, host and port): any
    // other ends the transfer as a reply other than 200.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    return request;
}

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
    qint64 fallbackSize = 0;   // the manifest's size: also the most that is taken

    QFile part;
    QByteArray buffer;
    bool began = false;
    bool refused = false;      // a status other than 200
    QString fileError;
    bool stoppedForCancel = false;
    bool stopped = false;
    bool overflow = false;     // the body went past the manifest's size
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
        if (announced > fallbackSize) {
            overflow = true;
            return false;
        }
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
        if (received + buffer.size() > fallbackSize) {
            overflow = true;
            stop();
            return;
        }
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
    // Goes later: the coroutine may resume inside one of its reply's own calls (an abort).
    const auto manager = makeLater<QNetworkAccessManager>();
    QNetworkReply *reply = manager->get(plainRequest(*address));
    if (cancel)
        QObject::connect(cancel.signal(), &CancelSignal::cancelled, reply, &QNetworkReply::abort, Qt::QueuedConnection);
    // A signature is 64 bytes: a larger body is no signature, and is not read.
    auto tooLarge = std::make_shared<bool>(false);
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply, tooLarge](qint64 received, qint64 total) {
        if (*tooLarge || (received <= Updater::maxSignatureBytes && total <= Updater::maxSignatureBytes))
            return;
        *tooLarge = true;
        QMetaObject::invokeMethod(reply, &QNetworkReply::abort, Qt::QueuedConnection);
    });
    co_await reply;
    if (cancel.isCancelled())
        throw Cancelled();
    if (*tooLarge || reply->bytesAvailable() > Updater::maxSignatureBytes)
        co_return;
    if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid() && statusOf(reply) != 200)
        co_return;
    if (reply->error() != QNetworkReply::NoError)
        throw UpdateFailure(reply->errorString().toStdString());
    const QByteArray body = reply->read(Updater::maxSignatureBytes);
    QSaveFile out(sigPath);
    if (!out.open(QIODevice::WriteOnly) || out.write(body) != body.size() || !out.commit())
        throw UpdateFailure(out.errorString().toStdString());
}

} // namespace

namespace {

// Every folder from the nearest existing one above `dir` up to "/", on its real path: each must
// be ours or root's, and no other user may add, move or remove entries in it (a sticky folder,
// where they can touch only their own entries, excepted). Otherwise someone else could swap the
// update folder for one of theirs.
void checkAbove(const QString &dir)
{
    QString at = QFileInfo(dir).absolutePath();
    while (!QFileInfo::exists(at) && !QFileInfo(at).isSymLink() && at != QStringLiteral("/"))
        at = QFileInfo(at).absolutePath();
    QString real = QFileInfo(at).canonicalFilePath();
    if (real.isEmpty())
        throw UpdateFailure("a folder above the update folder cannot be resolved");
    for (;;) {
        struct stat st {};
        if (::stat(QFile::encodeName(real).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
            throw UpdateFailure("a folder above the update folder cannot be read");
        if (st.st_uid != ::getuid() && st.st_uid != 0)
            throw UpdateFailure("a folder above the update folder belongs to another user");
        const bool sticky = st.st_mode & S_ISVTX;
        if (!sticky && ((st.st_mode & S_IWOTH) || ((st.st_mode & S_IWGRP) && st.st_gid != ::getgid())))
            throw UpdateFailure("a folder above the update folder can be written by other users");
        if (real == QStringLiteral("/"))
            return;
        real = QFileInfo(real).absolutePath();
    }
}

} // namespace

QString Updater::folder()
{
    const QString dir = updateFolderPath();
    checkAbove(dir);
    try {
        PrivateFiles::makePrivate(dir);
    } catch (const std::runtime_error &e) {
        throw UpdateFailure(e.what());
    }
    // Again, now that the missing folders on the way were made.
    checkAbove(dir);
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
            // The signature is asked for again: the publisher may have mended it since.
            co_await fetchSignature(server, manifest.file, sigPath, cancel);
            co_return destination;
        }
    }

    const auto address = url(server, manifest.file);
    if (!address)
        throw UpdateFailure("badURL: the update's address is not valid");
    if (manifest.size < 0 || manifest.size > maxArchiveBytes)
        throw UpdateFailure("the update's size is beyond what an update can be");
    cancel.check();

    const auto manager = makeLater<QNetworkAccessManager>();
    auto transfer = std::make_shared<Transfer>();
    transfer->cancel = cancel;
    transfer->progress = progress;
    transfer->partPath = destination + QStringLiteral(".part");
    transfer->fallbackSize = manifest.size;
    QNetworkReply *reply = manager->get(plainRequest(*address));
    transfer->reply = reply;
    QObject::connect(reply, &QIODevice::readyRead, reply, [transfer] { transfer->arrived(); });
    // Queued: a cancel may come from the progress callback, inside the transfer's own signal.
    if (cancel)
        QObject::connect(cancel.signal(), &CancelSignal::cancelled, reply, &QNetworkReply::abort, Qt::QueuedConnection);
    co_await reply;

    Transfer &t = *transfer;
    if (cancel.isCancelled() || t.stoppedForCancel)
        throw Cancelled();
    // More than the manifest announced can never be the archive it describes.
    const auto spoilt = [&t] {
        t.part.close();
        QFile::remove(t.partPath);
        return UpdateError(digestMessage, QStringLiteral("the body is longer than the manifest's size"));
    };
    if (t.overflow)
        throw spoilt();
    if (t.refused || (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid() && statusOf(reply) != 200))
        throw UpdateFailure("badServerResponse: the update's reply is not 200");
    if (!t.fileError.isEmpty())
        throw UpdateFailure(t.fileError.toStdString());
    if (reply->error() != QNetworkReply::NoError)
        throw UpdateFailure(reply->errorString().toStdString());
    if (t.stopped || !t.begin())
        throw UpdateFailure(t.fileError.isEmpty() ? "badServerResponse" : t.fileError.toStdString());

    // The stream ended: the rest of the buffer, the close, the digest and the move run to the end.
    t.buffer.append(reply->read(manifest.size - t.received - t.buffer.size() + 1));
    if (t.received + t.buffer.size() > manifest.size)
        throw spoilt();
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

namespace {

// A file of the update opened for reading; a regular file only, so that it can be read twice
// from the start and no read waits on a writer. It is opened without blocking (a fifo at the
// name would hold open() until someone writes to it) and checked through the descriptor, so that
// what is checked is what is read. Throws UpdateFailure otherwise.
int openRegular(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        throw UpdateFailure("cannot open an update file");
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        throw UpdateFailure("an update file is no regular file");
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        ::close(fd);
        throw UpdateFailure("cannot open an update file");
    }
    return fd;
}

int openArchive(const QString &archive)
{
    return openRegular(archive);
}

// Closes the descriptor when it goes, also when what reads it throws.
struct OwnedFd
{
    int fd;
    explicit OwnedFd(int fd) : fd(fd) {}
    OwnedFd(const OwnedFd &) = delete;
    OwnedFd &operator=(const OwnedFd &) = delete;
    ~OwnedFd()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

} // namespace

void Updater::verify(const QString &archive, const QByteArray &key)
{
    int fd = -1;
    try {
        fd = openArchive(archive);
    } catch (const UpdateFailure &) {
        throw UpdateError(signatureMessage);
    }
    const OwnedFd owned(fd);
    verify(owned.fd, archive + QStringLiteral(".sig"), key);
}

void Updater::verify(int fd, const QString &signaturePath, const QByteArray &key)
{
    // A build without the publisher's key installs nothing.
    if (key.size() != crypto_sign_PUBLICKEYBYTES || sodium_init() < 0)
        throw UpdateError(signatureMessage);
    int sigFd = -1;
    try {
        sigFd = openRegular(signaturePath);
    } catch (const UpdateFailure &) {
        throw UpdateError(signatureMessage);
    }
    QFile sigFile;
    if (!sigFile.open(sigFd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(sigFd);
        throw UpdateError(signatureMessage);
    }
    const QByteArray signature = sigFile.read(crypto_sign_BYTES + 1);
    if (signature.size() != crypto_sign_BYTES)
        throw UpdateError(signatureMessage);
    crypto_sign_state state;
    crypto_sign_init(&state);
    QByteArray piece(hashPieceBytes, Qt::Uninitialized);
    for (;;) {
        const ssize_t n = ::read(fd, piece.data(), size_t(piece.size()));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw UpdateError(signatureMessage);
        if (n == 0)
            break;
        crypto_sign_update(&state, reinterpret_cast<const unsigned char *>(piece.constData()), quint64(n));
    }
    if (crypto_sign_final_verify(&state, reinterpret_cast<const unsigned char *>(signature.constData()),
                                 reinterpret_cast<const unsigned char *>(key.constData())) != 0)
        throw UpdateError(signatureMessage);
}

namespace {

[[noreturn]] void refuse(const QString &why)
{
    throw UpdateError(Updater::signatureMessage, QStringLiteral("the update archive is refused: ") + why);
}

// The archive's container (gzip, then ustar, GNU or pax headers) as libarchive reads it; what
// it gives is held to the program's own rules before anything is written. Only its gzip filter
// and tar reader are enabled, so no other format and no outside program is ever used.
class Container
{
public:
    // Reads from the descriptor's current place; the descriptor stays the caller's.
    explicit Container(int fd) : a_(archive_read_new(), &archive_read_free)
    {
        if (!a_ || archive_read_support_filter_gzip(a_.get()) != ARCHIVE_OK
            || archive_read_support_format_tar(a_.get()) != ARCHIVE_OK)
            throw UpdateFailure("the archive reader cannot start");
        if (archive_read_open_fd(a_.get(), fd, 65'536) != ARCHIVE_OK)
            refuse(QStringLiteral("the compressed stream is damaged or cut short: ") + why());
        // Exactly one gzip layer over the tar.
        if (archive_filter_count(a_.get()) != 2 || archive_filter_code(a_.get(), 0) != ARCHIVE_FILTER_GZIP)
            refuse(QStringLiteral("the compressed stream is damaged or cut short: not a gzip stream"));
    }

    // The next entry, or null at the archive's end. A header the reader only warns about (a
    // malformed or oversized pax record, a name it cannot convert) is refused like a damaged one.
    archive_entry *next()
    {
        archive_entry *entry = nullptr;
        const int rc = archive_read_next_header(a_.get(), &entry);
        if (rc == ARCHIVE_EOF)
            return nullptr;
        if (rc != ARCHIVE_OK)
            refuse(QStringLiteral("a damaged header: ") + why());
        return entry;
    }

    // Up to `size` bytes of the current entry's data; 0 at its end.
    qint64 read(char *out, qint64 size)
    {
        const la_ssize_t n = archive_read_data(a_.get(), out, size_t(size));
        if (n < 0)
            refuse(QStringLiteral("the archive is damaged or cut short: ") + why());
        return qint64(n);
    }

private:
    QString why() const
    {
        const char *text = archive_error_string(a_.get());
        return text ? QString::fromUtf8(text) : QStringLiteral("unknown error");
    }

    std::unique_ptr<archive, int (*)(archive *)> a_;
};

QByteArray bytesOf(const char *text)
{
    return text ? QByteArray(text) : QByteArray();
}


// A name or a link target as text; bytes that are not UTF-8, control characters and overlong
// names are refused, so that every name the program writes is one line of the release mark.
QString nameText(const QByteArray &bytes)
{
    if (bytes.size() > Updater::maxNameBytes)
        refuse(QStringLiteral("a name too long"));
    const QString text = QString::fromUtf8(bytes);
    if (text.toUtf8() != bytes)
        refuse(QStringLiteral("a name that is not UTF-8"));
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            refuse(QStringLiteral("a name with a control character"));
    }
    return text;
}

// A member name's parts, "." parts dropped; refuses absolute names, empty ones and "..".
QStringList memberParts(const QString &name)
{
    if (name.startsWith(QLatin1Char('/')))
        refuse(QStringLiteral("an absolute name"));
    QStringList parts;
    for (const QString &p : name.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (p == QStringLiteral(".."))
            refuse(QStringLiteral("a name with .."));
        if (p != QStringLiteral("."))
            parts.append(p);
    }
    if (parts.isEmpty())
        refuse(QStringLiteral("an empty name"));
    return parts;
}

// Where a link leads, through every link of the archive: the path's parts inside the stage, or
// a refusal when it leads out (or goes round in circles).
void resolveInside(const QStringList &linkParts, const QString &target, const QHash<QString, QString> &links)
{
    QStringList at = linkParts.mid(0, linkParts.size() - 1);
    QStringList todo = target.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    int followed = 0;
    while (!todo.isEmpty()) {
        const QString p = todo.takeFirst();
        if (p == QStringLiteral("."))
            continue;
        if (p == QStringLiteral("..")) {
            if (at.isEmpty())
                refuse(QStringLiteral("a link leading out"));
            at.removeLast();
            continue;
        }
        at.append(p);
        const auto link = links.constFind(at.join(QLatin1Char('/')));
        if (link == links.constEnd())
            continue;
        // The kernel gives up after 40 links; so does this.
        if (++followed > 40)
            refuse(QStringLiteral("links in a circle"));
        at.removeLast();
        todo = link->split(QLatin1Char('/'), Qt::SkipEmptyParts) + todo;
    }
}

// UTF-8 as this thread's character set while it lives. libarchive converts pax names to the
// locale's character set, which in the C locale fails for every letter beyond ASCII; the names an
// update holds are UTF-8 whatever the user's locale.
class Utf8Locale
{
public:
    Utf8Locale() : utf8_(newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(nullptr)))
    {
        if (utf8_)
            before_ = uselocale(utf8_);
    }
    ~Utf8Locale()
    {
        if (utf8_) {
            uselocale(before_);
            freelocale(utf8_);
        }
    }
    Utf8Locale(const Utf8Locale &) = delete;
    Utf8Locale &operator=(const Utf8Locale &) = delete;

private:
    locale_t utf8_;
    locale_t before_ = locale_t(nullptr);
};

// One archive written into the stage, entry by entry, as it is read.
class Unpacking
{
public:
    Unpacking(int fd, const QString &stage, const std::atomic<bool> *stop)
        : container_(fd), stage_(stage), stop_(stop)
    {
    }

    void run()
    {
        while (archive_entry *e = container_.next()) {
            if (stop_ && stop_->load())
                throw Cancelled();
            if (++entries_ > Updater::maxArchiveEntries)
                refuse(QStringLiteral("too many entries"));
            const qint64 size = archive_entry_size_is_set(e) ? qint64(archive_entry_size(e)) : 0;
            if (size < 0 || size > Updater::maxUnpackedBytes)
                refuse(QStringLiteral("an entry too large"));
            // The names as the archive holds them, whatever the locale: the rules below decide.
            const char *hardLink = archive_entry_hardlink(e);
            const QByteArray name = bytesOf(archive_entry_pathname(e));
            const QByteArray link = bytesOf(hardLink ? hardLink : archive_entry_symlink(e));
            // A sparse file is none of the kinds an update holds.
            char type = '?';
            if (hardLink)
                type = '1';
            else if (archive_entry_filetype(e) == AE_IFREG && archive_entry_sparse_count(e) == 0)
                type = '0';
            else if (archive_entry_filetype(e) == AE_IFDIR)
                type = '5';
            else if (archive_entry_filetype(e) == AE_IFLNK)
                type = '2';
            entry(type, nameText(name), nameText(link), size, int(archive_entry_perm(e)));
        }
        if (entries_ == 0)
            refuse(QStringLiteral("an empty archive"));
        // Every link, now that all are known: a later one may change where an earlier one leads.
        for (auto it = symlinks_.constBegin(); it != symlinks_.constEnd(); ++it)
            resolveInside(it.key().split(QLatin1Char('/')), it.value(), symlinks_);
    }

    // The archive's own paths, in archive order.
    const QStringList &paths() const { return order_; }

private:
    QString path(const QStringList &parts) const { return stage_ + QLatin1Char('/') + parts.join(QLatin1Char('/')); }

    // The entry's folders: made when missing, never a link or a file of the archive.
    void makeParents(const QStringList &parts)
    {
        for (qsizetype n = 1; n < parts.size(); ++n) {
            const QString above = parts.first(n).join(QLatin1Char('/'));
            if (symlinks_.contains(above))
                refuse(QStringLiteral("an entry inside a link"));
            if (files_.contains(above))
                refuse(QStringLiteral("an entry inside a file"));
            if (!folders_.contains(above)) {
                if (!QDir().mkdir(stage_ + QLatin1Char('/') + above))
                    throw UpdateFailure("cannot make a folder of the stage");
                folders_.insert(above);
                order_.append(above);
            }
        }
    }

    void claim(const QString &key, char type)
    {
        // Only a folder may be named again (tar lists some twice); anything else would replace
        // what an earlier entry made.
        const bool seen = folders_.contains(key) || files_.contains(key) || symlinks_.contains(key);
        if (seen && !(type == '5' && folders_.contains(key)))
            refuse(QStringLiteral("a name given twice"));
        if (!seen)
            order_.append(key);
    }

    void entry(char type, const QString &name, const QString &link, qint64 size, int mode)
    {
        // "./", which a tar of a folder's content starts with, names the stage itself.
        const QStringList named = name.split(QLatin1Char('/'), Qt::SkipEmptyParts);
        if (type == '5' && name.startsWith(QLatin1Char('.')) && size == 0
            && std::all_of(named.begin(), named.end(), [](const QString &p) { return p == QStringLiteral("."); }))
            return;
        const QStringList parts = memberParts(name);
        const QString key = parts.join(QLatin1Char('/'));
        makeParents(parts);
        claim(key, type);
        const QByteArray where = QFile::encodeName(path(parts));
        switch (type) {
        case '0':
        case '\0':
        case '7': {
            total_ += size;
            if (total_ > Updater::maxUnpackedBytes)
                refuse(QStringLiteral("more data than an update can hold"));
            // O_EXCL: never through anything already there.
            const int fd = ::open(where.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
            if (fd < 0)
                throw UpdateFailure("cannot write a file of the stage");
            QByteArray piece(qBound<qint64>(1, size, Updater::hashPieceBytes), Qt::Uninitialized);
            qint64 got = 0;
            bool written = true;
            for (;;) {
                qint64 n = 0;
                try {
                    n = container_.read(piece.data(), piece.size());
                } catch (...) {
                    ::close(fd);
                    throw;
                }
                if (n == 0)
                    break;
                got += n;
                if (written && ::write(fd, piece.constData(), size_t(n)) != ssize_t(n))
                    written = false;
            }
            // Read, write and run for the owner; read and run for others; nothing special.
            const bool changed = ::fchmod(fd, mode_t(mode & 0755)) == 0;
            const bool closed = ::close(fd) == 0 && changed;
            if (got != size)
                refuse(QStringLiteral("the archive is cut short"));
            if (!written || !closed)
                throw UpdateFailure("cannot write a file of the stage");
            files_.insert(key);
            return;
        }
        case '5':
            if (!folders_.contains(key)) {
                if (::mkdir(where.constData(), 0755) != 0)
                    throw UpdateFailure("cannot make a folder of the stage");
                folders_.insert(key);
            }
            break;
        case '2':
            if (link.isEmpty() || link.startsWith(QLatin1Char('/')))
                refuse(QStringLiteral("a link to an absolute path"));
            resolveInside(parts, link, symlinks_);
            if (::symlink(QFile::encodeName(link).constData(), where.constData()) != 0)
                throw UpdateFailure("cannot make a link of the stage");
            symlinks_.insert(key, link);
            break;
        case '1': {
            // A second name of a file the archive made before, never of anything else.
            const QString to = memberParts(link).join(QLatin1Char('/'));
            if (!files_.contains(to))
                refuse(QStringLiteral("a hard link to anything but an earlier file"));
            if (::link(QFile::encodeName(path(to.split(QLatin1Char('/')))).constData(), where.constData()) != 0)
                throw UpdateFailure("cannot make a link of the stage");
            files_.insert(key);
            break;
        }
        default:
            refuse(QStringLiteral("an entry that is no file, folder or link"));
        }
        // Links and folders carry no data, whatever their header says.
        if (size > 0)
            refuse(QStringLiteral("data on an entry that holds none"));
    }

    Utf8Locale utf8_;   // before the container, which keeps the character set it first sees
    Container container_;
    QString stage_;
    QSet<QString> folders_;
    QSet<QString> files_;
    QHash<QString, QString> symlinks_;   // path → target as written
    QStringList order_;
    const std::atomic<bool> *stop_;
    qint64 total_ = 0;
    int entries_ = 0;
};

} // namespace

bool Updater::isReleaseFolder(const QString &dir)
{
    const QString mark = QDir(dir).filePath(markName);
    const QFileInfo info(mark);
    if (QFileInfo(dir).isSymLink() || !info.isFile() || info.isSymLink())
        return false;
    QFile file(mark);
    return file.open(QIODevice::ReadOnly) && file.readLine(markHeader.size() + 2).trimmed() == markHeader;
}

QString Updater::unpack(const QString &archive)
{
    const OwnedFd owned(openArchive(archive));
    return unpack(owned.fd);
}

QString Updater::unpack(int fd, const std::atomic<bool> *stop)
{
    const QString stage = QDir(folder()).filePath(QStringLiteral("stage"));
    if (QFileInfo(stage).isSymLink())
        QFile::remove(stage);
    QDir(stage).removeRecursively();
    if (!QDir().mkdir(stage))
        throw UpdateFailure("cannot make the stage folder");
    try {
        Unpacking unpacking(fd, stage, stop);
        unpacking.run();
        const QFileInfo program(QDir(stage).filePath(QStringLiteral("bin/teravo")));
        if (!program.isFile() || program.isSymLink())
            refuse(QStringLiteral("no bin/teravo"));
        if (!isReleaseFolder(stage))
            refuse(QStringLiteral("no release mark"));
        // The mark lists what this release owns, as the archive holds it: the next update
        // carries everything else in the folder over.
        QByteArray mark = markHeader + '\n';
        for (const QString &p : unpacking.paths())
            mark += p.toUtf8() + '\n';
        const QString markPath = QDir(stage).filePath(markName);
        QFile::remove(markPath);
        QFile out(markPath);
        if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly) || out.write(mark) != mark.size() || !out.flush())
            throw UpdateFailure("cannot write the release mark");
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
    start(plan, prepare(plan));
}

QString Updater::prepare(const InstallPlan &plan, const std::function<void()> &checked, const std::atomic<bool> *stop)
{
    // One descriptor for the check and the unpack: what is unpacked is what was checked, whatever
    // is renamed over the archive's name meanwhile.
    int fd = -1;
    try {
        fd = openArchive(plan.archive);
    } catch (const UpdateFailure &) {
        throw UpdateError(signatureMessage);
    }
    const OwnedFd owned(fd);
    // Nothing downloaded is unpacked or run before its signature holds.
    verify(owned.fd, plan.archive + QStringLiteral(".sig"), plan.key);
    // The installer replaces TARGET whole: only a folder a release made for the program.
    if (!isReleaseFolder(plan.target))
        throw UpdateError(foreignFolderMessage, QStringLiteral("the program's folder holds no release mark"));
    if (checked)
        checked();
    if (::lseek(owned.fd, 0, SEEK_SET) != 0)
        throw UpdateFailure("cannot read the update archive again");
    return unpack(owned.fd, stop);
}

void Updater::start(const InstallPlan &plan, const QString &stage)
{
    stopEarlierInstaller();
    startInstaller(stage, plan.target, plan.pid);
}

namespace {

// A decimal 32-bit process id above 1 from the pid file's text; 0 otherwise. The file is opened
// as the update's own files are (a fifo at the name would hold the window's thread in open()),
// and only its head is read.
qint64 pidIn(const QString &path)
{
    int fd = -1;
    try {
        fd = openRegular(path);
    } catch (const UpdateFailure &) {
        return 0;
    }
    const OwnedFd owned(fd);
    char head[64];
    ssize_t got = -1;
    do
        got = ::read(owned.fd, head, sizeof head);
    while (got < 0 && errno == EINTR);
    if (got <= 0)
        return 0;
    const QByteArray text = QByteArray(head, got).trimmed();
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
# installed one, carries over what the installed release does not own, swaps the two and starts
# the program again ("--updated" only after a swap). Only folders that hold the release mark are
# replaced or removed. Arguments: STAGE TARGET PID PIDFILE. Its output is appended to install.log.
STAGE="$1"
TARGET="$2"
PID="$3"
PIDFILE="$4"
MARK=teravo-release

trap '' HUP
echo "$$" > "$PIDFILE"
log() { echo "$(date '+%F %T') $*"; }
log "start: pid=$$ app=$PID target=$TARGET stage=$STAGE"

# A folder a release made: no link, holding the mark as a file whose first line is the header.
released() {
  [ -d "$1" ] && [ ! -L "$1" ] && [ -f "$1/$MARK" ] && [ ! -L "$1/$MARK" ] \
    && [ "$(head -n 1 -- "$1/$MARK")" = "teravo release" ]
}
# Removes a folder only when a release made it, or when nothing is there.
clear_ours() {
  if [ -e "$1" ] || [ -L "$1" ]; then
    released "$1" || { log "left alone, not a release folder: $1"; return 1; }
    rm -rf -- "$1"
  fi
}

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

# What the installed folder holds beyond its release's own paths goes into the new folder; a
# path both hold, or one that cannot be copied, keeps the old folder in place of removing it.
keep_old=0
carry_over() {
  local rel
  while IFS= read -r -d '' rel; do
    rel="${rel#./}"
    [ "$rel" = "$MARK" ] && continue
    # The mark holds one path a line: a name with a line break is never one of them.
    case "$rel" in
      *$'\n'*) ;;
      *) grep -Fxq -- "$rel" "$TARGET/$MARK" && continue ;;
    esac
    if [ -e "$TARGET.new/$rel" ] || [ -L "$TARGET.new/$rel" ]; then
      [ -d "$TARGET/$rel" ] && [ ! -L "$TARGET/$rel" ] && continue
      log "kept in $TARGET.old: $rel"
      keep_old=1
      continue
    fi
    if ! { mkdir -p -- "$(dirname -- "$TARGET.new/$rel")" && cp -a -- "$TARGET/$rel" "$TARGET.new/$rel"; }; then
      log "kept in $TARGET.old: $rel"
      keep_old=1
    fi
  done < <(cd -- "$TARGET" && find . -mindepth 1 \( -type d -empty -o ! -type d \) -print0)
}

app=none
[ -f "$STAGE/bin/teravo" ] && app="$STAGE"
done=0
if ! released "$TARGET"; then
  log "refused: $TARGET is not a release folder"
elif [ "$app" = none ] || ! released "$STAGE"; then
  log "copy failed (app in archive: $app)"
elif ! clear_ours "$TARGET.new" || ! clear_ours "$TARGET.old"; then
  log "copy failed: another folder is in the way"
elif ! cp -a -- "$STAGE" "$TARGET.new"; then
  log "copy failed (app in archive: $app)"
  rm -rf -- "$TARGET.new"
else
  carry_over
  if mv -- "$TARGET" "$TARGET.old" && mv -- "$TARGET.new" "$TARGET"; then
    if [ "$keep_old" = 1 ]; then
      # Under a name of its own, which no later install removes.
      kept="$TARGET.kept-$(date '+%Y%m%d-%H%M%S')"
      mv -- "$TARGET.old" "$kept" && log "the old folder stays: $kept"
    else
      rm -rf -- "$TARGET.old"
    fi
    done=1
  else
    log "swap failed, restoring"
    [ -d "$TARGET" ] || mv -- "$TARGET.old" "$TARGET"
    clear_ours "$TARGET.new"
  fi
fi
rm -rf -- "$STAGE" 2>/dev/null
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
