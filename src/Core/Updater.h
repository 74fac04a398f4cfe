#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <compare>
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

// The installed version, the manifest and version order. Holds no state.
class Updater
{
public:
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
};
