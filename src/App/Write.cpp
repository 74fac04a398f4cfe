#include "Write.h"

#include "ShownText.h"

#include <QUuid>

#include <algorithm>

namespace Write {

bool lost(const APIError &e)
{
    return e.code == QLatin1String("timeout") || e.code == QLatin1String("offline")
           || e.code == QLatin1String("decoding") || e.code == QLatin1String("tooLarge")
           || e.code == QLatin1String("unknown") || e.status >= 500;
}

QString unknownText(const Noun &noun)
{
    if (noun.feminine)
        return QStringLiteral("انقطع الاتصال قبل وصول رد الخادم، وقد تكون %1 محفوظة عليه. سيُتحقق منها قبل المحاولة التالية.")
            .arg(noun.word);
    return QStringLiteral("انقطع الاتصال قبل وصول رد الخادم، وقد يكون %1 محفوظاً عليه. سيُتحقق منه قبل المحاولة التالية.")
        .arg(noun.word);
}

QString mayBeStoredText(const Noun &noun)
{
    if (noun.feminine)
        return QStringLiteral("وقد تكون %1 محفوظة على الخادم. سيُتحقق منها قبل المحاولة التالية.").arg(noun.word);
    return QStringLiteral("وقد يكون %1 محفوظاً على الخادم. سيُتحقق منه قبل المحاولة التالية.").arg(noun.word);
}

QString earlierUnknownText(const Noun &noun)
{
    if (noun.feminine)
        return QStringLiteral("لم يصل رد الخادم على %1 السابقة، وقد تكون محفوظة عليه: ابحث عنها قبل إدخالها من جديد.")
            .arg(noun.word);
    return QStringLiteral("لم يصل رد الخادم على %1 السابق، وقد يكون محفوظاً عليه: ابحث عنه قبل إدخاله من جديد.")
        .arg(noun.word);
}

QString anotherText()
{
    return QStringLiteral("وإرسال النموذج من جديد يُنشئ سجلاً آخر.");
}

QString firstSentText(const Noun &noun, const QString &named)
{
    const QString what = named.isEmpty() ? noun.word : noun.word + QLatin1Char(' ') + named;
    if (noun.feminine)
        return QStringLiteral("حُفظت %1 كما أُرسلت أول مرة، قبل التعديل؛ لم يُرسل التعديل. %2").arg(what, anotherText());
    return QStringLiteral("حُفظ %1 كما أُرسل أول مرة، قبل التعديل؛ لم يُرسل التعديل. %2").arg(what, anotherText());
}

QString firstSentNote(const Noun &noun)
{
    if (noun.feminine)
        return QStringLiteral("حُفظت كما أُرسلت أول مرة، قبل التعديل؛ لم يُرسل التعديل. ") + anotherText();
    return QStringLiteral("حُفظ كما أُرسل أول مرة، قبل التعديل؛ لم يُرسل التعديل. ") + anotherText();
}

QString unsureNote(const Noun &noun, const QString &where)
{
    QString text = noun.feminine ? QStringLiteral("لم يُعرف أتحمل ما أُرسل أول مرة أم التعديل.")
                                 : QStringLiteral("لم يُعرف أيحمل ما أُرسل أول مرة أم التعديل.");
    if (!where.trimmed().isEmpty())
        text = then(text, where.trimmed());
    return text + QLatin1Char(' ') + anotherText();
}

QString unsureText(const Noun &noun, const QString &named, const QString &where)
{
    const QString what = named.isEmpty() ? noun.word : noun.word + QLatin1Char(' ') + named;
    return (noun.feminine ? QStringLiteral("حُفظت ") : QStringLiteral("حُفظ ")) + what + QStringLiteral("، و")
           + unsureNote(noun, where);
}

QString otherRecordText(const Noun &noun)
{
    if (noun.feminine)
        return QStringLiteral("ردّ الخادم بسجل غير هذا، فلم يُعرف إن كانت %1 محفوظة عليه. سيُتحقق منها قبل المحاولة التالية.")
            .arg(noun.word);
    return QStringLiteral("ردّ الخادم بسجل غير هذا، فلم يُعرف إن كان %1 محفوظاً عليه. سيُتحقق منه قبل المحاولة التالية.")
        .arg(noun.word);
}

APIError otherRecord(const Noun &noun)
{
    return APIError(200, QStringLiteral("unknown"), otherRecordText(noun));
}

QString then(const QString &words, const QString &note)
{
    QString out = words.trimmed();
    if (note.isEmpty())
        return out;
    if (out.isEmpty())
        return note;
    // The last letter that shows: marks of direction do not end a sentence.
    qsizetype last = out.size() - 1;
    while (last > 0 && out.at(last).category() == QChar::Other_Format)
        --last;
    static const QString ends = QStringLiteral(".!?؟");
    if (!ends.contains(out.at(last)))
        out += QLatin1Char('.');
    return out + QLatin1Char(' ') + note;
}

namespace {

// A value as a record and a body both may spell it: texts without outer blanks, lists of plain
// values in any order.
QByteArray plain(const J &v)
{
    switch (v.kind()) {
    case J::Kind::Str:
        return J(v.str().trimmed()).toJson();
    case J::Kind::Arr: {
        QList<QByteArray> parts;
        for (const J &e : v.rawArr())
            parts.append(plain(e));
        std::sort(parts.begin(), parts.end());
        return '[' + parts.join(',') + ']';
    }
    case J::Kind::Obj: {
        QList<QByteArray> parts;
        for (auto it = v.rawObj().begin(); it != v.rawObj().end(); ++it)
            parts.append(J(it.key()).toJson() + ':' + plain(it.value()));
        std::sort(parts.begin(), parts.end());
        return '{' + parts.join(',') + '}';
    }
    default:
        return v.toJson();
    }
}

// What `held` shows of `like`: an object by the keys `like` holds, a list element by element.
J projected(const J &held, const J &like)
{
    if (like.kind() == J::Kind::Obj && held.kind() == J::Kind::Obj) {
        J::Object out;
        for (auto it = like.rawObj().begin(); it != like.rawObj().end(); ++it)
            if (held.has(it.key()))
                out.insert(it.key(), projected(held[it.key()], it.value()));
        return J(out);
    }
    if (like.kind() == J::Kind::Arr && held.kind() == J::Kind::Arr && like.rawArr().size() == held.rawArr().size()) {
        J::Array out;
        for (qsizetype i = 0; i < held.rawArr().size(); ++i)
            out.append(projected(held.rawArr()[i], like.rawArr()[i]));
        return J(out);
    }
    return held;
}

bool same(const J &held, const J &shaped)
{
    return plain(projected(held, shaped)) == plain(shaped);
}

} // namespace

Shown Shown::echo(const QString &member, const QString &as)
{
    Shown s{member};
    if (!as.isEmpty() && as != member)
        s.read = [as](const J &record) -> std::optional<J> {
            if (!record.has(as))
                return std::nullopt;
            return record[as];
        };
    return s;
}

Shown Shown::label(const QString &member, const QString &as, std::function<QString(const J &value)> label)
{
    Shown s = echo(member, as);
    s.shape = [label = std::move(label)](const J &value) { return J(label(value)); };
    s.exact = false;
    return s;
}

Shown Shown::count(const QString &member, const QString &as)
{
    Shown s = echo(member, as);
    s.shape = [](const J &value) { return J(double(value.arr().size())); };
    s.exact = false;
    return s;
}

QList<Shown> echoed(const J &sent, const J &first, bool exact)
{
    QList<Shown> out;
    QStringList names = sent.rawObj().keys();
    for (const QString &name : first.rawObj().keys())
        if (!names.contains(name))
            names.append(name);
    for (const QString &name : std::as_const(names)) {
        out.append(Shown::echo(name));
        out.last().exact = exact;
    }
    return out;
}

Holds holds(const J &record, const J &sent, const J &first, const QList<Shown> &shown)
{
    bool mine = false;
    bool theirs = false;
    bool other = false;
    for (const Shown &s : shown) {
        if (plain(sent[s.member]) == plain(first[s.member]))
            continue;
        std::optional<J> held;
        if (s.read)
            held = s.read(record);
        else if (record.kind() == J::Kind::Obj && record.has(s.member))
            held = record[s.member];
        if (!held)
            continue;
        const J now = s.shape ? s.shape(sent[s.member]) : sent[s.member];
        const J was = s.shape ? s.shape(first[s.member]) : first[s.member];
        if (plain(now) == plain(was))
            continue;
        const bool isNow = same(*held, now);
        const bool isWas = same(*held, was);
        mine = mine || isNow;
        theirs = theirs || isWas;
        other = other || (s.exact && !isNow && !isWas);
    }
    if (other)
        return Holds::Other;
    if (mine == theirs)
        return Holds::Unsure;
    return mine ? Holds::Sent : Holds::First;
}

APIError unknown(const APIError &cause, const Noun &noun)
{
    // A server that answered with its own words (a 5xx with a message) is heard out: what it
    // says is truer than a lost connection, though the write may still be held, and the next
    // try checks it.
    if (cause.status >= 500 && cause.fromServer) {
        // A few lines of them, so that the note after them is always seen.
        QString words = ShownText::fewLines(cause.message.trimmed());
        static const QString ends = QStringLiteral(".!?؟…");
        if (!words.isEmpty() && !ends.contains(words.back()))
            words += QLatin1Char('.');
        APIError told(cause.status, QStringLiteral("unknown"), words + QLatin1Char(' ') + mayBeStoredText(noun));
        told.fromServer = true;
        return told;
    }
    return APIError(cause.status, QStringLiteral("unknown"), unknownText(noun));
}

APIError unexpected(int status)
{
    return APIError(status, QStringLiteral("unexpected"), QStringLiteral("لم يُحفظ: استجابة غير متوقعة من الخادم."));
}

bool toldWhole(const APIError &e)
{
    return e.code == QLatin1String("unknown") || e.code == QLatin1String("unexpected");
}

QString failureText(const APIError &e)
{
    return toldWhole(e) ? e.message : QStringLiteral("لم يُحفظ: ") + e.message;
}

bool named(const J &reply)
{
    const J id = reply["id"];
    return id.kind() == J::Kind::Str && !id.str().isEmpty();
}

QCoro::Task<std::optional<J>> change(std::function<QCoro::Task<J>()> send, std::function<QCoro::Task<bool>()> held,
                                     Noun noun)
{
    auto changing = change(std::move(send),
                           [held = std::move(held)]() -> QCoro::Task<Seen> {
                               auto checking = held();
                               co_return (co_await checking) ? Seen::Held : Seen::Lacking;
                           },
                           std::move(noun));
    std::optional<J> reply = co_await changing;
    co_return reply;
}

QCoro::Task<std::optional<J>> change(std::function<QCoro::Task<J>()> send, std::function<QCoro::Task<Seen>()> held,
                                     Noun noun)
{
    std::optional<APIError> failure;
    try {
        auto sending = send();
        J reply = co_await sending;
        co_return reply;
    } catch (const APIError &e) {
        // A refusal of the sign-in or of a right is no sign of the record's state.
        if (!lost(e) && (e.status < 400 || e.status == 401 || e.status == 403))
            throw;
        failure = e;
    }
    // The read-back is a plain read, so one lost on the way (often on the very connection the
    // server just dropped with the change's reply) is asked once more.
    Seen seen = Seen::Lacking;
    for (int tries = 1;; ++tries) {
        std::optional<APIError> unread;
        try {
            auto checking = held();
            seen = co_await checking;
        } catch (const APIError &e) {
            unread = e;
        }
        if (!unread)
            break;
        if (tries < 2 && lost(*unread))
            continue;
        // The record could not be read back: what the change did stays unknown.
        if (lost(*failure))
            throw unknown(*failure, noun);
        throw *failure;
    }
    if (seen == Seen::Held)
        co_return std::nullopt;
    // The record cannot tell: a reply the server gave is its word, and one that never came
    // leaves the change unknown.
    const bool answered = failure->status >= 400 && failure->code != QLatin1String("decoding")
                          && failure->code != QLatin1String("tooLarge");
    if (seen == Seen::Unseen && !answered)
        throw unknown(*failure, noun);
    // A change the server does not hold: the refusal or the transfer's own failure is the truth.
    throw *failure;
}

std::function<QCoro::Task<bool>()> statusIs(std::shared_ptr<API> api, QString path, QString status, J *stored)
{
    return [api, path, status, stored]() -> QCoro::Task<bool> {
        auto fetching = api->get(path);
        J record = co_await fetching;
        const bool held = record["status"].str() == status;
        if (stored)
            *stored = std::move(record);
        co_return held;
    };
}

QCoro::Task<std::optional<J>> toStatus(std::shared_ptr<API> api, QString path, QString action, QString status,
                                       Noun noun)
{
    auto changing = change([api, path, action]() { return api->post(path + action); },
                           statusIs(api, path, status), std::move(noun));
    std::optional<J> reply = co_await changing;
    co_return reply;
}

} // namespace Write

