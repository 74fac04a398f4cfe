#pragma once

#include "JSON.h"

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <utility>

// The wording of the purchase pages: counts with Arabic number agreement, ordinals, the
// status badges and row texts of purchase invoices and returns, and the marked search match.
// Pure functions; the QML singleton `PWords` (registered by the pages' module) forwards to them.
namespace PWordsRules {

QString items(qint64 n);      // —, صنف واحد, 2 أصناف, 11 صنفاً
QString pieces(qint64 n);     // —, قطعة واحدة, 3 قطع, 25 قطعة
QString ordinal(qint64 n);    // الأول … العاشر, then digits
// The first match of `query` in `text` (Fmt::match) as {from, length} for the kit's MarkedText,
// drawn on `markColor`; from -1 and length 0 when there is none.
QVariantMap mark(const QString &text, const QString &query);
// (status code of the shared badge, label)
std::pair<QString, QString> badge(const J &purchase);
std::pair<QString, QString> returnBadge(const J &purchaseReturn);
QString rowRef(const J &purchase);
QString rowSub(const J &purchase);
QString returnFrom(const J &purchaseReturn);
QString returnPieces(const J &purchaseReturn);

inline constexpr auto markColor = u"#FFF1BF";

} // namespace PWordsRules
