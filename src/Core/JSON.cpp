/*
 * Holds a JSON value as a tagged variant, reads it from UTF-8 bytes and writes it back, and
 * converts to and from Qt's own JSON and variant types. Objects are reference-counted nodes: the
 * values sit in a block behind the node's header, and their names in a key list that several nodes
 * can hold at once. Changing an object first gives it a node, and where the keys change a key
 * list, that no other holder sees. The parser builds such nodes directly, while reading accessors
 * either coerce between kinds or, in their raw form, answer only for the exact kind.
 */
#include "JSON.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>

#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <locale.h>
#include <memory>
#include <new>
#include <string>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Positions of the alternatives in the variant v_. They are used with std::get, emplace and
// v_.index(), and kind() casts the same index to J::Kind, so the variant, this list and the enum
// must keep one order.
constexpr std::size_t NullKind = 0, BoolKind = 1, NumKind = 2, StrKind = 3, ArrKind = 4, ObjKind = 5;

// Drawn once per run: ids made from hashes are stable within a run and differ between runs.
size_t idSeed()
{
    static const size_t seed = size_t(QRandomGenerator::system()->generate64());
    return seed;
}
// Runs the draw while the program loads instead of at the first id(). An initialiser elsewhere
// that needs the seed earlier still gets the same one, because the static inside idSeed() is made
// on first use.
[[maybe_unused]] const size_t drawnAtStart = idSeed();

// The "C" locale for strtod_l, so that "." is the decimal mark whatever setlocale() has set for
// the process. It is made once and kept until the program ends.
locale_t cLocale()
{
    static const locale_t loc = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return loc;
}

// Below U+0300 every text is already in NFC: nothing there composes or decomposes.
bool mayNeedNormalising(QStringView s)
{
    for (QChar c : s)
        if (c.unicode() >= 0x300)
            return true;
    return false;
}

// Returns the text itself, sharing its data, when no character could be affected; only the other
// texts pay for normalising.
QString canonical(const QString &s)
{
    return mayNeedNormalising(s) ? s.normalized(QString::NormalizationForm_C) : s;
}

// Equality up to canonical composition: "é" as the one character U+00E9 equals "e" followed by
// U+0301. qHash() hashes the canonical form of a text for the same reason, and the two must change
// together.
bool sameText(const QString &a, const QString &b)
{
    if (a == b)
        return true;
    // Both texts are already in canonical form here and the plain comparison has found them
    // different, so normalising could not make them equal.
    if (!mayNeedNormalising(a) && !mayNeedNormalising(b))
        return false;
    return canonical(a) == canonical(b);
}

// Mixes v into h. The result depends on the order of the calls, which suits array elements; object
// members, whose order must not count, are summed in qHash() instead.
size_t combine(size_t h, size_t v)
{
    return h ^ (v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2));
}

// The same hash for a key given as UTF-16 or as Latin-1, so that both can probe the index.
quint32 keyHash(QStringView key)
{
    quint32 h = 2166136261u;
    for (QChar c : key)
        h = (h ^ c.unicode()) * 16777619u;
    return h ^ (h >> 15);
}

// Goes through uchar so that a byte from 0x80 up counts as the UTF-16 unit of the same value. With
// a signed char it would be negative, and the lookup would start at another slot than the one
// place() used.
quint32 keyHash(QLatin1StringView key)
{
    quint32 h = 2166136261u;
    for (char c : key)
        h = (h ^ uchar(c)) * 16777619u;
    return h ^ (h >> 15);
}

// Rounds to the nearest whole number, halves away from zero (2.5 gives 3, -2.5 gives -3). NaN
// gives 0 and values outside the range of qint64 are held to its ends, because converting them
// directly is undefined.
qint64 roundHalfAway(double d)
{
    if (std::isnan(d))
        return 0;
    const double r = std::round(d);
    // 2^63 is the first double too large for qint64, so equality belongs to the overflow here.
    // -2^63 does fit, hence the strict comparison below.
    if (r >= 0x1p63)
        return std::numeric_limits<qint64>::max();
    if (r < -0x1p63)
        return std::numeric_limits<qint64>::min();
    return qint64(r);
}

// What rawArr() refers to when the value is no array: it returns a reference, so the empty list
// must outlive the call. emptyObject() does the same for rawObj().
const J::Array &emptyArray()
{
    static const J::Array empty;
    return empty;
}

