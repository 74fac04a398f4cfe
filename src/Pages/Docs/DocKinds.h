#pragma once

#include <QString>

// The server's document vocabulary as the screens show it.
namespace DocKinds {

// The Arabic label of a document kind; an unknown kind comes back as it is.
QString label(const QString &kind);
// The icon of a requirement slot; "file-text" for any other key.
QString icon(const QString &key);
// "1.5 م.ب" from 1 MiB up, else whole KiB (at least 1) and " ك.ب".
QString size(qint64 bytes);

} // namespace DocKinds
