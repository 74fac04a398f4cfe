/*
 * Turns document kinds, slot keys and review states into Arabic labels, icon names and colours,
 * and byte counts into short size texts. Each table lookup scans a small constant list, compares
 * with letter case and falls back when nothing matches, so a new server value still shows
 * something.
 */
#include "DocKinds.h"

#include "Fmt.h"

#include <utility>

QString DocKinds::label(const QString &kind)
{
    static const std::pair<const char *, const char *> labels[] = {
        {"SalarySlip", "كشف الراتب"},
        {"WorkCertificate", "شهادة العمل"},
        {"RetirementCertificate", "شهادة التقاعد"},
        {"BirthCertificate", "شهادة الميلاد"},
        {"NationalId", "بطاقة التعريف"},
        {"ResidenceCertificate", "شهادة الإقامة"},
        {"CrossedCheque", "صك بريدي مشطوب"},
        {"PostalStatement", "كشف الحساب البريدي"},
    };
    for (const auto &[key, text] : labels) {
        if (kind == QLatin1String(key))
            return QString::fromUtf8(text);
    }
    return kind;
}

QString DocKinds::icon(const QString &key)
{
    static const std::pair<const char *, const char *> icons[] = {
        {"salary", "banknote"}, {"work", "building-2"}, {"id", "user"},
        {"residence", "map-pin"}, {"cheque", "receipt"}, {"statement", "landmark"},
    };
    for (const auto &[k, name] : icons) {
        if (key == QLatin1String(k))
            return QString::fromLatin1(name);
    }
    return QStringLiteral("file-text");
}

DocKinds::ReviewColors DocKinds::reviewColors(const QString &review)
{
    // state, then the palette's fg and bg (ok, part, violet, late).
    static const std::pair<const char *, ReviewColors> colors[] = {
        {"Pending", {QColor(0xB8, 0x74, 0x0B), QColor(0xFB, 0xF1, 0xDE)}},
        {"NeedsInfo", {QColor(0x7C, 0x3A, 0xED), QColor(0xF0, 0xE9, 0xFE)}},
        {"Rejected", {QColor(0xCF, 0x3A, 0x2C), QColor(0xFC, 0xEA, 0xE7)}},
    };
    for (const auto &[state, pair] : colors) {
        if (review == QLatin1String(state))
            return pair;
    }
    // A state missing from the table, the null text included, gets this green pair.
    return {QColor(0x15, 0x80, 0x3D), QColor(0xE5, 0xF4, 0xEA)};
}

QString DocKinds::size(qint64 bytes)
{
    if (bytes >= 1'048'576)
        return Fmt::one(double(bytes) / 1'048'576.0) + QStringLiteral(" م.ب");
    // Integer division drops the fraction: 2047 bytes give 1, and 500 bytes give 0, which qMax
    // raises to 1. Just below the MiB limit, 1,048,575 bytes give 1023.
    return QString::number(qMax<qint64>(1, bytes / 1024)) + QStringLiteral(" ك.ب");
}