const JObject &emptyObject()
{
    static const JObject empty;
    return empty;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// JObject
//
// A node holds the values in one block after its header; the keys live in a shape that nodes
// share. A parse gives every distinct key sequence one shape; a built object has its own.

struct JObject::Shape
{
    // Starts at one for whoever creates the shape. Node::create() takes such a reference over
    // without counting again, so a caller that keeps its own must retain() first.
    std::atomic<int> ref{1};
    // In member order: keys[i] names values()[i] of each node that holds this shape. Changing the
    // list is therefore allowed only while a single node holds it.
    QList<QString> keys;
    QList<qint32> index; // open addressing over keys, from IndexFrom keys on

    // Shorter key lists are searched from front to back and leave the index empty; position()
    // tells the two cases apart by that emptiness.
    static constexpr qsizetype IndexFrom = 32;

    void retain() { ref.fetch_add(1, std::memory_order_relaxed); }
    void release()
    {
        // Acquire and release together: whoever drops the last reference must see what the other
        // holders did before they let go, or it could destroy data that is still being read.
        if (ref.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete this;
    }

    template<typename Key>
    qsizetype position(Key key) const
    {
        if (index.isEmpty()) {
            for (qsizetype i = 0, n = keys.size(); i < n; ++i)
                if (keys[i] == key)
                    return i;
            return -1;
        }
        const quint32 mask = quint32(index.size() - 1);
        // Linear probing from the key's hash. An empty slot (-1) proves the key absent, and the
        // loop ends because the index is kept at most half full. The mask stands in for a modulo
        // and needs the size to be a power of two.
        for (quint32 slot = keyHash(key) & mask;; slot = (slot + 1) & mask) {
            const qint32 at = index[slot];
            if (at < 0)
                return -1;
            if (keys[at] == key)
                return at;
        }
    }

    // Keys are unique here.
    void reindex()
    {
        index.clear();
        if (keys.size() < IndexFrom)
            return;
        // Keeps at least two slots for each key: 32 keys fit the starting 64, while 33 keys need
        // 66 and so get 128.
        qsizetype capacity = 64;
        while (capacity < keys.size() * 2)
            capacity *= 2;
        index = QList<qint32>(capacity, -1);
        for (qsizetype i = 0; i < keys.size(); ++i)
            place(i);
    }

    // To be called after each single key appended to keys. The 32nd key builds the index with 64
    // slots; the 33rd would fill more than half of them (66 > 64), so the index is rebuilt with
    // 128. In between, the new key is only put in place.
    void added()
    {
        if (keys.size() < IndexFrom)
            return;
        if (index.isEmpty() || keys.size() * 2 > index.size())
            reindex();
        else
            place(keys.size() - 1);
    }

private:
    // Puts key i in the first free slot from its hash on. It neither looks for an equal key nor
    // makes room, so the callers must have seen to both.
    void place(qsizetype i)
    {
        const quint32 mask = quint32(index.size() - 1);
        quint32 slot = keyHash(QStringView(keys[i])) & mask;
        while (index[slot] >= 0)
            slot = (slot + 1) & mask;
        index[slot] = qint32(i);
    }
};

// The reference-counted block behind an object: this header, then room for capacity values.
// Holders share it freely for reading; a writer must first check that ref is 1, or make its own
// node.
struct JObject::Node
{
    std::atomic<int> ref{1};
    // How many values have been constructed, counted from the front. The memory beyond is raw, and
    // release() destroys exactly this many, so size has to follow each construction.
    qint32 size = 0;
    qint32 capacity = 0;
    Shape *shape = nullptr;

    // The values start right behind the header in the same allocation, so a node is a single block
    // of memory.
    J *values() { return reinterpret_cast<J *>(this + 1); }
    const J *values() const { return reinterpret_cast<const J *>(this + 1); }

    // Takes over one reference to shape.
    static Node *create(qsizetype capacity, Shape *shape)
    {
        // The first value lies at this + 1, which is aligned for J only if the header's size is a
        // multiple of J's alignment. The values themselves are left unconstructed, with size at 0:
        // the caller builds them in place and then sets size.
        static_assert(sizeof(Node) % alignof(J) == 0);
        void *memory = ::operator new(sizeof(Node) + size_t(capacity) * sizeof(J));
        Node *n = new (memory) Node;
        n->capacity = qint32(capacity);
        n->shape = shape;
        return n;
    }

    void retain() { ref.fetch_add(1, std::memory_order_relaxed); }
    void release()
    {
        if (ref.fetch_sub(1, std::memory_order_acq_rel) != 1)
            return;
        // The values lie in raw memory, so their destructors are called by hand, and the block
        // goes back through the operator delete that matches the operator new in create().
        J *v = values();
        for (qint32 i = 0; i < size; ++i)
            v[i].~J();
        shape->release();
        this->~Node();
        ::operator delete(this);
    }
};

JObject::JObject(std::initializer_list<std::pair<QString, J>> members)
{
    reserve(qsizetype(members.size()));
    for (const auto &[key, value] : members)
        insert(key, value);
}

JObject::JObject(const JObject &other) noexcept : d_(other.d_)
{
    if (d_)
        d_->retain();
}

JObject &JObject::operator=(const JObject &other) noexcept
{
    // Takes the new reference before dropping the old one: when an object is assigned to itself,
    // or to another holder of the same node, the count never touches zero in between.
    if (other.d_)
        other.d_->retain();
    if (d_)
        d_->release();
    d_ = other.d_;
    return *this;
}

JObject &JObject::operator=(JObject &&other) noexcept
{
    // The old node passes to the source and is released when that object is destroyed or assigned
    // to, not here.
    std::swap(d_, other.d_);
    return *this;
}

JObject::~JObject()
{
    if (d_)
        d_->release();
}

qsizetype JObject::size() const
{
    return d_ ? d_->size : 0;
}

// The pointer leads into the node's block. It holds until this object is changed, since a change
// may move the values to another block, or until the last holder of the node lets go. An absent
// key gives nullptr.
const J *JObject::find(QStringView key) const
{
    if (!d_)
        return nullptr;
    const qsizetype at = d_->shape->position(key);
    return at < 0 ? nullptr : d_->values() + at;
}

const J *JObject::find(QLatin1StringView key) const
{
    if (!d_)
        return nullptr;
    const qsizetype at = d_->shape->position(key);
    return at < 0 ? nullptr : d_->values() + at;
}

// Gives a copy, and a null value for an absent key. To tell a member that is null from one that is
// missing, use find() or J::has().
J JObject::value(const QString &key) const
{
    const J *v = find(key);
    return v ? *v : J();
}

J JObject::value(const QString &key, const J &fallback) const
{
    const J *v = find(key);
    return v ? *v : fallback;
}

QStringList JObject::keys() const
{
    return d_ ? QStringList(d_->shape->keys) : QStringList();
}

// Key and value are read at the same index from the shape and from the node. Nothing is checked:
// the iterator must not stand at the end.
const QString &JObject::const_iterator::key() const
{
    return static_cast<const Node *>(d_)->shape->keys[i_];
}

const J &JObject::const_iterator::value() const
{
    return static_cast<const Node *>(d_)->values()[i_];
}

// Makes this object the only holder of its members, with room for capacity of them and with a
// shape of its own; the member at skip (if any) is left out.
void JObject::detach(qsizetype capacity, qsizetype skip)
{
    // The new shape's first reference goes to the node made below, so neither needs a retain().
    auto *shape = new Shape;
    shape->keys.reserve(capacity);
    Node *n = Node::create(capacity, shape);
    if (d_) {
        const Shape &old = *d_->shape;
        for (qint32 i = 0; i < d_->size; ++i) {
            if (i == skip)
                continue;
            shape->keys.append(old.keys[i]);
            // Copied rather than moved, because other holders may still be reading the old node.
            new (n->values() + n->size) J(d_->values()[i]);
            ++n->size;
        }
        // Only after the loop: the keys and values above were read from the old node, and this may
        // free it.
        d_->release();
    }
    // The keys were appended directly, without added(), so the index is built here in one go.
    shape->reindex();
    d_ = n;
}

// Only ever enlarges. A parsed object that is enlarged also gets its own shape, so later appends
// do not have to copy the keys again.
void JObject::reserve(qsizetype n)
{
    if (n > 0 && (!d_ || d_->capacity < n))
        detach(n, -1);
}

// Adds a member at the end without looking whether the key exists. Callers must know that it is
// new, as insert() does after its search and convert() does from maps with unique keys; a repeated
// key would break the rule that keys in a shape are unique.
void JObject::append(const QString &key, const J &value)
{
    // Writing in place needs three things: no other holder of the node, no other node on the shape
    // (it would gain a key without a value), and room left. Otherwise a private node is made with
    // at least 4 places and double the size, so a run of appends copies seldom.
    if (!d_ || d_->ref.load(std::memory_order_acquire) != 1 || d_->shape->ref.load(std::memory_order_acquire) != 1
        || d_->size == d_->capacity)
        detach(std::max<qsizetype>(4, qsizetype(size()) * 2), -1);
    d_->shape->keys.append(key);
    d_->shape->added();
    new (d_->values() + d_->size) J(value);
    ++d_->size;
}

// Replaces the value of an existing key, which keeps its place in the order, or appends a new
// member.
void JObject::insert(const QString &key, const J &value)
{
    const qsizetype at = d_ ? d_->shape->position(QStringView(key)) : -1;
    if (at < 0) {
        append(key, value);
        return;
    }
    if (d_->ref.load(std::memory_order_acquire) != 1) {
        // Shared with another holder: copy the values, keep sharing the keys.
        Node *n = Node::create(d_->size, d_->shape);
        d_->shape->retain();
        for (qint32 i = 0; i < d_->size; ++i)
            new (n->values() + i) J(d_->values()[i]);
        n->size = d_->size;
        d_->release();
        d_ = n;
    }
    // The shape may still be shared at this point. That is fine, since replacing a value leaves
    // the keys as they are.
    d_->values()[at] = value;
}

// Builds a new node without the member, keeping the order of the rest, so the cost grows with the
// number of members. Removing the last one leaves a node of size 0, not a null d_. Gives false,
// and changes nothing, when the key is absent.
bool JObject::remove(const QString &key)
{
    const qsizetype at = d_ ? d_->shape->position(QStringView(key)) : -1;
    if (at < 0)
        return false;
    detach(std::max<qsizetype>(1, size() - 1), at);
    return true;
}

// Equal when both have the same keys with equal values, in whatever order. Keys are compared unit
// by unit; the canonical comparison of sameText() applies to text values only.
bool operator==(const JObject &a, const JObject &b)
{
    const qsizetype n = a.size();
    if (n != b.size())
        return false;
    // Must come before the nodes are used: an empty object may have no node at all, or one whose
    // members were removed.
    if (n == 0)
        return true;
    const JObject::Node *x = a.d_, *y = b.d_;
    const J *xv = x->values(), *yv = y->values();
    // One shape means the same keys in the same order, so the values can be compared place by
    // place without looking at a key. Rows from one parse often take this way.
    if (x->shape == y->shape) {
        for (qsizetype i = 0; i < n; ++i)
            if (!(xv[i] == yv[i]))
                return false;
        return true;
    }
    const QList<QString> &xk = x->shape->keys, &yk = y->shape->keys;
    for (qsizetype i = 0; i < n; ++i) {
        // Keys unique and counts equal: every key of a found in b means the same key sets.
        const J *other = yk[i] == xk[i] ? yv + i : b.find(xk[i]);
        if (!other || !(*other == xv[i]))
            return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// J: construction and kind

J::J(bool b) : v_(std::in_place_index<BoolKind>, b) {}
// Each constructor names its alternative by index, so the kind does not hang on the implicit
// conversions between bool, double and the other types.
J::J(double d) : v_(std::in_place_index<NumKind>, d) {}
J::J(const QString &s) : v_(std::in_place_index<StrKind>, s) {}
J::J(Array a) : v_(std::in_place_index<ArrKind>, std::move(a)) {}
J::J(Object o) : v_(std::in_place_index<ObjKind>, std::move(o)) {}

// A plain cast of the variant's index, right only as long as J::Kind lists the kinds in the order
// of the alternatives.
J::Kind J::kind() const
{
    return Kind(v_.index());
}

// ---------------------------------------------------------------------------------------------
// Member access and accessors

J J::operator[](const QString &name) const
{
    if (v_.index() != ObjKind)
        return J();
    const J *v = std::get<ObjKind>(v_).find(name);
    return v ? *v : J();
}

// Finds a member by a C string. An ASCII name is looked up from its bytes without building a
// QString. Any other name is decoded first, because its UTF-8 bytes would be taken for Latin-1
// letters: "é" is the two bytes C3 A9 and would match "Ã©". The name must not be null.
J J::member(const char *utf8Name) const
{
    if (v_.index() != ObjKind)
        return J();
    const qsizetype n = qsizetype(std::strlen(utf8Name));
    bool ascii = true;
    for (qsizetype i = 0; i < n && ascii; ++i)
        ascii = uchar(utf8Name[i]) < 0x80;
    const JObject &o = std::get<ObjKind>(v_);
    const J *v = ascii ? o.find(QLatin1StringView(utf8Name, n)) : o.find(QString::fromUtf8(utf8Name, n));
    return v ? *v : J();
}

bool J::has(const QString &name) const
{
    return v_.index() == ObjKind && std::get<ObjKind>(v_).find(name) != nullptr;
}

// Text form of the simple kinds: true gives "true" and 12.0 gives "12". Null, arrays and objects
// give an empty text; use opt() where that has to differ from a real one.
QString J::str() const
{
    switch (v_.index()) {
    case BoolKind:
        return std::get<BoolKind>(v_) ? QStringLiteral("true") : QStringLiteral("false");
    case NumKind:
        return numberText(std::get<NumKind>(v_));
    case StrKind:
        return std::get<StrKind>(v_);
    default:
        return QString();
    }
}

// As str(), but nothing for an empty text, null, an array or an object. A number or a bool always
// gives a text, so 0 comes out as "0" and false as "false".
std::optional<QString> J::opt() const
{
    switch (v_.index()) {
    case BoolKind:
    case NumKind:
        return str();
    case StrKind: {
        const QString &s = std::get<StrKind>(v_);
        if (s.isEmpty())
            return std::nullopt;
        return s;
    }
    default:
        return std::nullopt;
    }
}

// Each element goes through str() and keeps its place: [1, "a", null] gives "1", "a" and an empty
// text. A value that is no array gives an empty list.
QStringList J::strings() const
{
    QStringList out;
    if (v_.index() != ArrKind)
        return out;
    const Array &a = std::get<ArrKind>(v_);
    out.reserve(a.size());
    for (const J &e : a)
        out.append(e.str());
    return out;
}

J::Array J::arr() const
{
    return v_.index() == ArrKind ? std::get<ArrKind>(v_) : Array();
}

// A number is true unless it is zero. A text is judged by the number it holds: "1" is true, while
// "0", an empty text and the word "true" are false. Null, arrays and objects are false.
bool J::boolean() const
{
    switch (v_.index()) {
    case BoolKind:
        return std::get<BoolKind>(v_);
    case NumKind:
        return std::get<NumKind>(v_) != 0;
    case StrKind: {
        const auto d = readNumber(std::get<StrKind>(v_));
        return d && *d != 0;
    }
    default:
        return false;
    }
}

// Never fails: a text that is not entirely a number gives 0, as do null, arrays and objects. A
// caller that must tell 0 from unreadable text should use readNumber().
double J::num() const
{
    switch (v_.index()) {
    case BoolKind:
        return std::get<BoolKind>(v_) ? 1 : 0;
    case NumKind:
        return std::get<NumKind>(v_);
    case StrKind:
        return readNumber(std::get<StrKind>(v_)).value_or(0);
    default:
        return 0;
    }
}

// Whole number with halves away from zero: the text "2.5" gives 3. Values too large for qint64 are
// held to its limits.
qint64 J::integer() const
{
    return roundHalfAway(num());
}

// Only null gives nothing. Unreadable text, arrays and objects still count as 0 here, because
// num() turns them into that.
std::optional<double> J::numOpt() const
{
    if (v_.index() == NullKind)
        return std::nullopt;
    return num();
}

// The "id" member if it is a text, otherwise a hash of the whole value. A numeric "id" is not
// taken as it is; it merely takes part in the hash. Such a made id changes whenever a member's
// value changes, and two equal values get the same one.
QString J::id() const
{
    if (v_.index() == ObjKind) {
        const JObject &o = std::get<ObjKind>(v_);
        if (const J *id = o.find(QLatin1StringView("id")); id && id->v_.index() == StrKind)
            return std::get<StrKind>(id->v_);
    }
    return QString::number(qint64(qHash(*this, idSeed())));
}

bool J::rawBool() const
{
    return v_.index() == BoolKind && std::get<BoolKind>(v_);
}

double J::rawNum() const
{
    return v_.index() == NumKind ? std::get<NumKind>(v_) : 0;
}

QString J::rawStr() const
{
    return v_.index() == StrKind ? std::get<StrKind>(v_) : QString();
}

const J::Array &J::rawArr() const
{
    return v_.index() == ArrKind ? std::get<ArrKind>(v_) : emptyArray();
}

const J::Object &J::rawObj() const
{
    return v_.index() == ObjKind ? std::get<ObjKind>(v_) : emptyObject();
}

// Pairs each element with its position, so that code that walks the list has both at hand. The
// elements are copied, and the list itself stays as it is.
QList<std::pair<qsizetype, J>> J::indexed(const Array &list)
{
    QList<std::pair<qsizetype, J>> out;
    out.reserve(list.size());
    for (qsizetype i = 0; i < list.size(); ++i)
        out.append({i, list[i]});
    return out;
}

// ---------------------------------------------------------------------------------------------
// Numbers

QString J::numberText(double d)
{
    // Whole numbers below 1e15 are written as integers: they fit qint64 exactly and show neither a
    // decimal point nor an exponent.
    if (std::isfinite(d) && std::fabs(d) < 1e15 && std::round(d) == d)
        return QString::number(qint64(d)); // -0 becomes 0
    // Without a precision, to_chars writes the shortest text that reads back as the same double,
    // such as 0.1, and takes no notice of the locale. 64 bytes are ample for that form. A value
    // that is not finite comes out as a word such as "inf", which writeValue() must keep out of
    // JSON.
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, d);
    return QString::fromLatin1(buf, r.ptr - buf);
}

std::optional<double> J::readNumber(QStringView text)
{
    const qsizetype n = text.size();
    if (n == 0)
        return std::nullopt;
    // Texts of up to 127 characters fit here together with the closing zero; longer ones use heap,
    // which has to live as long as buf points into it.
    char stack[128];
    QByteArray heap;
    char *buf = stack;
    if (n >= qsizetype(sizeof stack)) {
        heap.resize(n + 1);
        buf = heap.data();
    }
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (c >= 0x80)
            return std::nullopt; // strtod in the C locale reads ASCII only
        buf[i] = char(c);
    }
    buf[n] = '\0';
    // strtod skips leading white space; a text that starts with it is not a number here.
    if (std::strchr(" \t\n\v\f\r", buf[0]))
        return std::nullopt;
    char *end = nullptr;
    // Follows strtod's grammar, wider than JSON's: a leading "+", hexadecimal numbers and "inf"
    // are read too. The parser has its own number() for the strict form.
    const double d = strtod_l(buf, &end, cLocale());
    // The whole text must have been used: "12abc" stops after two characters and gives nothing. A
    // zero character inside the text ends the reading early and is refused in the same way.
    if (end == buf || end != buf + n)
        return std::nullopt;
    return d;
}

// ---------------------------------------------------------------------------------------------
// Equality and hashing

bool operator==(const J &a, const J &b)
{
    // Kinds are never converted for a comparison: the number 1, the text "1" and true all differ
    // from one another.
    if (a.v_.index() != b.v_.index())
        return false;
    switch (a.v_.index()) {
    case NullKind:
        return true;
    case BoolKind:
        return std::get<BoolKind>(a.v_) == std::get<BoolKind>(b.v_);
    case NumKind:
        return std::get<NumKind>(a.v_) == std::get<NumKind>(b.v_);
    case StrKind:
        return sameText(std::get<StrKind>(a.v_), std::get<StrKind>(b.v_));
    case ArrKind:
        return std::get<ArrKind>(a.v_) == std::get<ArrKind>(b.v_);
    default:
        return std::get<ObjKind>(a.v_) == std::get<ObjKind>(b.v_);
    }
}

// Must agree with operator==: values that compare equal have to hash alike. The kind goes in
// first, so an empty text, an empty array and null start from different hashes.
size_t qHash(const J &v, size_t seed)
{
    const size_t kind = v.v_.index();
    size_t h = combine(seed, kind);
    switch (kind) {
    case NullKind:
        return h;
    case BoolKind:
        return combine(h, std::get<BoolKind>(v.v_) ? 1 : 0);
    case NumKind: {
        double d = std::get<NumKind>(v.v_);
        // 0 and -0 compare equal but differ in their sign bit, and it is the bits that get hashed
        // below.
        if (d == 0)
            d = 0; // -0 hashes as 0
        quint64 bits;
        std::memcpy(&bits, &d, sizeof bits);
        return combine(h, qHash(bits, seed));
    }
    case StrKind:
        // sameText() treats composed and decomposed spellings as equal, so the canonical form is
        // what is hashed.
        return combine(h, qHash(canonical(std::get<StrKind>(v.v_)), seed));
    case ArrKind: {
        const J::Array &a = std::get<ArrKind>(v.v_);
        h = combine(h, size_t(a.size()));
        for (const J &e : a)
            h = combine(h, qHash(e, seed));
        return h;
    }
    default: {
        const JObject &o = std::get<ObjKind>(v.v_);
        // Summed, so that the order of the members does not matter.
        size_t sum = 0;
        for (auto [key, value] : o.asKeyValueRange())
            sum += combine(qHash(key, seed), qHash(value, seed)) * 0x9e3779b97f4a7c15ULL;
        return combine(combine(h, size_t(o.size())), sum);
    }
    }
}

// ---------------------------------------------------------------------------------------------
// Conversions

J J::convert(const QJsonValue &v)
{
    switch (v.type()) {
    case QJsonValue::Bool:
        return J(v.toBool());
    case QJsonValue::Double:
        return J(v.toDouble());
    case QJsonValue::String:
        return J(v.toString());
    case QJsonValue::Array: {
        const QJsonArray in = v.toArray();
        Array out;
        out.reserve(in.size());
        for (const QJsonValue &e : in)
            out.append(convert(e));
        return J(std::move(out));
    }
    case QJsonValue::Object: {
        const QJsonObject in = v.toObject();
        JObject out;
        out.reserve(in.size());
        for (auto it = in.begin(); it != in.end(); ++it)
            out.append(it.key(), convert(it.value()));
        return J(std::move(out));
    }
    // Null and undefined both become a null value.
    default:
        return J();
    }
}

J J::convert(const QVariant &v)
{
    if (!v.isValid())
        return J();
    const QMetaType type = v.metaType();
    switch (type.id()) {
    case QMetaType::Bool:
        return J(v.toBool());
    // Every integer type becomes a double, since J has one kind of number. Whole numbers are exact
    // up to 2^53; beyond that the nearest double is taken.
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Char:
    case QMetaType::Double:
    case QMetaType::Float:
        return J(v.toDouble());
    case QMetaType::QString:
        return J(v.toString());
    case QMetaType::QStringList: {
        Array out;
        for (const QString &s : v.toStringList())
            out.append(J(s));
        return J(std::move(out));
    }
    case QMetaType::QVariantList: {
        const QVariantList in = v.toList();
        Array out;
        out.reserve(in.size());
        for (const QVariant &e : in)
            out.append(convert(e));
        return J(std::move(out));
    }
    case QMetaType::QVariantMap: {
        const QVariantMap in = v.toMap();
        JObject out;
        out.reserve(in.size());
        // append() may be used without a search because a map holds each key once. A container
        // that can repeat a key would need insert().
        for (auto it = in.begin(); it != in.end(); ++it)
            out.append(it.key(), convert(it.value()));
        return J(std::move(out));
    }
    case QMetaType::QVariantHash: {
        const QVariantHash in = v.toHash();
        JObject out;
        out.reserve(in.size());
        for (auto it = in.begin(); it != in.end(); ++it)
            out.append(it.key(), convert(it.value()));
        return J(std::move(out));
    }
    // Qt's own JSON types inside a variant go through the other overload, so nested values are
    // converted by the same rules.
    case QMetaType::QJsonValue:
        return convert(v.toJsonValue());
    case QMetaType::QJsonObject:
        return convert(QJsonValue(v.toJsonObject()));
    case QMetaType::QJsonArray:
        return convert(QJsonValue(v.toJsonArray()));
    default:
        break;
    }
    // A value read earlier and put into a map being built.
    if (type == QMetaType::fromType<J>())
        return v.value<J>();
    return J();
}

// Builds the value anew as Qt JSON, one level of recursion for each level of nesting. QJsonObject
// sorts its keys, so the order of the members is not carried over.
QJsonValue J::any() const
{
    switch (v_.index()) {
    case BoolKind:
        return QJsonValue(std::get<BoolKind>(v_));
    case NumKind:
        return QJsonValue(std::get<NumKind>(v_));
    case StrKind:
        return QJsonValue(std::get<StrKind>(v_));
    case ArrKind: {
        QJsonArray out;
        for (const J &e : std::get<ArrKind>(v_))
            out.append(e.any());
        return out;
    }
    case ObjKind: {
        QJsonObject out;
        for (auto [key, value] : std::get<ObjKind>(v_).asKeyValueRange())
            out.insert(key, value.any());
        return out;
    }
    default:
        return QJsonValue(QJsonValue::Null);
    }
}

// As any(), for QVariant: arrays become lists and objects maps. QVariantMap is ordered by key, so
// the members' own order is lost here as well.
QVariant J::toVariant() const
{
    switch (v_.index()) {
    case BoolKind:
        return QVariant(std::get<BoolKind>(v_));
    case NumKind:
        return QVariant(std::get<NumKind>(v_));
    case StrKind:
        return QVariant(std::get<StrKind>(v_));
    case ArrKind: {
        QVariantList out;
        const Array &a = std::get<ArrKind>(v_);
        out.reserve(a.size());
        for (const J &e : a)
            out.append(e.toVariant());
        return out;
    }
    case ObjKind: {
        QVariantMap out;
        for (auto [key, value] : std::get<ObjKind>(v_).asKeyValueRange())
            out.insert(key, value.toVariant());
        return out;
    }
    default:
        return QVariant::fromValue(nullptr); // null in QML, not undefined
    }
}

// ---------------------------------------------------------------------------------------------
// Writing

namespace {

// Appends s as a quoted JSON text in UTF-8. Characters JSON does not allow bare inside a text are
// escaped; the rest, Arabic letters included, are written as they are.
void writeText(QByteArray &out, QStringView s)
{
    static const char hex[] = "0123456789abcdef";
    out.append('"');
    const qsizetype n = s.size();
    for (qsizetype i = 0; i < n; ++i) {
        char32_t c = s[i].unicode();
        if (c < 0x80) {
            switch (c) {
            case '"': out.append("\\\"", 2); break;
            case '\\': out.append("\\\\", 2); break;
            case '\n': out.append("\\n", 2); break;
            case '\r': out.append("\\r", 2); break;
            case '\t': out.append("\\t", 2); break;
            case '\b': out.append("\\b", 2); break;
            case '\f': out.append("\\f", 2); break;
            default:
                if (c < 0x20) {
                    // The remaining control characters have no short escape. Their value is below
                    // 0x20, so the first two hex digits are always 00: 0x1F takes hex[1] and
                    // hex[15] and ends in 001f.
                    const char esc[6] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 15]};
                    out.append(esc, 6);
                } else {
                    out.append(char(c));
                }
            }
            continue;
        }
        // Joins two surrogate halves into one code point, stepping i over the second. Encoding the
        // halves one by one would give two three-byte sequences, which are not valid UTF-8.
        if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(s[i + 1].unicode()))
            c = QChar::surrogateToUcs4(char16_t(c), s[++i].unicode());
        else if (QChar::isSurrogate(c))
            c = 0xFFFD; // a lone half has no UTF-8 form
        char u[4];
        int len;
        // The code point's size decides the length of the sequence. "é", U+00E9, falls in the
        // first case: 0xE9 >> 6 is 3, giving C3, and its low six bits 0x29 give A9.
        if (c < 0x800) {
            u[0] = char(0xC0 | (c >> 6));
            u[1] = char(0x80 | (c & 0x3F));
            len = 2;
        } else if (c < 0x10000) {
            u[0] = char(0xE0 | (c >> 12));
            u[1] = char(0x80 | ((c >> 6) & 0x3F));
            u[2] = char(0x80 | (c & 0x3F));
            len = 3;
        } else {
            u[0] = char(0xF0 | (c >> 18));
            u[1] = char(0x80 | ((c >> 12) & 0x3F));
            u[2] = char(0x80 | ((c >> 6) & 0x3F));
            u[3] = char(0x80 | (c & 0x3F));
            len = 4;
        }
        out.append(u, len);
    }
    out.append('"');
}

