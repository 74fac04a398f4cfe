#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include "Cancel.h"

#include <atomic>
#include <compare>
#include <exception>
#include <stdexcept>
#include <functional>
#include <optional>

// One release's notes, as the update manifest lists them.
struct ReleaseNote
{
    QString version;
    QString date;
    QStringList notes;

    friend bool operator==(const ReleaseNote &, const ReleaseNote &) = default;
};

size_t qHash(const ReleaseNote &note, size_t seed = 0);

// The update manifest the server publishes. Every key is required.
struct UpdateManifest
{
    QString version;
    QString date;
    QString file;
    qint64 size = 0;
    QString sha256;
    QList<ReleaseNote> releases;

    // Nothing when a key is missing, null or of another type, or "size" is not a whole number.
    static std::optional<UpdateManifest> decode(const QByteArray &json);

    friend bool operator==(const UpdateManifest &, const UpdateManifest &) = default;
};

// A failure of the update of its own, with the message shown to the user as it is.
class UpdateError : public std::exception
{
public:
    explicit UpdateError(QString message, QString detail = {})
        : message(std::move(message)), detail(std::move(detail)), bytes_(this->message.toUtf8())
    {
    }
    const char *what() const noexcept override { return bytes_.constData(); }
    QString message;
    QString detail;     // why, in English, for logs and tests; never shown

private:
    QByteArray bytes_;
};

// Any other failure of the update engine (address, reply, network, file); the dialog shows its
// own text for these. Cancellation is `Cancelled` (Cancel.h).
class UpdateFailure : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The installed version, the manifest, version order, and the download, check and installer of a
// new version. Holds no state.
//
// The program is installed as a folder (TARGET) holding bin/teravo. A release is a gzip tar
// archive of such a folder with a detached Ed25519 signature beside it ("<file>.sig"), checked
// against the publisher's key set in the build before anything in it is unpacked or run. The
// archive carries the release mark (`markName` at its top: `markHeader`, then the release's own
// paths, one a line); only a folder holding that mark is ever replaced, and what it holds beyond
// the listed paths is carried into the new folder.
class Updater
{
public:
    static constexpr qint64 chunkBytes = 262'144;
    static constexpr qint64 hashPieceBytes = 1'048'576;

    // Bounds on what comes from the update server.
    static constexpr qint64 maxManifestBytes = 1'048'576;         // the manifest document
    static constexpr qint64 maxSignatureBytes = 4'096;            // "<file>.sig"
    static constexpr qint64 maxArchiveBytes = 1'073'741'824;      // the manifest's "size"
    static constexpr qint64 maxUnpackedBytes = 4'294'967'296;     // all files of an archive
    static constexpr int maxArchiveEntries = 100'000;
    static constexpr qint64 maxNameBytes = 4'096;                 // a member's name or link target
    // A transfer that brings no byte for this long is ended (tests shorten it).
    static inline int idleTimeoutMs = 60'000;

    static inline const QString markName = QStringLiteral("teravo-release");
    static inline const QByteArray markHeader = QByteArrayLiteral("teravo release");

    static inline const QString digestMessage = QStringLiteral("الملف الذي نُزّل غير مكتمل أو تالف. أعد المحاولة.");
    static inline const QString signatureMessage = QStringLiteral(
        "توقيع الإصدار الجديد غير صالح أو لا يعود إلى ناشر البرنامج، فلم يُثبَّت التحديث.");
    static inline const QString notStartedMessage = QStringLiteral(
        "لم يبدأ التثبيت. أعد المحاولة، أو نزّل البرنامج من موقع تيرافو وثبّته يدوياً.");
    static inline const QString foreignFolderMessage = QStringLiteral(
        "لم يُثبَّت التحديث: البرنامج ليس في مجلد أنشأه ملف إصدار تيرافو، فلا يُستبدل هذا المجلد حتى لا يضيع شيء مما فيه. "
        "فكّ ملف الإصدار في مجلد خاص بالبرنامج ثم أعد المحاولة.");

    // (bytes received, bytes expected).
    using Progress = std::function<void(qint64, qint64)>;

    // The version set once in the build; the client names it in every request.
    static QString currentText();

    // The server address without its trailing slashes, one "/", then the path unchanged.
    // Nothing when the result is not a valid address.
    static std::optional<QUrl> url(const QString &server, const QString &path);

    // GET <server>/<manifest path>?t=<unix seconds>, outside the server client: no token, no
    // cache, 20 s without a byte ends it. Nothing on any failure, a status other than 200, a
    // body over `maxManifestBytes`, or an empty "file".
    static QCoro::Task<std::optional<UpdateManifest>> fetch(QString server);

    // Dotted decimal parts compared in order, missing and unreadable parts counting 0.
    // less: a is older; equal: the same; greater: a is newer.
    static std::strong_ordering compare(const QString &a, const QString &b);

    // The manifest's notes newer than the installed version, in manifest order.
    static QList<ReleaseNote> newReleases(const UpdateManifest &manifest);

    // --- download and check ---

    // This user's private update folder under the cache location (mode 0700, checked to be ours),
    // made if need be. Every folder above it, links resolved, must be ours or root's and closed
    // to other users' writes (a sticky folder such as /tmp excepted), so that nobody else can
    // move it or put another in its place. Throws UpdateFailure when it cannot be made or any
    // of that does not hold.
    static QString folder();

