// The maps area of the sample server: the map tiles ("tiles/{z}/{x}/{y}.png", drawn here) and
// the address search ("nominatim/search") that the map picker asks.
//
// Address search, by the "q" it is given:
//   - "كائن": a JSON object (not a list), which gives no results;
//   - "عطل": an HTML page with status 500;
//   - "بلا اسم": the one sample place without a display name;
//   - anything else: the sample places whose display name holds it (an empty list when none).
// The places include one with five parts to its name and one whose coordinates are JSON
// numbers (which the client drops).

#include "SampleMaps.h"
#include "SampleServer.h"

#include <QtEndian>

#include <zlib.h>

#include <array>
#include <cmath>

namespace {

// --- the tile picture ---------------------------------------------------------------------

struct Rgb
{
    quint8 r, g, b;
};

constexpr Rgb land{0xF2, 0xEF, 0xE9};
constexpr Rgb park{0xCD, 0xEB, 0xB0};
constexpr Rgb water{0xAA, 0xD3, 0xDF};
constexpr Rgb major{0xF9, 0xB2, 0x9C};
constexpr Rgb street{0xFF, 0xFF, 0xFF};
constexpr Rgb casing{0xD6, 0xD0, 0xC6};

quint32 mix(quint32 a, quint32 b)
{
    quint32 h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u + (a << 6) + (a >> 2));
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return h;
}

// One class of roads: lines on the world's grid of 2^-level, `width` points wide at level 16.
struct Roads
{
    int level;
    double width;
    Rgb colour;
};
constexpr std::array<Roads, 3> roads{{{12, 14, major}, {14, 9, street}, {16, 5, street}}};

Rgb pixel(double u, double v, int z)
{
    const double world = 256 * std::exp2(z);
    // Water and parks fill whole cells of their grids.
    const quint32 w = mix(quint32(u * 8192), quint32(v * 8192));
    const quint32 p = mix(quint32(u * 32768) + 7, quint32(v * 32768) + 13);
    Rgb out = w % 11 == 0 ? water : p % 7 == 0 ? park : land;
    for (const Roads &r : roads) {
        const double spacing = world / std::exp2(r.level);      // points between two lines
        if (spacing < 24)
            continue;
        const double width = std::clamp(r.width * std::exp2(z - 16), 1.0, 28.0);
        const double du = std::abs(u * std::exp2(r.level) - std::round(u * std::exp2(r.level))) * spacing;
        const double dv = std::abs(v * std::exp2(r.level) - std::round(v * std::exp2(r.level))) * spacing;
        const double d = std::min(du, dv);
        if (d <= width / 2)
            out = r.colour;
        else if (d <= width / 2 + 1)
            out = casing;
    }
    return out;
}

void chunk(QByteArray &png, const char *type, const QByteArray &data)
{
    char size[4];
    qToBigEndian(quint32(data.size()), size);
    png.append(size, 4);
    QByteArray body(type, 4);
    body.append(data);
    png.append(body);
    char crc[4];
    qToBigEndian(quint32(crc32(0, reinterpret_cast<const Bytef *>(body.constData()), uInt(body.size()))), crc);
    png.append(crc, 4);
}

QByteArray encode(const QByteArray &rows, int width, int height)
{
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    QByteArray header(13, '\0');
    qToBigEndian(quint32(width), header.data());
    qToBigEndian(quint32(height), header.data() + 4);
    header[8] = 8;      // bits per channel
    header[9] = 2;      // RGB
    chunk(png, "IHDR", header);
    uLongf size = compressBound(uLong(rows.size()));
    QByteArray packed(qsizetype(size), '\0');
    compress2(reinterpret_cast<Bytef *>(packed.data()), &size,
              reinterpret_cast<const Bytef *>(rows.constData()), uLong(rows.size()), 6);
    packed.truncate(qsizetype(size));
    chunk(png, "IDAT", packed);
    chunk(png, "IEND", {});
    return png;
}

// --- the address search ---------------------------------------------------------------------

J place(const QString &name, const char *lat, const char *lon)
{
    return J(J::Object{{QStringLiteral("display_name"), J(name)},
                       {QStringLiteral("lat"), J(QString::fromLatin1(lat))},
                       {QStringLiteral("lon"), J(QString::fromLatin1(lon))}});
}