// Appends v and all it holds, without white space. It uses the raw accessors, which do not
// convert, since the kind has already been chosen by the switch.
void writeValue(QByteArray &out, const J &v)
{
    switch (v.kind()) {
    case J::Kind::Null:
        out.append("null", 4);
        return;
    case J::Kind::Bool:
        if (v.rawBool())
            out.append("true", 4);
        else
            out.append("false", 5);
        return;
    case J::Kind::Num: {
        const double d = v.rawNum();
        // JSON has no spelling for infinity or NaN. The exception ends the whole write, so out may
        // be left with half a document and must not be used.
        if (!std::isfinite(d))
            throw JSONWriteError(QStringLiteral("JSON cannot hold the number %1").arg(J::numberText(d)));
        out.append(J::numberText(d).toLatin1());
        return;
    }
    case J::Kind::Str:
        writeText(out, v.rawStr());
        return;
    case J::Kind::Arr: {
        out.append('[');
        bool first = true;
        for (const J &e : v.rawArr()) {
            if (!first)
                out.append(',');
            first = false;
            writeValue(out, e);
        }
        out.append(']');
        return;
    }
    case J::Kind::Obj: {
        out.append('{');
        bool first = true;
        for (auto [key, value] : v.rawObj().asKeyValueRange()) {
            if (!first)
                out.append(',');
            first = false;
            writeText(out, key);
            out.append(':');
            writeValue(out, value);
        }
        out.append('}');
        return;
    }
    }
}

} // namespace

