#pragma once

#include "JSON.h"

#include <QColor>
#include <QList>
#include <QString>

// The one place that knows the employee request types: their keys, Arabic labels, icons and
// colours, and the texts the requests desk derives from a request. Pure functions, no state.
namespace ReqType {

struct Row
{
    QString key;
    QString label;
    QString icon;
    QString fg;
    QString bg;
};

struct Look
{
    QString label;
    QString icon;
    QColor fg;
    QColor bg;
};

struct Stage
{
    QString text;
    QColor color;
};

// The nine types, in the order the desk lists its chips.
const QList<Row> &all();
// The type's look; a key outside the table reads as itself, grey, with the "file-text" icon.
Look meta(const QString &key);
// "dd/MM" of a text that begins "yyyy-MM-dd"; "" for nothing or fewer than ten characters; the
// first ten characters unchanged when they are not three pieces at "-".
QString dm(const std::optional<QString> &text);
// The one-line summary of a request, by its type: a right-to-left mark, then the present parts
// joined by " · ", each value isolated in its own direction.
QString details(const J &r);
// The parts joined as `details` joins them: absent and empty ones dropped.
QString join(const QList<std::optional<QString>> &parts);
// How far the request got: its status, else the party it waits for.
Stage stage(const J &r);

} // namespace ReqType
