#pragma once

#include "JSON.h"

#include <QByteArrayView>
#include <QList>
#include <QMetaType>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

// How the sale page's parts hand records to the screen and take them back.
namespace SaleQml {

inline QVariantList variants(const QList<J> &list)
{
    QVariantList out;
    out.reserve(list.size());
    for (const J &j : list)
        out.append(j.toVariant());
    return out;
}

// Rows the screen picks from, each with its "key": the row identity the model keeps as the
// choice, which is not the raw "id" when that is not a text.
inline QVariantList keyed(const QList<J> &list)
{
    QVariantList out;
    out.reserve(list.size());
    for (const J &j : list) {
        QVariantMap row = j.toVariant().toMap();
        row.insert(QStringLiteral("key"), j.id());
        out.append(row);
    }
    return out;
}

inline QVariant variant(const std::optional<J> &j)
{
    return j ? j->toVariant() : QVariant();
}

// A record handed over by the screen. QML passes its objects as QJSValue, which J does not
// read; the QML engine registers the conversion to a map.
inline J fromQml(const QVariant &v)
{
    if (v.metaType().name() == QByteArrayView("QJSValue")) {
        QVariant map = v;
        if (map.convert(QMetaType::fromType<QVariantMap>()))
            return J::convert(map);
    }
    return J::convert(v);
}

} // namespace SaleQml
