#pragma once

// Small tar archives made in memory, gzip-compressed: the update archives the tests and the
// sample server serve, and crafted ones whose names or links a checked archive must refuse.
#include "FakeServer.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstring>

namespace fake {

struct TarEntry
{
    QString name;
    QByteArray data;
    char type = '0';      // '0' file, '5' folder, '2' symbolic link, '1' hard link, '6' FIFO
    QString link;         // the target of a link
    int mode = 0644;
    QByteArray owner = "root";   // the owner's and group's names as the header carries them

    static TarEntry file(QString name, QByteArray data, int mode = 0644) { return {std::move(name), std::move(data), '0', {}, mode}; }
    static TarEntry folder(QString name) { return {std::move(name), {}, '5', {}, 0755}; }
    static TarEntry symlink(QString name, QString target) { return {std::move(name), {}, '2', std::move(target), 0777}; }
    static TarEntry hardlink(QString name, QString target) { return {std::move(name), {}, '1', std::move(target), 0644}; }
    // A pax extended header ('x') for the next entry, its records "key=value".
    static TarEntry pax(const QList<std::pair<QByteArray, QByteArray>> &records)
    {
        QByteArray data;
        for (const auto &[key, value] : records) {
            const QByteArray body = ' ' + key + '=' + value + '\n';
            qsizetype n = body.size() + 1;
            while (QByteArray::number(n).size() + body.size() != n)
                ++n;
            data += QByteArray::number(n) + body;
        }
        return {QStringLiteral("PaxHeader"), data, 'x', {}, 0644};
    }
    // A GNU long name ('L') or long link target ('K') for the next entry.
    static TarEntry gnuLong(char type, const QByteArray &name)
    {
        return {QStringLiteral("././@LongLink"), name + '\0', type, {}, 0644};
    }
};

// The release mark a release folder carries, listing the given paths.
inline TarEntry releaseMark(const QStringList &paths = {QStringLiteral("bin"), QStringLiteral("bin/teravo")})
{
    return TarEntry::file(QStringLiteral("teravo-release"), ("teravo release\n" + paths.join(QLatin1Char('\n')) + "\nteravo-release\n").toUtf8());
}

inline QByteArray tar(const QList<TarEntry> &entries)
{
    QByteArray out;
    for (const TarEntry &e : entries) {
        QByteArray head(512, '\0');
        const auto put = [&head](int at, int size, const QByteArray &value) {
            std::memcpy(head.data() + at, value.constData(), size_t(qMin<qsizetype>(size, value.size())));
        };
        const auto octal = [&put](int at, int size, qint64 value) {
            put(at, size - 1, QByteArray::number(value, 8).rightJustified(size - 1, '0'));
        };
        put(0, 100, e.name.toUtf8());
        octal(100, 8, e.mode);
        octal(108, 8, 0);
        octal(116, 8, 0);
        const bool carriesData = e.type == '0' || e.type == 'x' || e.type == 'L' || e.type == 'K';
        octal(124, 12, carriesData ? e.data.size() : 0);
        octal(136, 12, 1'700'000'000);
        put(148, 8, QByteArray(8, ' '));
        head[156] = e.type;
        put(157, 100, e.link.toUtf8());
        put(257, 6, QByteArray("ustar\0", 6));
        put(263, 2, "00");
        put(265, 32, e.owner);
        put(297, 32, e.owner);
        unsigned sum = 0;
        for (char c : head)
            sum += static_cast<unsigned char>(c);
        put(148, 8, QByteArray::number(sum, 8).rightJustified(6, '0') + QByteArray("\0 ", 2));
        out += head;
        if (carriesData) {
            out += e.data;
            out += QByteArray((512 - e.data.size() % 512) % 512, '\0');
        }
    }
    out += QByteArray(1024, '\0');
    return out;
}

inline QByteArray tarGz(const QList<TarEntry> &entries)
{
    return Reply::gzip(tar(entries));
}

} // namespace fake
