#pragma once

#include "API.h"
#include "APIError.h"
#include "Body.h"
#include "JSON.h"

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

// Every create and every change of a record's state goes through here, so that a reply lost
// on a bad network neither makes a record twice nor leaves the page telling what the server
// does not hold.
//
// A create (`WriteOnce::create`) carries an "Idempotency-Key" made at the user's first try. While
// the outcome is unknown (no reply, a reply cut or not JSON, the connection closed, a 5xx) the key
// stays, so the next try of the same write sends it again and the server answers the record its
// first try stored instead of making a second. A definite answer (the record, or a refusal) ends
// the key. A 2xx that is not the record (it lacks what the page reads of it) is a failure, never a
// save; its key stays too, since the server may hold the record. A retry of a corrected form is
// judged by what the record shows (`Write::holds`).
//
// A state change (`Write::change`) that is refused, or whose outcome is unknown, reloads the record:
// when the server holds the asked state the change is done, and the page says so as usual. Only
// the exact asked state proves it: approved is not rejected, and a value the record never shows (a
// password) or a state it held before the change proves nothing; then a refusal stands and a lost
// reply is told as unknown.
namespace Write {

// The record a text names: "الطلب", "السند", or a feminine noun such as "الفاتورة".
struct Noun
{
    QString word = QStringLiteral("الطلب");
    bool feminine = false;
};

// A failure after which the server may have done the write: the reply was lost or unreadable.
bool lost(const APIError &e);
// The failure of a write whose outcome is unknown (code "unknown"), in the record's words.
APIError unknown(const APIError &cause, const Noun &noun);
QString unknownText(const Noun &noun);
// What follows the server's own words on a 5xx: the record may be on it, and the next try checks.
QString mayBeStoredText(const Noun &noun);
// What a new form says while the last one's outcome is unknown, so that a user about to type the
// same record again looks for it first.
QString earlierUnknownText(const Noun &noun);
// What a page says when a corrected form came back as the record its first try stored. `named`
// follows the noun when given: "التكليف إلى …", "الاتفاقية «…»". It ends with `anotherText()`.
QString firstSentText(const Noun &noun, const QString &named = {});
// The same as a note after a text that names the record already: "حُفظ كما أُرسل أول مرة…".
QString firstSentNote(const Noun &noun);
// That a new send of the form makes another record: the last one's key has ended.
QString anotherText();
// What a page says when the server holds the record of a corrected form but nothing read tells
// which try it holds. `named` names the record (its number; else its day and both amounts);
// `where` points to it ("وهو ظاهر في القائمة."); the text ends with `anotherText()`.
QString unsureText(const Noun &noun, const QString &named, const QString &where = {});
// The same as a note after a text that names the record already: "لم يُعرف أيحمل…".
QString unsureNote(const Noun &noun, const QString &where = {});
// The failure of a create whose reply names a record that is not the form's (code "unknown").
APIError otherRecord(const Noun &noun);
QString otherRecordText(const Noun &noun);
// A sentence of the server's own followed by a note of the page's, with a stop between them.
QString then(const QString &words, const QString &note);

// How a create's record shows one member of its body that the user can change.
struct Shown
{
    QString member; // in the body sent
    // What the record shows of it; nothing when it leaves it out. By default its member of the
    // same name, when present.
    std::function<std::optional<J>(const J &record)> read = {};
    // The body's value as the record would show it (a code by its label, an id by a name, a list
    // by its count); by default as sent. An object is compared by each key it holds.
    std::function<J(const J &value)> shape = {};
    // The server keeps the value exactly as sent (an id, a number, a text as typed), so a record
    // that shows neither try's is another record. A label, a name or a value the server decides
    // itself never tells that.
    bool exact = true;

    // The common shapes.
    static Shown echo(const QString &member, const QString &as = {});
    static Shown label(const QString &member, const QString &as, std::function<QString(const J &value)> label);
    static Shown count(const QString &member, const QString &as);
};
// Which try a corrected retry's record holds.
enum class Holds
{
    Sent,    // the correction
    First,   // the first try
    Unsure,  // nothing read tells: none of the members that differ shows, or they disagree
    Other,   // a member kept exactly as sent matches neither try: the record is not the form's
};
// Judges `record` on the members of `shown` in which `sent` and `first` differ.
Holds holds(const J &record, const J &sent, const J &first, const QList<Shown> &shown);
// Every member of the two bodies, echoed as sent; `exact` when the server keeps each as sent.
QList<Shown> echoed(const J &sent, const J &first, bool exact = false);
// A 2xx whose body is not the record (code "unexpected").
APIError unexpected(int status = 200);
// True for the two failures above: their text is whole, not a reason for "لم يُحفظ: ".
bool toldWhole(const APIError &e);
// What a failed save shows: "لم يُحفظ: " and the reason, or the whole text of the two above.
QString failureText(const APIError &e);
// True when `reply` names a record: an object whose "id" is a non-empty text.
bool named(const J &reply);

// What a read-back shows of the state a change asked for.
enum class Seen
{
    Held,    // the record holds exactly the asked state (approved, not just decided; the sent values)
    Lacking, // the record shows that the server does not hold it
    Unseen,  // the record cannot show it: a password, a decision that only leaves a pending list, a
             // value the record held before the change
};

// Makes a state change with `send`. When the server refuses it (a 4xx other than 401/403) or
// its outcome is unknown, `held` reloads the record and tells what it shows of the asked state.
// Held: the change counts as done and nothing is returned. Lacking: the refusal, or the
// transfer's failure, stands. Unseen: a refusal (any reply of the server's with an error status)
// stands, and a lost reply is told as unknown. Returns the reply when the change answered at once.
QCoro::Task<std::optional<J>> change(std::function<QCoro::Task<J>()> send, std::function<QCoro::Task<Seen>()> held,
                                     Noun noun = {});
// The same with a read-back that sees every part of the asked state: true is Held, false Lacking.
QCoro::Task<std::optional<J>> change(std::function<QCoro::Task<J>()> send, std::function<QCoro::Task<bool>()> held,
                                     Noun noun = {});

// The usual read-back of a change: reloads the record at `path` and tells whether its "status"
// is `status`; what it read goes to `*stored` when given (it must outlive the change).
std::function<QCoro::Task<bool>()> statusIs(std::shared_ptr<API> api, QString path, QString status,
                                            J *stored = nullptr);

// The common change: a POST to the record's `path` + `action`, read back from `path`, done when
// the record's "status" is `status`.
QCoro::Task<std::optional<J>> toStatus(std::shared_ptr<API> api, QString path, QString action, QString status,
                                       Noun noun);

} // namespace Write

