#pragma once

#include "JSON.h"

#include <QChar>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <typeinfo>

// What a page opened by the shell is about: its kind and the arguments it was opened with, as
// one text. Two pages with the same record show the same thing, so the shell opens the second
// one not at all (a double click's second click, a row and its alert both pressed).
//
// Every argument type a page is opened with must have a part below: a new type fails to build
// until someone says what it contributes.
namespace PageRecord {

inline QString part(const QString &text)
{
    return text;
}
inline QString part(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}
inline QString part(qint64 n)
{
    return QString::number(n);
}
inline QString part(int n)
{
    return QString::number(n);
}
// A record the server sent is known by its id: a list reloaded between two clicks may change
// its other members, yet the row is the same record. Anything else counts whole.
inline QString part(const J &value)
{
    const QString id = value.kind() == J::Kind::Obj ? value.id() : QString();
    return id.isEmpty() ? QString::fromUtf8(value.toJson()) : QStringLiteral("#") + id;
}
inline QString part(const J::Array &rows)
{
    return part(J(rows));
}
// An absent value reads as nothing, so that a page opened with its default arguments left out
// is the same record as one given them.
inline QString part(std::nullopt_t)
{
    return {};
}
template <class T>
QString part(const std::optional<T> &value)
{
    return value ? part(*value) : QString();
}
// A page that opened another is no part of what that one shows.
template <class T>
QString part(const std::weak_ptr<T> &)
{
    return {};
}

// The record of a page of `kind` opened with `args`. Empty parts at the end are dropped: the
// defaults a caller leaves out.
template <class... Args>
QString of(const char *kind, const Args &...args)
{
    QStringList parts{QString::fromLatin1(kind)};
    (parts.append(part(args)), ...);
    while (parts.size() > 1 && parts.last().isEmpty())
        parts.removeLast();
    return parts.join(QChar(0x1f));
}

} // namespace PageRecord
