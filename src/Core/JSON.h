#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonValue>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <initializer_list>
#include <iterator>
#include <optional>
#include <utility>
#include <variant>

class J;
size_t qHash(const J &v, size_t seed = 0);

// The members of a JSON object: unique keys, whose order carries no meaning. The objects of one
// parsed reply that have the same keys in the same order (the rows of a list) share one table
// of keys, so that a row holds only its values. Reads mirror QHash's; a change copies the
// members unless this object is their only holder.
class JObject
{
public:
    class const_iterator;
    class KeyValueRange;

    JObject() = default;
    JObject(std::initializer_list<std::pair<QString, J>> members);
    JObject(const JObject &other) noexcept;
    JObject(JObject &&other) noexcept : d_(std::exchange(other.d_, nullptr)) {}
    JObject &operator=(const JObject &other) noexcept;
    JObject &operator=(JObject &&other) noexcept;
    ~JObject();

    qsizetype size() const;
    qsizetype count() const { return size(); }
    bool isEmpty() const { return size() == 0; }
    bool contains(const QString &key) const { return find(key) != nullptr; }
    J value(const QString &key) const;
    J value(const QString &key, const J &fallback) const;
    QStringList keys() const;

    // The value under key, or nullptr.
    const J *find(QStringView key) const;
    const J *find(QLatin1StringView key) const;

    // Adds the member, or replaces the value of the member with this key.
    void insert(const QString &key, const J &value);
    bool remove(const QString &key);

    // Iteration as over a QHash: *it is the value, it.key() the key.
    class const_iterator
    {
    public:
        using iterator_category = std::forward_iterator_tag;
        using difference_type = qsizetype;
        using value_type = J;
        using pointer = const J *;
        using reference = const J &;

        const_iterator() = default;
        const QString &key() const;
        const J &value() const;
        const J &operator*() const { return value(); }
        const J *operator->() const { return &value(); }
        const_iterator &operator++() { ++i_; return *this; }
        const_iterator operator++(int) { auto old = *this; ++i_; return old; }
        friend bool operator==(const_iterator a, const_iterator b) { return a.d_ == b.d_ && a.i_ == b.i_; }
        friend bool operator!=(const_iterator a, const_iterator b) { return !(a == b); }

    private:
        friend class JObject;
        const_iterator(const JObject *o, qsizetype i) : d_(o->d_), i_(i) {}
        const void *d_ = nullptr;
        qsizetype i_ = 0;
    };
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, size()); }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }
    const_iterator constBegin() const { return begin(); }
    const_iterator constEnd() const { return end(); }

    // for (auto [key, value] : object.asKeyValueRange())
    class KeyValueRange
    {
    public:
        class iterator
        {
        public:
            std::pair<const QString &, const J &> operator*() const { return {it_.key(), it_.value()}; }
            iterator &operator++() { ++it_; return *this; }
            friend bool operator==(iterator a, iterator b) { return a.it_ == b.it_; }
            friend bool operator!=(iterator a, iterator b) { return a.it_ != b.it_; }

        private:
            friend class KeyValueRange;
            explicit iterator(const_iterator it) : it_(it) {}
            const_iterator it_;
        };
        iterator begin() const { return iterator(o_->begin()); }
        iterator end() const { return iterator(o_->end()); }

    private:
        friend class JObject;
        explicit KeyValueRange(const JObject *o) : o_(o) {}
        const JObject *o_;
    };
    KeyValueRange asKeyValueRange() const & { return KeyValueRange(this); }

    // Same keys, equal values under each key (J's equality).
    friend bool operator==(const JObject &a, const JObject &b);
    friend bool operator!=(const JObject &a, const JObject &b) { return !(a == b); }

