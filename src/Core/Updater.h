#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include "Cancel.h"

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
    explicit UpdateError(QString message) : message(std::move(message)), bytes_(this->message.toUtf8()) {}
    const char *what() const noexcept override { return bytes_.constData(); }
    QString message;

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
// against the publisher's key set in the build before anything in it is unpacked or run.
class Updater
{
public:
    static constexpr qint64 chunkBytes = 262'144;
    static constexpr qint64 hashPieceBytes = 1'048'576;

    static inline const QString digestMessage = QStringLiteral("الملف الذي نُزّل غير مكتمل أو تالف. أعد المحاولة.");
    static inline const QString signatureMessage = QStringLiteral(
        "توقيع الإصدار الجديد غير صالح أو لا يعود إلى ناشر البرنامج، فلم يُثبَّت التحديث.");
    static inline const QString notStartedMessage = QStringLiteral(
        "لم يبدأ التثبيت. أعد المحاولة، أو نزّل البرنامج من موقع تيرافو وثبّته يدوياً.");

    // (bytes received, bytes expected).
    using Progress = std::function<void(qint64, qint64)>;

    // The version set once in the build; the client names it in every request.
    static QString currentText();

    // The server address without its trailing slashes, one "/", then the path unchanged.
    // Nothing when the result is not a valid address.
    static std::optional<QUrl> url(const QString &server, const QString &path);

    // GET <server>/<manifest path>?t=<unix seconds>, outside the server client: no token, no
    // cache, 20 s. Nothing on any failure, a status other than 200, or an empty "file".
    static QCoro::Task<std::optional<UpdateManifest>> fetch(QString server);

    // Dotted decimal parts compared in order, missing and unreadable parts counting 0.
    // less: a is older; equal: the same; greater: a is newer.
    static std::strong_ordering compare(const QString &a, const QString &b);

    // The manifest's notes newer than the installed version, in manifest order.
    static QList<ReleaseNote> newReleases(const UpdateManifest &manifest);

    // --- download and check ---

    // This user's private update folder under the cache location (mode 0700, checked to be ours),
    // made if need be. Throws UpdateFailure when it cannot be made or is not ours.
    static QString folder();

    // The local name of the manifest's "file": its last path component. Nothing for an empty
    // name, ".", ".." or one holding a backslash, which must never become a path.
    static std::optional<QString> localName(const QString &file);

    // Brings the archive named by the manifest into the update folder in 256 KiB chunks (a
    // cancel check before each write, progress after each and at the end), checks its SHA-256
    // against the manifest's, then fetches "<file>.sig" beside it. Gives the archive's path.
    // An archive already there whose digest matches is kept, with one progress call (size, size).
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

    // Unpacks a checked archive into a fresh "stage" folder of the update folder, after listing
    // it: absolute names, "..", links leading out of the stage and entries that are neither files,
    // folders nor links are refused, and the stage must hold bin/teravo. Gives the stage's path.
    // Throws UpdateError with the signature message when the archive is refused.
    static QString unpack(const QString &archive);

    // --- install ---

    // The installed program's folder: the one holding bin/teravo.
    static QString target();
    // TARGET and the folder holding it can be written, and TARGET is a folder of the program's
    // own (not "/", /usr, /usr/local or the home folder).
    static bool canInstall();
    static bool canInstall(const QString &target);

    // Verifies the archive, unpacks it, stops an earlier waiting installer, writes install.sh and
    // starts it detached; returns once it reported its process id. Throws UpdateError (the
    // signature, or an installer that did not start) or UpdateFailure.
    static void install(const QString &archive);

    struct InstallPlan
    {
        QString archive;
        QString target;
        qint64 pid = 0;        // the process the installer waits for
        QByteArray key;        // the publisher's key
    };
    static void install(const InstallPlan &plan);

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