void WriteOnce::reset()
{
    key_.clear();
    path_.clear();
}

QString WriteOnce::newForm()
{
    const bool was = unsure();
    reset();
    about_.clear();
    return was ? Write::earlierUnknownText(noun_) : QString();
}

void WriteOnce::about(const QString &what)
{
    if (what != about_)
        reset();
    about_ = what;
}

QByteArray WriteOnce::key()
{
    if (key_.isEmpty())
        key_ = QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
    return key_;
}

QCoro::Task<J> WriteOnce::settle(std::function<QCoro::Task<J>(QByteArray key)> send, QString path, QByteArray sent,
                                 J sentBody, IsRecord isRecord)
{
    // A key belongs to one write: another route is another record.
    if (path != path_)
        reset();
    const bool retry = unsure();
    lastBody_ = sentBody;
    if (!retry) {
        first_ = sent;
        firstBody_ = std::move(sentBody);
    }
    const bool corrected = retry && sent != first_;
    path_ = path;
    repeated_ = false;
    corrected_ = false;
    holds_ = Write::Holds::Sent;
    readBack_.reset();
    std::optional<APIError> failure;
    J reply;
    try {
        auto sending = send(key());
        reply = co_await sending;
    } catch (const APIError &e) {
        if (!Write::lost(e)) {
            reset(); // a refusal is definite: the server made nothing
            throw;
        }
        failure = e;
    }
    if (failure)
        throw Write::unknown(*failure, noun_);
    // A 2xx that is not the record: the server may hold it, so the key stays for the next try.
    if (!isRecord(reply))
        throw Write::unexpected();
    repeated_ = retry;
    corrected_ = corrected;
    // A corrected retry's key ends once its record is judged (`told`).
    if (!corrected)
        reset();
    co_return reply;
}

