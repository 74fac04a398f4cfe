/*
 * Builds a JSON request value in which a member can be absent, which is different from being null.
 * A value is held behind a shared pointer as one of four alternatives: absent, a finished J,
 * object members or array elements. Changes go through set and append, which put a new Impl in
 * place of the old one, and clean turns the tree into a J recursively just before it is
 * serialised.
 */
#include "Body.h"

#include <variant>

namespace {
struct Absent {};
using Members = QList<Body::Member>;
using Elements = QList<Body>;
} // namespace

struct Body::Impl
{
    std::variant<Absent, J, Members, Elements> v;
};

Body::Body() = default;
// An explicit null holds a J, so it counts as present and its key is kept; a default Body has no
// Impl and its key is dropped.
Body::Body(std::nullptr_t) : d(std::make_shared<Impl>(Impl{J()})) {}
Body::Body(bool b) : d(std::make_shared<Impl>(Impl{J(b)})) {}
Body::Body(const char *utf8) : Body(J(QString::fromUtf8(utf8))) {}
Body::Body(const QString &text) : Body(J(text)) {}
Body::Body(const QStringList &texts)
{
    Elements e;
    e.reserve(texts.size());
    for (const auto &t : texts)
        e.append(Body(t));
    d = std::make_shared<Impl>(Impl{std::move(e)});
}
Body::Body(const J &value) : d(std::make_shared<Impl>(Impl{value})) {}
Body::Body(std::initializer_list<Member> members) : d(std::make_shared<Impl>(Impl{Members(members)})) {}

Body Body::object(QList<Member> members)
{
    Body b;
    b.d = std::make_shared<Impl>(Impl{std::move(members)});
    return b;
}

Body Body::array(QList<Body> elements)
{
    Body b;
    b.d = std::make_shared<Impl>(Impl{std::move(elements)});
    return b;
}

// Works on a copy of the members, so another Body sharing the old Impl keeps its value. Anything
// but an object is discarded and replaced by a new one with this single member.
Body &Body::set(const QString &key, Body value)
{
    Members m;
    if (d && std::holds_alternative<Members>(d->v))
        m = std::get<Members>(d->v);
    auto it = std::find_if(m.begin(), m.end(), [&](const Member &x) { return x.first == key; });
    if (it != m.end())
        it->second = std::move(value);
    else
        m.append({key, std::move(value)});
    d = std::make_shared<Impl>(Impl{std::move(m)});
    return *this;
}

Body &Body::append(Body value)
{
    Elements e;
    if (d && std::holds_alternative<Elements>(d->v))
        e = std::get<Elements>(d->v);
    e.append(std::move(value));
    d = std::make_shared<Impl>(Impl{std::move(e)});
    return *this;
}

bool Body::isAbsent() const
{
    return !d || std::holds_alternative<Absent>(d->v);
}

bool Body::isObject() const
{
    return d && std::holds_alternative<Members>(d->v);
}

Body Body::member(const QString &key) const
{
    if (!isObject())
        return {};
    // With duplicate keys the first one wins, as in set.
    for (const auto &m : std::get<Members>(d->v))
        if (m.first == key)
            return m.second;
    return {};
}

J Body::clean() const
{
    if (!d)
        return J();
    if (const auto *j = std::get_if<J>(&d->v))
        return *j;
    if (const auto *m = std::get_if<Members>(&d->v)) {
        J::Object o;
        // {"a": 1, "b": absent} becomes {"a": 1}.
        for (const auto &[key, value] : *m)
            if (!value.isAbsent())
                o.insert(key, value.clean());
        return J(std::move(o));
    }
    if (const auto *e = std::get_if<Elements>(&d->v)) {
        J::Array a;
        a.reserve(e->size());
        // Absent elements are not skipped as members are: each becomes J(), so later elements keep
        // their positions.
        for (const auto &value : *e)
            a.append(value.clean());
        return J(std::move(a));
    }
    return J();
}

QByteArray Body::toJson() const
{
    return clean().toJson();
}