// Members are written in the order the object holds them. If a number cannot be written, the
// JSONWriteError passes to the caller and the unfinished bytes go with the local array.
QByteArray J::toJson() const
{
    QByteArray out;
    writeValue(out, *this);
    return out;
}

// ---------------------------------------------------------------------------------------------
// Parsing
//
// Straight from UTF-8 bytes to values, in one pass. Within one parse every distinct key becomes
// one QString and every distinct key sequence one shape, so the rows of a list share both; short
// texts that recur share their QString too. Texts without escapes or non-ASCII bytes are copied
// in one step; everything else is validated as it is decoded.

namespace {

constexpr int MaxDepth = 1000; // deeper than any reply; keeps recursion off the end of the stack

inline bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The first byte at or after p that ends a plain run in a text: a quote, a backslash, a
// control character or a byte of a multi-byte sequence.
inline const char *plainRunEnd(const char *p, const char *end)
{
#if defined(__SSE2__)
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    const __m128i space = _mm_set1_epi8(0x20);
    // Sixteen bytes at a time while that many are left; the loop below takes the rest, so nothing
    // past end is read.
    while (end - p >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        // Signed compare: bytes from 0x80 up count as negative, so they are caught with the
        // control characters.
        const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, backslash)),
                                         _mm_cmplt_epi8(v, space));
        // Bit i of the mask stands for byte i, so the lowest set bit is the first byte that ends
        // the run.
        if (const int mask = _mm_movemask_epi8(hit))
            return p + __builtin_ctz(unsigned(mask));
        p += 16;
    }