QCoro::Task<J> WriteOnce::create(std::shared_ptr<API> api, QString path, Body body, Cancel cancel, IsRecord isRecord)
{
    auto sending = create(std::move(api), std::move(path), std::move(body), Lookup{}, std::move(cancel), std::move(isRecord));
    J reply = co_await sending;
    co_return reply;
}

QCoro::Task<J> WriteOnce::create(std::shared_ptr<API> api, QString path, Body body, Lookup lookup, Cancel cancel,
                                 IsRecord isRecord)
{
    const J sent = body.clean();
    auto sending = settle(
        [api, path, body, cancel](QByteArray key) {
            return api->post(path, body, cancel, {{"Idempotency-Key", key}});
        },
        path, body.toJson(), sent, std::move(isRecord));
    J reply = co_await sending;
    // The same members in another order (a set of ids) are no correction.
    if (corrected_ && Write::plain(sent) == Write::plain(firstBody_)) {
        corrected_ = false;
        reset();
    }
    if (corrected_) {
        auto judging = judge(api, reply, sent, std::move(lookup));
        co_await judging;
    }
    co_return reply;
}

QCoro::Task<> WriteOnce::judge(std::shared_ptr<API> api, J reply, J sent, Lookup lookup)
{
    const J first = firstBody_;
    const QList<Write::Shown> shown = lookup.shown.isEmpty() ? Write::echoed(sent, first) : lookup.shown;
    holds_ = Write::holds(lookup.within ? lookup.within(reply) : reply, sent, first, shown);
    const QString path = holds_ == Write::Holds::Unsure && lookup.path ? lookup.path(reply) : QString();
    if (!path.isEmpty()) {
        try {
            auto reading = api->get(path);
            J record = co_await reading;
            if (lookup.pick)
                record = lookup.pick(record, reply);
            // Found by the reply's id or number, the record read back tells; not found, it stays
            // unsure.
            if (record.kind() == J::Kind::Obj) {
                holds_ = Write::holds(record, sent, first, shown);
                readBack_ = std::move(record);
            }
        } catch (const APIError &) {
            // Unread, nothing tells which try the server holds.
        }
    }
    told();
}

