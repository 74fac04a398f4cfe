#pragma once

#include "JSON.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <concepts>
#include <initializer_list>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

// A request body value. Besides every JSON value it can be *absent* (an empty optional): an
// absent member is left out of its object, an absent list element is sent as null. JSON null is
// kept as null. So `{{"note", std::optional<QString>{}}}` sends `{}` while `{{"note", nullptr}}`
// sends `{"note":null}`.
class Body
{
public:
    using Member = std::pair<QString, Body>;

    Body();                                   // absent
    Body(std::nullptr_t);                     // JSON null
    Body(bool b);
    template <class T>
        requires(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>)
    Body(T number) : Body(J(double(number)))
    {
    }
    Body(const char *utf8);
    Body(const QString &text);
    Body(const QStringList &texts);           // a list of texts
    Body(const J &value);
    template <class T>
    Body(const std::optional<T> &o) : Body(o ? Body(*o) : Body())
    {
    }
    Body(std::initializer_list<Member> members); // an object

    static Body object(QList<Member> members = {});
    static Body array(QList<Body> elements = {});

    // Adds or replaces a member of an object body (an absent or non-object body becomes an object).
    Body &set(const QString &key, Body value);
    // Appends to a list body (an absent or non-list body becomes a list).
    Body &append(Body value);

    bool isAbsent() const;
    bool isObject() const;
    Body member(const QString &key) const;    // absent when missing or not an object

    // The value as JSON: absent members dropped, absent list elements null; absent itself is null.
    J clean() const;
    // Compact JSON text of clean(). Throws JSONWriteError on a number that is not finite.
    QByteArray toJson() const;

    struct Impl;

private:
    std::shared_ptr<const Impl> d;
};