private:
    friend class J;
    friend class JParser;
    friend size_t qHash(const J &v, size_t seed);
    struct Shape;
    struct Node;
    explicit JObject(Node *d) : d_(d) {}
    void append(const QString &key, const J &value);   // key known to be new
    void reserve(qsizetype n);
    void detach(qsizetype capacity, qsizetype skip);

    Node *d_ = nullptr;
};

// The dynamic JSON value every page reads server replies through.
//
// Immutable and cheap to copy (the payload is shared). Every accessor is tolerant: a missing
// member, a value of another kind or a text that is not a number gives a neutral result, never
// an error. Numbers are always doubles; Booleans stay apart from numbers.
class J
{
public:
    // Declared in the order that hashing feeds first.
    enum class Kind : quint8 { Null = 0, Bool = 1, Num = 2, Str = 3, Arr = 4, Obj = 5 };

    using Array = QList<J>;
    using Object = JObject;            // a small map with QHash's read API

    J() = default;                     // null
    J(std::nullptr_t) {}               // null
    J(bool b);
    J(double d);
    J(int i) : J(double(i)) {}
    J(qint64 i) : J(double(i)) {}
    J(const QString &s);
    J(const char *utf8) : J(QString::fromUtf8(utf8)) {}
    J(Array a);
    J(Object o);

    Kind kind() const;
    bool isNull() const { return kind() == Kind::Null; }

    // Member by exact name; null for a missing member or a value that is not an object.
    J operator[](const QString &name) const;
    J operator[](const char *name) const { return member(name); }
    bool has(const QString &name) const;

    QString str() const;
    std::optional<QString> opt() const;
    QStringList strings() const;
    Array arr() const;
    bool boolean() const;              // the `bool` accessor
    double num() const;
    qint64 integer() const;            // the `int` accessor: half away from zero
    std::optional<double> numOpt() const;
    QString id() const;                // row identity

    // The raw payload, for code that must branch on the kind (writers, QML bridges).
    bool rawBool() const;
    double rawNum() const;
    QString rawStr() const;
    const Array &rawArr() const;       // empty unless Arr
    const Object &rawObj() const;      // empty unless Obj

    // Parses JSON bytes, also a bare top-level number, text, true, false or null.
    // Nothing when the bytes are not exactly one JSON value (surrounding white space allowed).
    static std::optional<J> parse(QByteArrayView bytes);

    // Converts a node of Qt's JSON tree, or of a QVariant tree (maps, lists, strings, numbers).
    static J convert(const QJsonValue &v);
    static J convert(const QVariant &v);

    // Back to plain values: Qt's JSON tree, or a QVariant tree for QML.
    QJsonValue any() const;
    QVariant toVariant() const;

    // Compact JSON text. Throws JSONWriteError on a number that is not finite.
    QByteArray toJson() const;

    static QList<std::pair<qsizetype, J>> indexed(const Array &list);

    friend bool operator==(const J &a, const J &b);
    friend bool operator!=(const J &a, const J &b) { return !(a == b); }
    friend size_t qHash(const J &v, size_t seed);

    // The number text used by str: integral values below 1e15 without a fraction, else the
    // shortest text that reads back as the same double.
    static QString numberText(double d);
    // A whole text read as one C-locale floating-point number, as strtod reads it.
    static std::optional<double> readNumber(QStringView text);

private:
    J member(const char *utf8Name) const;

    // The alternative's index is the kind. Texts, lists and objects are shared, so a copy is
    // cheap, and nothing changes once built.
    std::variant<std::monostate, bool, double, QString, Array, Object> v_;
    friend class JParser;
};

// A body that the JSON writer refuses (a non-finite number). It reaches the caller before
// anything is sent.
class JSONWriteError : public std::exception
{
public:
    explicit JSONWriteError(QString what) : what_(std::move(what)), utf8_(what_.toUtf8()) {}
    const char *what() const noexcept override { return utf8_.constData(); }
    QString message() const { return what_; }

private:
    QString what_;
    QByteArray utf8_;
};

Q_DECLARE_METATYPE(J)