J places()
{
    J::Array rows;
    rows.append(place(QStringLiteral("باب الزوار, دائرة الدار البيضاء, الجزائر, 16042, الجزائر"),
                      "36.7213512", "3.1826417"));
    rows.append(place(QStringLiteral("حي بلوزداد, بلوزداد, الجزائر"), "36.7489102", "3.0712230"));
    rows.append(place(QStringLiteral("ساحة الشهداء, القصبة, الجزائر, 16000"), "36.7858000", "3.0608000"));
    rows.append(place(QStringLiteral("باب الوادي, الجزائر"), "36.7904671", "3.0489114"));
    // No display name: a hit with an empty name and area.
    rows.append(J(J::Object{{QStringLiteral("lat"), J(QStringLiteral("36.7000000"))},
                            {QStringLiteral("lon"), J(QStringLiteral("3.1000000"))},
                            {QStringLiteral("place_id"), J(9001)}}));
    // Coordinates as numbers, not texts: dropped.
    rows.append(J(J::Object{{QStringLiteral("display_name"), J(QStringLiteral("باب الزوار الجديدة, الجزائر"))},
                            {QStringLiteral("lat"), J(36.72)},
                            {QStringLiteral("lon"), J(3.18)}}));
    return J(rows);
}

void install(SampleServer &s)
{
    s.route("GET", QStringLiteral("tiles/{z}/{x}/{file}"), [](const fake::Request &, const SampleServer::Params &p) {
        bool okZ = false, okX = false, okY = false;
        const int z = p.value(QStringLiteral("z")).toInt(&okZ);
        const int x = p.value(QStringLiteral("x")).toInt(&okX);
        QString file = p.value(QStringLiteral("file"));
        if (!file.endsWith(QStringLiteral(".png")))
            return fake::Reply::empty(404);
        file.chop(4);
        const int y = file.toInt(&okY);
        if (!okZ || !okX || !okY || z < 0 || z > 19 || x < 0 || y < 0 || x >= (1 << z) || y >= (1 << z))
            return fake::Reply::empty(404);
        return fake::Reply::raw(SampleMaps::tile(z, x, y), 200, "image/png");
    });

    const J rows = places();
    s.route("GET", QStringLiteral("nominatim/search"), [rows](const fake::Request &r, const SampleServer::Params &) {
        const QString q = r.query.queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded).trimmed();
        if (q == QStringLiteral("كائن"))
            return fake::Reply::json(J(J::Object{{QStringLiteral("error"), J(QStringLiteral("sample"))}}));
        if (q == QStringLiteral("عطل"))
            return fake::Reply::raw("<html><body><h1>500 Internal Server Error</h1></body></html>", 500,
                                    "text/html");
        J::Array found;
        for (const J &row : rows.arr()) {
            if (row["display_name"].str().contains(q, Qt::CaseInsensitive)
                || (row["display_name"].str().isEmpty() && q == QStringLiteral("بلا اسم")))
                found.append(row);
        }
        return fake::Reply::json(J(found));
    });
}

} // namespace

namespace SampleMaps {

QByteArray tile(int z, int x, int y)
{
    constexpr int side = 256;
    const double world = side * std::exp2(z);
    QByteArray rows;
    rows.reserve((side * 3 + 1) * side);
    for (int j = 0; j < side; ++j) {
        rows.append('\0');     // no filter
        for (int i = 0; i < side; ++i) {
            const Rgb c = pixel((x * side + i + 0.5) / world, (y * side + j + 0.5) / world, z);
            rows.append(char(c.r));
            rows.append(char(c.g));
            rows.append(char(c.b));
        }
    }
    return encode(rows, side, side);
}

QList<Asked> tilesAsked(const QList<fake::Request> &log)
{
    QList<Asked> out;
    for (const fake::Request &r : log) {
        const QStringList parts = r.path.split(u'/');
        if (parts.size() != 4 || parts[0] != QLatin1String("tiles"))
            continue;
        const int z = parts[1].toInt();
        const double n = std::exp2(z);
        out.append({r.path, z, parts[2].toInt() / n, QString(parts[3]).remove(QStringLiteral(".png")).toInt() / n});
    }
    return out;
}

} // namespace SampleMaps

TERAVO_SAMPLE_AREA(maps, install);