void WriteOnce::told()
{
    if (holds_ == Write::Holds::Other) {
        // Another record's reply: this form's outcome is still unknown, and its key stays.
        holds_ = Write::Holds::Sent;
        repeated_ = false;
        corrected_ = false;
        throw Write::otherRecord(noun_);
    }
    reset();
}

namespace {

// What a file form sends, as far as telling one try from the next goes.
QByteArray formSent(const QList<std::pair<QString, QString>> &fields, const API::FormFile &file)
{
    QByteArray out;
    for (const auto &[name, value] : fields)
        out += name.toUtf8() + '=' + value.toUtf8() + '\n';
    return out + file.name.toUtf8() + '\n' + file.filename.toUtf8() + '\n' + QByteArray::number(qHash(file.data));
}

J formBody(const QList<std::pair<QString, QString>> &fields, const API::FormFile &file)
{
    J::Object o;
    for (const auto &[name, value] : fields)
        o.insert(name, J(value));
    o.insert(QStringLiteral("file"), J(file.filename));
    return J(o);
}

} // namespace

QCoro::Task<J> WriteOnce::createForm(std::shared_ptr<API> api, QString path, QList<std::pair<QString, QString>> fields,
                                     API::FormFile file, Cancel cancel, IsRecord isRecord)
{
    auto sending = createForm(std::move(api), std::move(path), std::move(fields), std::move(file), Lookup{},
                              std::move(cancel), std::move(isRecord));
    J reply = co_await sending;
    co_return reply;
}

QCoro::Task<J> WriteOnce::createForm(std::shared_ptr<API> api, QString path, QList<std::pair<QString, QString>> fields,
                                     API::FormFile file, Lookup lookup, Cancel cancel, IsRecord isRecord)
{
    const J sent = formBody(fields, file);
    auto sending = settle(
        [api, path, fields, file, cancel](QByteArray key) {
            return api->postForm(path, fields, file, cancel, {{"Idempotency-Key", key}});
        },
        path, formSent(fields, file), sent, std::move(isRecord));
    J reply = co_await sending;
    // The file's bytes show in no record: another file of the same name leaves it unsure.
    if (corrected_) {
        auto judging = judge(api, reply, sent, std::move(lookup));
        co_await judging;
    }
    co_return reply;
}
