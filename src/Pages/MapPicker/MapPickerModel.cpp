/*
 * Keeps a map centre, its two coordinate texts and a zone radius in step, and runs one address
 * search at a time. After construction each change of the centre passes through moveCenter, and
 * m_syncing tells the text setters and moveCenter which side started the change, so neither
 * rewrites the other in a loop. A search runs from search through searchUrl and the network to
 * answered, which reads the body with readHits and fills the hits; pick then turns a hit into the
 * centre. Nothing leaves the model until confirm hands the centre and radius to the owner.
 */
#include "MapPickerModel.h"

#include "Bidi.h"
#include "Fmt.h"
#include "JSON.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QRegularExpression>
#include <QTextBoundaryFinder>
#include <QUuid>

#include <cmath>

#ifndef TERAVO_GEOCODER_URL_DEFAULT
#define TERAVO_GEOCODER_URL_DEFAULT "https://nominatim.openstreetmap.org/"
#endif
#ifndef TERAVO_MAP_DEFAULT_LAT
#define TERAVO_MAP_DEFAULT_LAT 36.7538
#endif
#ifndef TERAVO_MAP_DEFAULT_LNG
#define TERAVO_MAP_DEFAULT_LNG 3.0588
#endif

const QString MapPickerModel::failedNote = QStringLiteral("تعذّر البحث — تحقّق من الاتصال بالإنترنت.");
const QString MapPickerModel::noResultNote
    = QStringLiteral("لا نتيجة. جرّب اسم الحي أو البلدية، أو ضع العلامة بيدك على الخريطة.");
const QByteArray MapPickerModel::userAgent = QByteArrayLiteral("TeravoDesktop/1.0");

namespace {

// Applies to typed texts alone, in syncCenter; setCenter asks Geo::valid instead.
constexpr double typedLatitudeLimit = 85;

QString sixDecimals(double v)
{
    // asprintf ignores the locale, so the decimal point stays "." and readNumber can read the text
    // back: 36.7538 becomes "36.753800".
    return QString::asprintf("%.6f", v);
}

QString freshId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// The address search's own network object: no header of the company's server ever reaches it.
// Made on the first search and kept to the end of the program.
QNetworkAccessManager &searchNetwork()
{
    static QNetworkAccessManager *net = [] {
        auto *n = new QNetworkAccessManager;
        // A redirect is followed only on the search service itself (scheme, host and port).
        n->setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
        return n;
    }();
    return *net;
}

} // namespace

Geo::Point MapPickerModel::defaultCenter()
{
    return {TERAVO_MAP_DEFAULT_LAT, TERAVO_MAP_DEFAULT_LNG};
}

MapPickerModel::MapPickerModel(const QString &placeName, Geo::Point center, double radius, Save save,
                               Close close, QObject *parent)
    : QObject(parent), m_title(QStringLiteral("موقع ") + placeName), m_commands(new MapCommands(this)),
      m_save(std::move(save)), m_close(std::move(close)), m_focus(freshId())
{
    // A centre of exactly 0, 0 counts as no position and is replaced like an invalid one. The
    // radius test below is written so that zero, a negative number and NaN all end as 80.
    m_center = !Geo::valid(center) || (center.lat == 0 && center.lon == 0) ? defaultCenter() : center;
    m_radius = radius > 0 ? radius : 80;
    syncText();
}

// --- the centre and its texts -----------------------------------------------------------------

void MapPickerModel::syncText()
{
    // A field bound to a text may write it back while the signal runs. The flag keeps setLatText
    // and setLngText from calling syncCenter then, which would move the centre to its own rounded
    // value.
    m_syncing = true;
    m_latText = sixDecimals(m_center.lat);
    m_lngText = sixDecimals(m_center.lon);
    Q_EMIT textsChanged();
    m_syncing = false;
}

void MapPickerModel::syncCenter()
{
    const std::optional<double> lat = readNumber(Fmt::trimSpaces(m_latText));
    const std::optional<double> lng = readNumber(Fmt::trimSpaces(m_lngText));
    // Both texts must be readable and in range before anything moves. With "-" in one field the
    // centre stays where it was and both texts stay as typed.
    if (!lat || !lng || std::abs(*lat) > typedLatitudeLimit || std::abs(*lng) > 180)
        return;
    // With the flag up, moveCenter leaves the texts alone, so a typed "36.7" is not rewritten to
    // "36.700000" while the user is still in the field.
    m_syncing = true;
    moveCenter({*lat, *lng});
    m_syncing = false;
    newFocus();
}

void MapPickerModel::moveCenter(Geo::Point p)
{
    // An equal point ends here without a signal, which also stops a view that echoes the centre
    // back.
    if (p == m_center)
        return;
    m_center = p;
    Q_EMIT centerChanged();
    if (!m_syncing)
        syncText();
}

void MapPickerModel::setCenter(double lat, double lng)
{
    // Covers points from the map, from code and from a search hit: an invalid one is dropped and
    // the old centre stays.
    if (!Geo::valid(lat, lng))
        return;
    moveCenter({lat, lng});
}