#endif
    for (; p < end; ++p) {
        const uchar c = uchar(*p);
        if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80)
            return p;
    }
    return end;
}

// Reads n bytes, at most 8, into an integer whose other bytes stay 0. memcpy makes this right at
// an address of any alignment.
inline quint64 load(const char *p, int n)
{
    quint64 v = 0;
    std::memcpy(&v, p, size_t(n));
    return v;
}

// Hash for the parser's own tables. The length goes in first, so texts that differ only by zero
// bytes at the end still start from different values.
inline quint32 bytesHash(const char *p, qsizetype n)
{
    constexpr quint64 m = 0x9E3779B97F4A7C15ULL;
    quint64 h = quint64(n) * m;
    if (n >= 8) {
        // Whole blocks first, then the last 8 bytes, which may overlap them: 12 bytes are read as
        // 0 to 7 and then 4 to 11. This avoids a separate loop for the remainder.
        for (qsizetype i = 0; i + 8 < n; i += 8)
            h = (h ^ load(p + i, 8)) * m;
        h = (h ^ load(p + n - 8, 8)) * m;
    } else if (n > 0) {
        h = (h ^ load(p, int(n))) * m;
    }
    return quint32(h >> 32) ^ quint32(h);
}

// Object keys seen in this parse, by their UTF-8 bytes: each distinct key gets a number and one
// QString.
class KeyTable
{
public:
    // The number of slots must stay a power of two, as find() and place() use size - 1 for a mask;
    // grow() keeps to that by doubling.
    KeyTable() : slots_(64) {}

    // Gives the key's number, or -1. The hash and length are compared first, so the bytes are
    // seldom looked at in vain. The caller passes the hash so that a following add() can use it
    // again.
    int find(const char *p, qsizetype n, quint32 hash) const
    {
        const size_t mask = slots_.size() - 1;
        for (size_t i = hash & mask;; i = (i + 1) & mask) {
            const Slot &s = slots_[i];
            if (s.id < 0)
                return -1;
            if (s.hash == hash && s.size == n && std::memcmp(s.bytes, p, size_t(n)) == 0)
                return s.id;
        }
    }

    // The bytes must outlive the table: they are the input's.
    int add(const char *p, qsizetype n, quint32 hash, QString text)
    {
        // Keeps the table at most half full, which ends each probe at an empty slot: with 64
        // slots, the 33rd key (66 > 64) makes it grow.
        if ((texts_.size() + 1) * 2 > slots_.size())
            grow();
        const int id = int(texts_.size());
        texts_.push_back(std::move(text));
        place(Slot{p, n, hash, id});
        return id;
    }

    // For a key whose bytes do not stand in the input as such, because it was written with
    // escapes. The table keeps the array; when owned_ grows, the arrays move but the bytes they
    // point to stay put, so the slots remain valid.
    int addCopy(QByteArray bytes, QString text)
    {
        owned_.append(std::move(bytes));
        const QByteArray &b = owned_.constLast();
        return add(b.constData(), b.size(), bytesHash(b.constData(), b.size()), std::move(text));
    }

    const QString &text(int id) const { return texts_[size_t(id)]; }
    size_t count() const { return texts_.size(); }

private:
    struct Slot
    {
        const char *bytes = nullptr;
        qsizetype size = 0;
        quint32 hash = 0;
        int id = -1;
    };

    void place(Slot slot)
    {
        const size_t mask = slots_.size() - 1;
        size_t i = slot.hash & mask;
        while (slots_[i].id >= 0)
            i = (i + 1) & mask;
        slots_[i] = slot;
    }

    // Slots are put in place again under the larger mask. The numbers given out stay the same, as
    // they index texts_, and the parser's key lists depend on that.
    void grow()
    {
        std::vector<Slot> old(slots_.size() * 2);
        old.swap(slots_);
        for (const Slot &s : old)
            if (s.id >= 0)
                place(s);
    }

    std::vector<Slot> slots_;
    std::vector<QString> texts_;
    QList<QByteArray> owned_;
};

// Short texts recur in a reply (dates, states, branch names): the last text seen in each of a
// fixed number of slots is reused when the same bytes come again.
class TextCache
{
public:
    static constexpr qsizetype Longest = 48;

    // Small replies get few slots: the table is made afresh for every parse.
    explicit TextCache(qsizetype inputSize) : slots_(inputSize > 65536 ? 1024 : 64) {}

