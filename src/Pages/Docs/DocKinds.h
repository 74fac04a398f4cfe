#pragma once

#include <QColor>
#include <QString>

// The server's document vocabulary as the screens show it.
namespace DocKinds {

// The Arabic label of a document kind; an unknown kind comes back as it is.
QString label(const QString &kind);
// The icon of a requirement slot; "file-text" for any other key.
QString icon(const QString &key);
// A customer file's review banner colours. They repeat the kit palette's hex values so that
// this library need not link the kit; keep them in step with src/UI/Theme/Theme.cpp.
struct ReviewColors {
    QColor fg;
    QColor bg;
};
// A null text stands for a file nobody has reviewed yet.
ReviewColors reviewColors(const QString &review = {});
// "1.5 م.ب" from 1 MiB up, else whole KiB (at least 1) and " ك.ب".
QString size(qint64 bytes);

} // namespace DocKinds
