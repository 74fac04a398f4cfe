#include "Updater.h"

#include "Clock.h"
#include "JSON.h"

#include <QHashFunctions>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>

#include <qcoro/qcoronetworkreply.h>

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
