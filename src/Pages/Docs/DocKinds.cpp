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

QString DocKinds::size(qint64 bytes)
{
    if (bytes >= 1'048'576)
        return Fmt::one(double(bytes) / 1'048'576.0) + QStringLiteral(" م.ب");
    return QString::number(qMax<qint64>(1, bytes / 1024)) + QStringLiteral(" ك.ب");
}