// One create of one page: the key of its tries. A key belongs to one form: it lives while that
// form is sent again, corrected or not, and a form that the page's "new" operation clears starts
// another (`newForm()`). Keep one per form, one per draft.
class WriteOnce
{
public:
    explicit WriteOnce(Write::Noun noun = {}) : noun_(std::move(noun)) {}

    // True while the last try's outcome is unknown: the next create repeats its key.
    bool unsure() const { return !key_.isEmpty(); }
    // True when the last create answered with its key repeated from a try whose outcome was
    // unknown: the record is as that try stored it, so a draft then saves its current state.
    bool repeated() const { return repeated_; }
    // After a create that repeated a kept key with another body than its first try (the user
    // corrected the form meanwhile): which try the record the server holds is, by what its reply
    // or read-back shows (`Lookup`). After any other create, `Sent`. Never `Other`: such a reply is
    // a failure of code "unknown" and the key stays.
    Write::Holds holds() const { return holds_; }
    // The server holds the first try: the correction was not stored. The page tells
    // `Write::firstSentText` (or adds `Write::firstSentNote` to a text that names the record),
    // shows and acts on that record.
    bool firstKept() const { return holds_ == Write::Holds::First; }
    // The server holds one of the two tries and nothing read tells which: the page names the
    // record by what the server gave (`Write::unsureText`) and points to it.
    bool unsureKept() const { return holds_ == Write::Holds::Unsure; }
    // What the key's first try sent.
    const J &firstSent() const { return firstBody_; }
    // What the last create sent.
    const J &lastSent() const { return lastBody_; }
    // The record read back to tell a corrected retry apart, when one was read.
    const std::optional<J> &readBack() const { return readBack_; }
    // Forgets an unknown outcome: the next create is a new record.
    void reset();
    // The page's "new" operation cleared the form: the next create is another record. Gives the
    // note the new form shows when the last one's outcome is unknown (empty otherwise).
    QString newForm();
    // Names the record the next create asks for (a customer, say): another one than the last
    // try's is another record, so its key is new.
    void about(const QString &what);
    const Write::Noun &noun() const { return noun_; }
    // The key the next try sends (made now when there is none).
    QByteArray key();

    // What a create's reply must be to count as the record: by default an object whose "id" is a
    // non-empty text.
    using IsRecord = std::function<bool(const J &)>;

    // POSTs `body` to `path` with the key; returns the record.
    QCoro::Task<J> create(std::shared_ptr<API> api, QString path, Body body, Cancel cancel = {},
                          IsRecord isRecord = Write::named);
    // The same for a file form.
    QCoro::Task<J> createForm(std::shared_ptr<API> api, QString path, QList<std::pair<QString, QString>> fields,
                              API::FormFile file, Cancel cancel = {}, IsRecord isRecord = Write::named);
    // Any JSON reply but null counts (an import's summary, a list of results).
    static bool anyReply(const J &reply) { return reply.kind() != J::Kind::Null; }

    // How a corrected retry learns whose record came back.
    struct Lookup
    {
        // How the record shows each member the user can change; empty: every member of the body
        // echoed as sent, none of them disowning the record (a page that does not say how its
        // record keeps them cannot tell another record from its own).
        QList<Write::Shown> shown;
        // The record within a reply that holds more (a customer's file and its newest payment);
        // by default the reply itself.
        std::function<J(const J &reply)> within;
        // Where the reply does not tell: the path that reads the record back by the id or number
        // the reply gives (empty: none), and the record within what it reads, found by that id or
        // number, never by equal values (null: not found).
        std::function<QString(const J &reply)> path;
        std::function<J(const J &read, const J &reply)> pick;
    };
    // `create` with the look at a corrected retry's record.
    QCoro::Task<J> create(std::shared_ptr<API> api, QString path, Body body, Lookup lookup, Cancel cancel = {},
                          IsRecord isRecord = Write::named);

    QCoro::Task<J> createForm(std::shared_ptr<API> api, QString path, QList<std::pair<QString, QString>> fields,
                              API::FormFile file, Lookup lookup, Cancel cancel = {}, IsRecord isRecord = Write::named);

private:
    QCoro::Task<J> settle(std::function<QCoro::Task<J>(QByteArray key)> send, QString path, QByteArray sent,
                          J sentBody, IsRecord isRecord);
    QCoro::Task<> judge(std::shared_ptr<API> api, J reply, J sent, Lookup lookup);
    // Ends a corrected retry's judgement: a record not the form's fails, and the key stays.
    void told();

    Write::Noun noun_;
    QByteArray key_;
    QString path_;
    QString about_;
    QByteArray first_; // what the key's first try sent
    J firstBody_;
    J lastBody_;
    std::optional<J> readBack_;
    bool repeated_ = false;
    bool corrected_ = false;
    Write::Holds holds_ = Write::Holds::Sent;
};