    // The text last decoded from these bytes, or nullptr.
    const QString *find(const char *p, qsizetype n, quint32 hash) const
    {
        if (!table_)
            return nullptr;
        // The slot holds just the last text that fell there, so the bytes themselves decide. An
        // unused slot has size -1 and can match no length.
        const Slot &s = table_[hash & (slots_ - 1)];
        return s.size == n && std::memcmp(s.bytes, p, size_t(n)) == 0 ? &s.text : nullptr;
    }

    // Overwrites whatever the slot held: a collision costs a later decode but never gives a wrong
    // text. The table is allocated at the first call, so a reply without short texts needs none. p
    // must stay valid as long as the cache.
    void add(const char *p, qsizetype n, quint32 hash, const QString &text)
    {
        if (!table_)
            table_ = std::make_unique<Slot[]>(slots_);
        table_[hash & (slots_ - 1)] = Slot{p, n, text};
    }

private:
    struct Slot
    {
        const char *bytes = nullptr;
        qsizetype size = -1;
        QString text;
    };
    size_t slots_;
    std::unique_ptr<Slot[]> table_;
};

} // namespace

// Recursive descent over the bytes from p_ to end_, for one run() only. A method that succeeds
// leaves p_ just behind what it read. A false from any of them ends the whole parse, so the stacks
// and the depth are not put back on failure. Elements and members gather on stacks shared by all
// levels, each level working above its own base, and the buffers are thus reused instead of
// allocated for each container.
class JParser
{
public:
    JParser(const char *begin, const char *end) : p_(begin), end_(end), texts_(end - begin) {}

    // The input must be exactly one value with nothing but white space around it. Empty input
    // fails in value(), and trailing text fails the last check.
    std::optional<J> run()
    {
        J v;
        skipSpace();
        if (!value(v))
            return std::nullopt;
        skipSpace();
        if (p_ != end_)
            return std::nullopt;
        return v;
    }

private:
    void skipSpace()
    {
        while (p_ < end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t'))
            ++p_;
    }

    bool literal(const char *word, qsizetype n)
    {
        if (end_ - p_ < n || std::memcmp(p_, word, size_t(n)) != 0)
            return false;
        p_ += n;
        return true;
    }

    // Chooses by the first byte, with white space already skipped. Anything that starts no other
    // kind is left to number(), which refuses what is not a number; so "[1,]" fails there on the
    // bracket.
    bool value(J &out)
    {
        if (p_ == end_)
            return false;
        switch (*p_) {
        case '{':
            return object(out);
        case '[':
            return array(out);
        case '"': {
            ++p_;
            QString s;
            if (!text(s))
                return false;
            out.v_.emplace<StrKind>(std::move(s));
            return true;
        }
        case 't':
            if (!literal("true", 4))
                return false;
            out.v_.emplace<BoolKind>(true);
            return true;
        case 'f':
            if (!literal("false", 5))
                return false;
            out.v_.emplace<BoolKind>(false);
            return true;
        case 'n':
            if (!literal("null", 4))
                return false;
            out.v_.emplace<NullKind>();
            return true;
        default: {
            double d;
            if (!number(d))
                return false;
            out.v_.emplace<NumKind>(d);
            return true;
        }
        }
    }

    bool array(J &out)
    {
        ++p_;
        // Counts arrays and objects together. It is taken back only on success, since a failure
        // ends the parse.
        if (++depth_ > MaxDepth)
            return false;
        // Elements of the arrays around this one lie below base. In [1,[2,3]] the inner array
        // starts at 1, pushes 2 and 3, takes those two into its list and cuts the stack back to 1;
        // then the outer array pushes the inner one as its second element.
        const size_t base = elements_.size();
        skipSpace();
        if (p_ < end_ && *p_ == ']') {
            ++p_;
        } else {
            for (;;) {
                skipSpace();
                // A local, not a place on the stack: a nested array pushes onto elements_, which
                // may move its storage while the element is still being read.
                J element;
                if (!value(element))
                    return false;
                elements_.push_back(std::move(element));
                skipSpace();
                if (p_ == end_)
                    return false;
                if (*p_ == ',') {
                    ++p_;
                    continue;
                }
                if (*p_ != ']')
                    return false;
                ++p_;
                break;
            }
        }
        J::Array list;
        // The length is known by now, so the list is allocated once at its size.
        list.reserve(qsizetype(elements_.size() - base));
        for (size_t i = base; i < elements_.size(); ++i)
            list.append(std::move(elements_[i]));
        elements_.resize(base);
        out.v_.emplace<ArrKind>(std::move(list));
        --depth_;
        return true;
    }

    bool object(J &out)
    {
        ++p_;
        if (++depth_ > MaxDepth)
            return false;
        // This base serves both keyIds_ and values_, which always have equal lengths when an
        // object starts.
        const size_t base = keyIds_.size();
        skipSpace();
        if (p_ < end_ && *p_ == '}') {
            ++p_;
        } else {
            for (;;) {
                skipSpace();
                if (p_ == end_ || *p_ != '"')
                    return false;
                ++p_;
                int id;
                if (!key(id))
                    return false;
                skipSpace();
                if (p_ == end_ || *p_ != ':')
                    return false;
                ++p_;
                skipSpace();
                J v;
                if (!value(v))
                    return false;
                // Key and value are pushed together, and only once the value is complete. Were the
                // key pushed earlier, a nested object would take a base that fits keyIds_ but is
                // one too high for values_.
                keyIds_.push_back(id);
                values_.push_back(std::move(v));
                skipSpace();
                if (p_ == end_)
                    return false;
                if (*p_ == ',') {
                    ++p_;
                    continue;
                }
                if (*p_ != '}')
                    return false;
                ++p_;
                break;
            }
        }
        // An empty object needs no node and no shape.
        if (keyIds_.size() == base) {
            out.v_.emplace<ObjKind>();
        } else {
            JObject::Shape *shape = shapeOf(base);
            // Counted after shapeOf(), which may have removed repeated keys from both stacks.
            const size_t n = keyIds_.size() - base;
            JObject::Node *node = JObject::Node::create(qsizetype(n), shape);
            J *v = node->values();
            for (size_t i = 0; i < n; ++i)
                new (v + i) J(std::move(values_[base + i]));
            node->size = qint32(n);
            out.v_.emplace<ObjKind>(JObject(node));
        }
        keyIds_.resize(base);
        values_.resize(base);
        --depth_;
        return true;
    }

    // The shape for the keys from base on, with a reference for the caller. A key sequence
    // met for the first time is first cleared of repeated keys (the last value wins).
    JObject::Shape *shapeOf(size_t base)
    {
        // Looks for the sequence as it stands first. Only sequences without repeats are stored, so
        // a hit needs no further check, and the rows of a list after the first usually end here.
        size_t n = keyIds_.size() - base;
        quint64 h = ShapeTable::hash(keyIds_.data() + base, n);
        JObject::Shape *shape = shapes_.find(keyIds_.data() + base, n, h);
        if (!shape && dropRepeats(base)) {
            // The sequence is shorter now, and an earlier object may have had just these keys, so
            // the search is made again before a new shape is built.
            n = keyIds_.size() - base;
            h = ShapeTable::hash(keyIds_.data() + base, n);
            shape = shapes_.find(keyIds_.data() + base, n, h);
        }
        if (!shape) {
            shape = new JObject::Shape;
            shape->keys.reserve(qsizetype(n));
            for (size_t i = 0; i < n; ++i)
                shape->keys.append(keys_.text(keyIds_[base + i]));
            shape->reindex();
            // The table takes over the reference the shape was created with; the retain() below is
            // the one for the caller's node. Shapes thus outlive the parser as long as an object
            // uses them.
            shapes_.add(keyIds_.data() + base, n, h, shape);
        }
        shape->retain();
        return shape;
    }

    // Removes repeated keys from base on, in both stacks, and tells whether there were any. A key
    // keeps its first place and gets its last value: {"a":1,"b":2,"a":3} becomes a = 3, b = 2.
    bool dropRepeats(size_t base)
    {
        if (seen_.size() < keys_.count())
            seen_.resize(keys_.count());
        // A new stamp makes the marks of earlier calls stale at once, so seen_ need not be
        // cleared. Fresh entries hold 0, which the first stamp, 1, does not match.
        ++stamp_;
        size_t kept = base;
        for (size_t i = base; i < keyIds_.size(); ++i) {
            auto &[stamp, at] = seen_[size_t(keyIds_[i])];
            if (stamp == stamp_) {
                // at is where the first occurrence was kept, which may lie further forward than
                // where it was read.
                values_[at] = std::move(values_[i]);
                continue;
            }
            stamp = stamp_;
            at = kept;
            // Entries move forward over the gaps left by repeats. Until the first repeat kept
            // equals i, and a value must not be moved onto itself.
            if (kept != i) {
                keyIds_[kept] = keyIds_[i];
                values_[kept] = std::move(values_[i]);
            }
            ++kept;
        }
        const bool dropped = kept != keyIds_.size();
        keyIds_.resize(kept);
        values_.resize(kept);
        return dropped;
    }

    // The end of the text that starts at p: the closing quote, a backslash or a control
    // character (or the end of the input); multi-byte sequences are stepped over.
    const char *textStop(const char *p, bool &multiByte) const
    {
        for (;;) {
            p = plainRunEnd(p, end_);
            if (p == end_ || uchar(*p) < 0x80)
                return p;
            // Steps over one byte without checking it. Whether the bytes form valid UTF-8 is
            // settled when the text is decoded, and the flag says that this is needed.
            multiByte = true;
            ++p;
        }
    }

    // After the opening quote of a key.
    bool key(int &id)
    {
        const char *start = p_;
        bool multiByte = false;
        const char *stop = textStop(p_, multiByte);
        if (stop < end_ && *stop == '"') {
            // The bytes are the text itself: look them up as they are.
            const qsizetype n = stop - start;
            const quint32 hash = bytesHash(start, n);
            // A key that is found was validated when it was added, so its bytes need no second
            // decoding.
            id = keys_.find(start, n, hash);
            if (id < 0) {
                QString text;
                if (!plain(start, stop, multiByte, text))
                    return false;
                id = keys_.add(start, n, hash, std::move(text));
            }
            p_ = stop + 1;
            return true;
        }
        QString text;
        if (!escaped(text))
            return false;
        // Looked up by its UTF-8 form, so a key written with escapes gets the same number as the
        // same key written plainly. The conversion loses nothing, because escape() lets no lone
        // surrogate through.
        QByteArray utf8 = text.toUtf8();
        id = keys_.find(utf8.constData(), utf8.size(), bytesHash(utf8.constData(), utf8.size()));
        if (id < 0)
            id = keys_.addCopy(std::move(utf8), std::move(text));
        return true;
    }

    // After the opening quote; leaves p_ after the closing one.
    bool text(QString &out)
    {
        const char *start = p_;
        bool multiByte = false;
        const char *stop = textStop(p_, multiByte);
        if (stop < end_ && *stop == '"') {
            const qsizetype n = stop - start;
            if (n > 0 && n <= TextCache::Longest) {
                const quint32 hash = bytesHash(start, n);
                // A hit skips both the decoding and the check of the bytes: equal bytes have
                // passed them before. The QString then shares its data with the earlier one.
                if (const QString *known = texts_.find(start, n, hash)) {
                    out = *known;
                } else {
                    if (!plain(start, stop, multiByte, out))
                        return false;
                    texts_.add(start, n, hash, out);
                }
            } else if (!plain(start, stop, multiByte, out)) {
                return false;
            }
            p_ = stop + 1;
            return true;
        }
        return escaped(out);
    }

    // A text without escapes, from its bytes.
    bool plain(const char *from, const char *to, bool multiByte, QString &out)
    {
        // Without multi-byte sequences the text is pure ASCII, for which Latin-1 and UTF-8 are the
        // same.
        if (!multiByte) {
            out = QString::fromLatin1(from, to - from);
            return true;
        }
        buf_.clear();
        for (const char *p = from; p < to;) {
            const char *run = plainRunEnd(p, to);
            widen(p, run);
            p = run;
            // sequence() measures against the end of the input, not against to. It still cannot
            // run past the text: the byte at to is the closing quote, which is no continuation
            // byte.
            if (p < to && !sequence(p))
                return false;
        }
        out = QString(reinterpret_cast<const QChar *>(buf_.data()), qsizetype(buf_.size()));
        return true;
    }

    // A text with escapes or a fault in it, from p_ (after the opening quote) on.
    bool escaped(QString &out)
    {
        // Decodes again from the start of the text, since textStop() has only looked at it. p_
        // stays where it was until the closing quote has been found.
        buf_.clear();
        const char *p = p_;
        for (;;) {
            const char *run = plainRunEnd(p, end_);
            widen(p, run);
            p = run;
            if (p == end_)
                return false;
            const uchar c = uchar(*p);
            if (c == '"')
                break;
            if (c == '\\') {
                if (!escape(p))
                    return false;
            } else if (c < 0x20) {
                return false;
            } else if (!sequence(p)) {
                return false;
            }
        }
        out = QString(reinterpret_cast<const QChar *>(buf_.data()), qsizetype(buf_.size()));
        p_ = p + 1;
        return true;
    }

    // Appends ASCII bytes to buf_ as UTF-16 units, growing it once for the whole run.
    void widen(const char *from, const char *to)
    {
        const size_t at = buf_.size();
        buf_.resize(at + size_t(to - from));
        char16_t *out = buf_.data() + at;
        for (const char *q = from; q < to; ++q)
            *out++ = char16_t(uchar(*q));
    }

    static int hexDigit(char c)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }

    // Reads exactly four hex digits, in either case, into one UTF-16 unit; p moves only if all
    // four are there.
    bool hex4(const char *&p, char16_t &unit)
    {
        if (end_ - p < 4)
            return false;
        unsigned v = 0;
        for (int i = 0; i < 4; ++i) {
            const int d = hexDigit(p[i]);
            if (d < 0)
                return false;
            v = v * 16 + unsigned(d);
        }
        p += 4;
        unit = char16_t(v);
        return true;
    }

    // At a backslash.
    bool escape(const char *&p)
    {
        if (end_ - p < 2)
            return false;
        const char c = p[1];
        p += 2;
        switch (c) {
        case '"': buf_.push_back(u'"'); return true;
        case '\\': buf_.push_back(u'\\'); return true;
        case '/': buf_.push_back(u'/'); return true;
        case 'b': buf_.push_back(u'\b'); return true;
        case 'f': buf_.push_back(u'\f'); return true;
        case 'n': buf_.push_back(u'\n'); return true;
        case 'r': buf_.push_back(u'\r'); return true;
        case 't': buf_.push_back(u'\t'); return true;
        case 'u': break;
        default: return false;
        }
        char16_t unit;
        if (!hex4(p, unit))
            return false;
        // A second half that no first half came before.
        if (QChar::isLowSurrogate(unit))
            return false;
        if (QChar::isHighSurrogate(unit)) {
            // Half a pair is no text: the other half must follow at once.
            char16_t low;
            if (end_ - p < 2 || p[0] != '\\' || p[1] != 'u')
                return false;
            p += 2;
            if (!hex4(p, low) || !QChar::isLowSurrogate(low))
                return false;
            // A pair stays two units, as QString holds UTF-16: D83D and DE00 together stand for
            // U+1F600.
            buf_.push_back(unit);
            buf_.push_back(low);
            return true;
        }
        buf_.push_back(unit);
        return true;
    }