void MapPickerModel::setLatText(const QString &text)
{
    if (text == m_latText)
        return;
    // The text is stored even when it cannot be read as a number; only the centre waits for a
    // readable pair.
    m_latText = text;
    Q_EMIT textsChanged();
    if (!m_syncing)
        syncCenter();
}

void MapPickerModel::setLngText(const QString &text)
{
    if (text == m_lngText)
        return;
    m_lngText = text;
    Q_EMIT textsChanged();
    if (!m_syncing)
        syncCenter();
}

void MapPickerModel::newFocus()
{
    // A new id differs from the last one each time, so focusChanged carries a real change even
    // when the same place is chosen twice. Typed coordinates and picked hits ask for it; setCenter
    // alone does not.
    m_focus = freshId();
    Q_EMIT focusChanged();
}

std::optional<double> MapPickerModel::readNumber(const QString &text)
{
    static const QRegularExpression number(QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?$"));
    if (!number.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double v = text.toDouble(&ok);     // C locale: "." and no grouping
    // An exponent can fit the pattern and still be too large for a double, as in "1e999"; that is
    // refused here.
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

// --- the radius ---------------------------------------------------------------------------------

void MapPickerModel::setRadius(double r)
{
    // NaN is unequal to everything, itself included, so the first test lets it through and the
    // second has to stop it.
    if (r == m_radius || !std::isfinite(r))
        return;
    m_radius = r;
    Q_EMIT radiusChanged();
}

QString MapPickerModel::radiusText() const
{
    // Only the shown text is rounded; m_radius keeps its fraction until confirm rounds what it
    // hands over.
    return Bidi::rtl(Bidi::ltr(QString::number(std::llround(m_radius))) + QStringLiteral(" م"));
}

QString MapPickerModel::credit()
{
    return Bidi::rtl(QStringLiteral("الخريطة: ") + Bidi::ltr(QStringLiteral("OpenStreetMap")));
}

double MapPickerModel::sliderRadius(double value)
{
    // 84 becomes 8.4, then 8, then 80; 85 becomes 8.5, then 9, then 90.
    return std::round(value / 10) * 10;
}

void MapPickerModel::slide(double value)
{
    setRadius(sliderRadius(value));
}

// --- saving and closing -----------------------------------------------------------------------

void MapPickerModel::confirm()
{
    // The owner drops the picker in its callback: nothing of this object is touched after it.
    if (m_save)
        m_save(m_center, std::round(m_radius));
}

void MapPickerModel::cancel()
{
    // The owner may drop the picker in this callback too, so the call has to stay the last step.
    if (m_close)
        m_close();
}

// --- the address search -------------------------------------------------------------------------

void MapPickerModel::setQuery(const QString &text)
{
    if (text == m_query)
        return;
    m_query = text;
    Q_EMIT queryChanged();
}

QVariantList MapPickerModel::hitRows() const
{
    // The coordinates stay out of the rows: a view passes a row's index to pick, which looks the
    // point up in m_hits. The rows must therefore keep the order of m_hits.
    QVariantList rows;
    for (const Hit &h : m_hits)
        rows.append(QVariantMap{{QStringLiteral("id"), h.id}, {QStringLiteral("name"), h.name},
                                {QStringLiteral("area"), h.area}});
    return rows;
}

void MapPickerModel::setHits(const QList<Hit> &hits)
{
    // Only empty over empty is silent. A list with hits always counts as new, since readHits gives
    // each hit a fresh id.
    if (hits.isEmpty() && m_hits.isEmpty())
        return;
    m_hits = hits;
    Q_EMIT hitsChanged();
}

void MapPickerModel::setNote(const QString &note)
{
    if (note == m_note)
        return;
    m_note = note;
    Q_EMIT noteChanged();
}

void MapPickerModel::setSearching(bool on)
{
    if (on == m_searching)
        return;
    m_searching = on;
    Q_EMIT searchingChanged();
}

int MapPickerModel::characters(const QString &text)
{
    // Counts grapheme clusters, not UTF-16 units: a letter with its combining mark is one, and so
    // is an emoji made of a surrogate pair. The finder returns -1 past the end, which stops the
    // loop.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int n = 0;
    while (finder.toNextBoundary() > 0)
        ++n;
    return n;
}

QUrl MapPickerModel::searchUrl(const QString &query, Geo::Point around)
{
    // Read on each call, so a changed variable counts from the next search. Unset and empty both
    // fall back to the build setting.
    QString base = qEnvironmentVariable("TERAVO_GEOCODER_URL");
    if (base.isEmpty())
        base = QStringLiteral(TERAVO_GEOCODER_URL_DEFAULT);
    if (!base.endsWith(u'/'))
        base += u'/';
    // The corners are left, top, right, bottom, 0.6 degrees out from the centre. Around 36.7538,
    // 3.0588 the box is "2.4588,37.3538,3.6588,36.1538".
    const QByteArray box = QString::asprintf("%.4f,%.4f,%.4f,%.4f", around.lon - 0.6, around.lat + 0.6,
                                             around.lon + 0.6, around.lat - 0.6).toUtf8();
    // Written out by hand so that the items keep their order and the box's commas stay as they
    // are; every value is a UTF-8 query value, its reserved characters encoded.
    QByteArray q = "format=jsonv2&limit=" + QByteArray::number(maxHits) + "&countrycodes=dz&accept-language=ar&viewbox=";
    q += QUrl::toPercentEncoding(QString::fromUtf8(box), ",");
    q += "&q=";
    q += QUrl::toPercentEncoding(query);
    return QUrl::fromEncoded(base.toUtf8() + "search?" + q, QUrl::StrictMode);
}

std::optional<QList<MapPickerModel::Hit>> MapPickerModel::readHits(const QByteArray &body)
{
    const std::optional<J> value = J::parse(body);
    if (!value)
        return std::nullopt;
    QList<Hit> hits;
    // JSON that is no list, such as an error object, gives an empty list, so the user sees the
    // note for no result and not the one for a failed search.
    if (value->kind() != J::Kind::Arr)
        return hits;
    for (const J &row : value->arr()) {
        // Counts accepted hits, so skipped rows do not use up the limit.
        if (hits.size() == maxHits)
            break;
        if (row.kind() != J::Kind::Obj)
            continue;
        const J lat = row["lat"];
        const J lon = row["lon"];
        // The coordinates are expected as JSON strings; a row that holds them as numbers is
        // skipped.
        if (lat.kind() != J::Kind::Str || lon.kind() != J::Kind::Str)
            continue;
        const std::optional<double> la = readNumber(lat.str());
        const std::optional<double> lo = readNumber(lon.str());
        if (!la || !lo)
            continue;
        const J name = row["display_name"];
        QStringList parts;
        // A piece of blanks alone is as empty as none: "a, ,b" names two places, not three.
        for (const QString &piece : (name.kind() == J::Kind::Str ? name.str() : QString()).split(u',')) {
            if (const QString part = Fmt::trimSpaces(piece); !part.isEmpty())
                parts.append(part);
        }
        // "A, B, C, D, E" gives the name "A" and the area "B، C، D"; E is left out. A row without
        // a display name still becomes a hit, with both texts empty.
        hits.append(Hit{freshId(), parts.value(0), parts.mid(1, 3).join(QStringLiteral("، ")), {*la, *lo}});
    }
    return hits;
}

void MapPickerModel::search()
{
    const QString q = Fmt::trimSpaces(m_query);
    // The old hits go before the tests below, so a query that is too short clears the list as
    // well.
    setHits({});
    if (characters(q) < 2 || m_searching)
        return;
    // Raised before the request and lowered only in answered, so each end of the transfer, a
    // timeout or an abort included, has to lead there or later searches stay blocked.
    setSearching(true);
    setNote({});
    QNetworkRequest request(searchUrl(q, m_center));
    request.setRawHeader(QByteArrayLiteral("User-Agent"), userAgent);
    request.setTransferTimeout(timeoutMs);
    QNetworkReply *reply = searchNetwork().get(request);
    // Broken off once it is announced or grows past what six results can take.
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64 total) {
        // total is -1 while the length is unknown, so the bytes received are checked too. The mark
        // is set before abort because the status may already be in, and answered would otherwise
        // read a cut body.
        if (received > maxReplyBytes || total > maxReplyBytes) {
            reply->setProperty("tooLarge", true);
            reply->abort();
        }
    });
    // The reply holds the picker weakly: closed meanwhile, it is dropped unread.
    const QPointer<MapPickerModel> self(this);
    // The reply, not the picker, is the context of this handler, so it still runs and frees the
    // reply after the picker is gone.
    connect(reply, &QNetworkReply::finished, reply, [self, reply] {
        reply->deleteLater();
        if (self)
            self->answered(reply);
    });
}

void MapPickerModel::answered(QNetworkReply *reply)
{
    // Any status is read the same way; only a transfer that brought no reply at all fails, and
    // a redirect left standing (one elsewhere is not followed) is none.
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const bool redirect = status.toInt() >= 300 && status.toInt() <= 399;
    const bool replied = status.isValid() && !redirect && !reply->property("tooLarge").toBool();
    // An error status with a JSON body is still read, while a transfer without a status, as when
    // the host cannot be reached, never gets to readHits.
    const std::optional<QList<Hit>> hits = replied ? readHits(reply->readAll()) : std::nullopt;
    if (!hits)
        setNote(failedNote);
    else if (hits->isEmpty())
        setNote(noResultNote);
    setHits(hits.value_or(QList<Hit>{}));
    // Lowered last, so whoever waits for the end of the search finds the note and the hits already
    // in place.
    setSearching(false);
}

void MapPickerModel::pick(int index)
{
    if (index < 0 || index >= m_hits.size())
        return;
    // The point is copied out before setHits empties the list it comes from.
    const Geo::Point at = m_hits[index].coord;
    // Rounding to six decimals makes the centre equal to what its texts show: 36.75381249 becomes
    // 36.753812.
    const auto millionths = [](double v) { return std::round(v * 1e6) / 1e6; };
    setCenter(millionths(at.lat), millionths(at.lon));
    setHits({});
    setNote({});
    newFocus();
}