    // The local name of the manifest's "file": its last path component. Nothing for an empty
    // name, ".", ".." or one holding a backslash, which must never become a path.
    static std::optional<QString> localName(const QString &file);

    // Brings the archive named by the manifest into the update folder in 256 KiB chunks (a
    // cancel check before each write, progress after each and at the end), checks its SHA-256
    // against the manifest's, then fetches "<file>.sig" beside it. Gives the archive's path.
    // An archive already there whose digest matches is kept, with one progress call (size, size);
    // its signature is fetched again all the same. A body longer than the manifest's "size" is
    // cut off there and fails as a spoilt file; a "size" over `maxArchiveBytes` asks nothing; a
    // transfer idle for `idleTimeoutMs` is ended. A redirect is followed only to the update
    // server's own scheme, host and port; one elsewhere fails as a reply other than 200.
    // Throws UpdateError (digest), UpdateFailure (address, status, network, files) or Cancelled.
    static QCoro::Task<QString> download(QString server, UpdateManifest manifest, Progress progress,
                                         Cancel cancel = {});

    // SHA-256 of the file's content as 64 lower-case hex digits, read in 1 MiB pieces.
    // Throws UpdateFailure when the file cannot be opened or read.
    static QString hash(const QString &path);
    // The same on the thread pool.
    static QCoro::Task<QString> hashAway(QString path);

    // The publisher's Ed25519 public key set in the build (32 bytes; empty in a build without
    // one, which refuses every update).
    static QByteArray publicKey();

    // Checks "<archive>.sig" against the archive with the build's key (or the one given).
    // Throws UpdateError with the signature message when there is no key, no signature or the
    // signature does not hold.
    static void verify(const QString &archive);
    static void verify(const QString &archive, const QByteArray &key);
    // The same for the archive open at `fd`, read from where it stands to its end.
    static void verify(int fd, const QString &signaturePath, const QByteArray &key);

    // Unpacks a checked archive into a fresh "stage" folder of the update folder. libarchive reads
    // the container (one gzip layer, then ustar, GNU long names or pax); any header it cannot read
    // cleanly, even one it only warns about, is refused. The program writes each entry itself:
    // absolute names, "..", a name twice, anything under a link, links that lead out of the stage
    // (each resolved through the archive's other links), hard links to anything but an earlier
    // file, entries that are neither files, folders nor links (sparse files included), and the
    // bounds above are refused. The stage must hold bin/teravo and the release mark, which is
    // written anew with the archive's own paths.
    // Gives the stage's path. Throws UpdateError with the signature message (and why in
    // `detail`) when the archive is refused, UpdateFailure when the stage cannot be written.
    static QString unpack(const QString &archive);
    // The same for the archive open at `fd`, read from where it stands. A `stop` that turns true
    // ends it before the next entry (Cancelled), leaving no stage.
    static QString unpack(int fd, const std::atomic<bool> *stop = nullptr);

    // --- install ---

    // The installed program's folder: the one holding bin/teravo.
    static QString target();
    // TARGET and the folder holding it can be written, and TARGET is a folder of the program's
    // own (not "/", /usr, /usr/local or the home folder).
    static bool canInstall();
    static bool canInstall(const QString &target);

    // Verifies the archive, checks that TARGET holds the release mark, unpacks it, stops an
    // earlier waiting installer, writes install.sh and starts it detached; returns once it
    // reported its process id: `prepare`, then `start`. Throws UpdateError (the signature, a
    // TARGET without the mark, or an installer that did not start) or UpdateFailure.
    static void install(const QString &archive);

    struct InstallPlan
    {
        QString archive;
        QString target;
        qint64 pid = 0;        // the process the installer waits for
        QByteArray key;        // the publisher's key
    };
    static void install(const InstallPlan &plan);

    // The install's long part, for any thread: opens the archive once, verifies it through that
    // descriptor, checks TARGET's mark, calls `checked`, then unpacks the same descriptor from its
    // start, so that an archive renamed over the name meanwhile is never the one unpacked. Gives
    // the stage. Throws as `install` and `unpack` do, or Cancelled when `stop` turns true.
    static QString prepare(const InstallPlan &plan, const std::function<void()> &checked = {},
                           const std::atomic<bool> *stop = nullptr);
    // The install's last part, on the main thread: stops an earlier installer and starts one for
    // the stage `prepare` gave.
    static void start(const InstallPlan &plan, const QString &stage);

    // The folder holds the release mark as a file of its own (no link) that begins with
    // `markHeader`.
    static bool isReleaseFolder(const QString &folder);

    // Writes install.sh into the update folder and starts it for (stage, target, pid); waits up
    // to 40 × 50 ms for it to report itself in install.pid.
    static void startInstaller(const QString &stage, const QString &target, qint64 pid);

    // Sends SIGTERM to the process named in install.pid only when it is /bin/bash running this
    // folder's install.sh; removes install.pid in any case. True when it signalled.
    static bool stopEarlierInstaller();

    // The installer's script text.
    static QByteArray script();

    // Ends the program for the installer: quits after 0.4 s and exits at 4 s whatever happens.
    static void quitForInstall();
};