    // At the lead byte of a multi-byte UTF-8 sequence; rejects overlong forms, surrogates and
    // code points past U+10FFFF.
    bool sequence(const char *&p)
    {
        const auto cont = [](uchar b) { return (b & 0xC0) == 0x80; };
        const uchar c = uchar(p[0]);
        const qsizetype left = end_ - p;
        // C0 and C1 are left out because they could only spell, in two bytes, a character that
        // fits in one.
        if (c >= 0xC2 && c <= 0xDF) {
            if (left < 2 || !cont(uchar(p[1])))
                return false;
            buf_.push_back(char16_t(((c & 0x1F) << 6) | (uchar(p[1]) & 0x3F)));
            p += 2;
            return true;
        }
        if (c >= 0xE0 && c <= 0xEF) {
            if (left < 3)
                return false;
            const uchar c1 = uchar(p[1]), c2 = uchar(p[2]);
            // The first continuation byte has a narrower range after some lead bytes: after E0
            // anything below A0 would be overlong, and after ED anything above 9F would be a
            // surrogate.
            const uchar lo = c == 0xE0 ? 0xA0 : 0x80;
            const uchar hi = c == 0xED ? 0x9F : 0xBF;
            if (c1 < lo || c1 > hi || !cont(c2))
                return false;
            // Four bits from the lead byte and six from each of the others: E2 82 AC gives 0x2000
            // + 0x80 + 0x2C, which is U+20AC.
            buf_.push_back(char16_t(((c & 0x0F) << 12) | ((c1 & 0x3F) << 6) | (c2 & 0x3F)));
            p += 3;
            return true;
        }
        if (c >= 0xF0 && c <= 0xF4) {
            if (left < 4)
                return false;
            const uchar c1 = uchar(p[1]), c2 = uchar(p[2]), c3 = uchar(p[3]);
            // Below 90 after F0 the form would be overlong; above 8F after F4 the code point would
            // pass U+10FFFF.
            const uchar lo = c == 0xF0 ? 0x90 : 0x80;
            const uchar hi = c == 0xF4 ? 0x8F : 0xBF;
            if (c1 < lo || c1 > hi || !cont(c2) || !cont(c3))
                return false;
            const char32_t u = (char32_t(c & 0x07) << 18) | (char32_t(c1 & 0x3F) << 12)
                | (char32_t(c2 & 0x3F) << 6) | char32_t(c3 & 0x3F);
            buf_.push_back(QChar::highSurrogate(u));
            buf_.push_back(QChar::lowSurrogate(u));
            p += 4;
            return true;
        }
        return false;
    }

    // Checks JSON's number grammar and gathers digits and exponent in the same pass. Short numbers
    // are worked out from these directly, and the others are handed to the library as text.
    // value() has made sure that there is a byte at p_.
    bool number(double &out)
    {
        static constexpr double powers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                            1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                            1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
        const char *start = p_;
        const char *p = p_;
        const bool negative = *p == '-';
        if (negative)
            ++p;
        if (p == end_)
            return false;
        quint64 mantissa = 0;
        int digits = 0; // significant digits taken into the mantissa
        int scale = 0;  // decimal exponent of the mantissa's last digit
        // A leading zero ends the whole part. In "01" the 1 is left unread, and the caller then
        // refuses it because neither a separator nor the end follows.
        if (*p == '0') {
            ++p;
        } else if (*p >= '1' && *p <= '9') {
            for (; p < end_ && isDigit(*p); ++p, ++digits)
                mantissa = mantissa * 10 + quint64(*p - '0');
        } else {
            return false;
        }
        if (p < end_ && *p == '.') {
            ++p;
            if (p == end_ || !isDigit(*p))
                return false;
            for (; p < end_ && isDigit(*p); ++p, --scale) {
                mantissa = mantissa * 10 + quint64(*p - '0');
                // Zeros before the first other digit do not count as significant: 0.00012 has 2
                // digits and scale -5. Past 19 digits the mantissa may wrap, but by then the digit
                // count has ruled out its use.
                if (mantissa)
                    ++digits;
            }
        }
        if (p < end_ && (*p == 'e' || *p == 'E')) {
            ++p;
            bool minus = false;
            if (p < end_ && (*p == '+' || *p == '-'))
                minus = *p++ == '-';
            if (p == end_ || !isDigit(*p))
                return false;
            int e = 0;
            // The cap keeps a long exponent from overflowing the int.
            for (; p < end_ && isDigit(*p); ++p)
                e = std::min(e * 10 + (*p - '0'), 100000);
            scale += minus ? -e : e;
        }
        p_ = p;
        // Exact when the mantissa and the power of ten are both exact doubles.
        if (digits <= 15 && scale >= -22 && scale <= 22) {
            // 15 digits stay below 2^53 and powers of ten up to 1e22 are exact, so the single
            // division or multiplication is the only rounding. 1234.50 has mantissa 123450 and
            // scale -2, hence 123450 / 100 = 1234.5. Negative scales divide because 0.01 itself is
            // not an exact double.
            double d = double(mantissa);
            d = scale < 0 ? d / powers[-scale] : d * powers[scale];
            out = negative ? -d : d;
            return true;
        }
        // Rounds correctly for any length and ignores the locale. On a value out of range it
        // leaves out unset, so the result must not be used without looking at ec.
        const auto r = std::from_chars(start, p, out);
        if (r.ec == std::errc() && r.ptr == p)
            return true;
        // Out of range: as strtod gives it (infinity, or zero and the smallest numbers).
        const std::string copy(start, p);
        // An exponent too large, as in 1e400, gives infinity, so parsing can yield a number that
        // toJson() refuses to write.
        out = strtod_l(copy.c_str(), nullptr, cLocale());
        return true;
    }

    // The shapes made in this parse, by their sequence of key numbers. Holds one reference to each.
    class ShapeTable
    {
    public:
        ShapeTable() : table_(64) {}
        ~ShapeTable()
        {
            for (const Entry &e : table_)
                if (e.shape)
                    e.shape->release();
        }
        // A copy would release the same references a second time in its destructor.
        ShapeTable(const ShapeTable &) = delete;
        ShapeTable &operator=(const ShapeTable &) = delete;

        static quint64 hash(const int *ids, size_t n)
        {
            quint64 h = quint64(n) * 0x9E3779B97F4A7C15ULL;
            for (size_t i = 0; i < n; ++i)
                h = (h ^ quint64(ids[i])) * 0xff51afd7ed558ccdULL;
            return h ^ (h >> 29);
        }

        // Gives the stored shape without adding a reference, or nullptr. Full equality of the
        // number sequences decides; the hash only picks the starting slot and spares most
        // comparisons.
        JObject::Shape *find(const int *ids, size_t n, quint64 h) const
        {
            const size_t mask = table_.size() - 1;
            for (size_t i = h & mask;; i = (i + 1) & mask) {
                const Entry &e = table_[i];
                if (!e.shape)
                    return nullptr;
                if (e.hash == h && e.size == n && std::memcmp(pool_.data() + e.offset, ids, n * sizeof(int)) == 0)
                    return e.shape;
            }
        }

        // Takes over the caller's reference to shape. The sequence must not be in the table
        // already, as nothing is compared here.
        void add(const int *ids, size_t n, quint64 h, JObject::Shape *shape)
        {
            if ((count_ + 1) * 2 > table_.size())
                grow();
            ++count_;
            // Entries keep an offset, not a pointer, because pool_ may move its storage as it
            // grows.
            const size_t offset = pool_.size();
            pool_.insert(pool_.end(), ids, ids + n);
            place(Entry{h, offset, n, shape});
        }

    private:
        struct Entry
        {
            quint64 hash = 0;
            size_t offset = 0;
            size_t size = 0;
            JObject::Shape *shape = nullptr;
        };

        void place(const Entry &e)
        {
            const size_t mask = table_.size() - 1;
            size_t i = e.hash & mask;
            while (table_[i].shape)
                i = (i + 1) & mask;
            table_[i] = e;
        }

        // Doubles the table and places the entries again by their stored hash. The number
        // sequences in pool_ and the references are left as they are.
        void grow()
        {
            std::vector<Entry> old(table_.size() * 2);
            old.swap(table_);
            for (const Entry &e : old)
                if (e.shape)
                    place(e);
        }

        std::vector<Entry> table_;
        std::vector<int> pool_;
        size_t count_ = 0;
    };

    const char *p_;
    const char *end_;
    int depth_ = 0;
    std::vector<J> elements_;
    // Key numbers and values of the objects being read, in step with each other: keyIds_[i]
    // belongs to values_[i].
    std::vector<int> keyIds_;
    std::vector<J> values_;
    // Scratch space for decoding one text. Each decoder clears it first and copies the result into
    // a QString, so nothing in it lasts until the next text.
    std::vector<char16_t> buf_;
    // By key number: the stamp of the dropRepeats() call that last met the key, and the place
    // where it was kept.
    std::vector<std::pair<quint32, size_t>> seen_;
    quint32 stamp_ = 0;
    KeyTable keys_;
    ShapeTable shapes_;
    TextCache texts_;
};

// The bytes are needed only during the call. The tables that point into them go with the parser,
// while the texts in the result are copies. Gives nothing for input that is not one complete JSON
// value.
std::optional<J> J::parse(QByteArrayView bytes)
{
    return JParser(bytes.data(), bytes.data() + bytes.size()).run();
}
