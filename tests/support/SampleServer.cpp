/*
 * Serves sign-in, tokens and sample data over a fake HTTP server, all from JSON files in one
 * folder. The constructor sets up the fallback, loads companies and users, and only if both are
 * good adds the sign-in routes and then the registered areas. A request for a fixed path goes to
 * the handler given to the fake server, while one for a path with named segments is matched in the
 * fallback; both replies then pass through one step that applies delays, gates and rewrites. One
 * mutex guards the tokens, the route patterns and those settings. It is not recursive, so handlers
 * are called without it and the helpers marked as needing it do not take it themselves.
 */
#include "SampleServer.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QMutex>
#include <QMutexLocker>
#include <QRandomGenerator>
#include <QSet>
#include <QStringList>
#include <QUrl>

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

// Texts the client shows to the user.
const QString SessionEnded = QStringLiteral("انتهت الجلسة");
const QString BadCredentials = QStringLiteral("اسم المستخدم أو كلمة المرور غير صحيحة.");
const QString CompanyRefused = QStringLiteral("لا يمكنك الدخول إلى هذه الشركة.");
const QString Forbidden = QStringLiteral("ليست لديك صلاحية لهذا الإجراء.");
const QString BadRequest = QStringLiteral("طلب غير صالح.");

// The map is a static inside the function so that it exists whenever it is first asked for: areas
// register during static initialization, whose order across source files is not fixed. QMap keeps
// its keys sorted, which gives the areas their name order.
QMap<QByteArray, SampleServer::Installer> &registry()
{
    static QMap<QByteArray, SampleServer::Installer> areas;
    return areas;
}

// An opaque token: 32 bytes from the system's secure generator, as hex.
QString newToken()
{
    // The bytes may start uninitialized because fillRange overwrites them all: 32 / 4 = 8 words.
    // The hex form is 64 characters long.
    QByteArray bytes(32, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(bytes.data()),
                                          bytes.size() / qsizetype(sizeof(quint32)));
    return QString::fromLatin1(bytes.toHex());
}

// Compares secrets without stopping at the first difference.
bool sameSecret(const QString &a, const QString &b)
{
    const QByteArray x = a.toUtf8();
    const QByteArray y = b.toUtf8();
    // The loop below covers only the shorter length, so the lengths must count as well. "abc"
    // against "abcd" has no differing byte there, but 3 ^ 4 = 7 already makes the result unequal.
    unsigned diff = unsigned(x.size() ^ y.size());
    for (qsizetype i = 0; i < qMin(x.size(), y.size()); ++i)
        diff |= unsigned(quint8(x[i]) ^ quint8(y[i]));
    return diff == 0;
}

J stringArray(const QStringList &list)
{
    J::Array out;
    out.reserve(list.size());
    for (const QString &s : list)
        out.append(J(s));
    return J(out);
}

QStringList segments(const QString &path)
{
    // Empty parts are kept, so a pattern with a leading "/" would get an empty first segment and
    // fit no request, since rawSegments drops that slash.
    return path.split(QLatin1Char('/'));
}

// The path's segments, each decoded on its own, so that an encoded "/" stays inside its segment.
QStringList rawSegments(const fake::Request &r)
{
    // Starts from the undecoded target, because a decoded path no longer shows which slashes were
    // separators. "/api/things/a%2Fb?x=1" loses its query and first slash, is split, and only then
    // decoded: "api", "things", "a/b".
    QByteArray path = r.rawTarget;
    const qsizetype mark = path.indexOf('?');
    if (mark >= 0)
        path.truncate(mark);
    if (path.startsWith('/'))
        path.remove(0, 1);
    QStringList out;
    for (const QByteArray &part : path.split('/'))
        out.append(QUrl::fromPercentEncoding(part));
    return out;
}

bool isNamed(const QString &segment)
{
    return segment.startsWith(QLatin1Char('{')) && segment.endsWith(QLatin1Char('}'));
}

// Whether two patterns match the same paths, whatever their segments are named.
bool sameShape(const QStringList &a, const QStringList &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        // Two named segments agree whatever their names, and two literal ones only when equal.
        // "api/things/{id}" and "api/things/{no}" have one shape; "api/things/new" has another.
        if (isNamed(a[i]) != isNamed(b[i]) || (!isNamed(a[i]) && a[i] != b[i]))
            return false;
    }
    return true;
}

// Whether a route pattern matches the segments; fills the "{name}" values when it does.
bool matches(const QStringList &pattern, const QStringList &parts, SampleServer::Params *params)
{
    if (pattern.size() != parts.size())
        return false;
    // Values are gathered here and handed over only on a full match, so a pattern that fails
    // halfway leaves nothing in the caller's params for the next one tried.
    SampleServer::Params found;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString &want = pattern[i];
        if (isNamed(want)) {
            // "api/things/" splits into a last segment that is empty; it must not pass for a thing
            // with an empty id.
            if (parts[i].isEmpty())
                return false;
            // Cuts off the braces: "{id}" has 4 characters, so mid(1, 2) gives "id". If a pattern
            // uses one name twice, the later segment's value wins.
            found.insert(want.mid(1, want.size() - 2), parts[i]);
        } else if (want != parts[i]) {
            return false;
        }
    }
    *params = found;
    return true;
}

} // namespace

struct SampleServer::Impl
{
    struct User
    {
        QString id;
        QString username;
        QString password;
        J record;                      // the users.json entry
        QStringList companies;         // ids of the companies the user may use
        QStringList permissions;
    };

    // What a token stands for. Every token issued since one sign-in (through refreshes) shares
    // its family; a sign-out or a company switch ends the whole family.
    struct Grant
    {
        QString userId;
        QString companyId;
        QString family;
        // On the steady clock, so that changing the system time neither ends nor prolongs a
        // session.
        Clock::time_point until;
    };

    struct Pattern
    {
        QByteArray method;
        QStringList segments;
        Handler handler;
    };

    QString dataDir;
    QStringList errors;                // problems met while loading (loadError)
    QList<User> users;                 // fixed once loaded
    J::Array companies;                // rows as the companies route sends them

    // Mutable because const methods such as spoiled and requireUser must lock it too.
    mutable QMutex mutex;              // guards everything below
    std::chrono::milliseconds accessTtl = 15min;
    std::chrono::milliseconds refreshTtl = std::chrono::hours(24 * 7);
    using Grants = QHash<QString, Grant>;
    Grants accessGrants;               // by access token
    Grants refreshGrants;              // by refresh token
    QList<Pattern> patterns;
    QHash<QString, std::shared_ptr<void>> shared; // see SampleServer::shared
    // While the areas install, each method and path shape may be routed once: a second handler
    // would silently shadow the first or never be reached.
    bool installing = false;
    // A key looks like "GET api/things/{}", so patterns that differ only in the names of their
    // segments collide.
    QSet<QString> routed;              // method and path shape ("{}" for a named segment)
    QHash<QString, std::function<J(const J &)>> spoilers; // by path: see SampleServer::spoil
    std::function<J(const J &)> spoilsEvery;               // see SampleServer::spoilEvery
    QHash<QString, int> delays;                            // by path: see SampleServer::delay
    QHash<QString, std::shared_ptr<fake::Gate>> gates;     // by path: see SampleServer::hold

    // The reply as a spoiler for its path rewrites it (JSON replies only).
    fake::Reply spoiled(const fake::Request &r, fake::Reply reply) const
    {
        // The rewrite is copied out under the lock and run after it is released. It may be slow or
        // call back into the server, for instance to change a spoiler, which would deadlock if the
        // mutex were still held.
        std::function<J(const J &)> rewrite;
        {
            QMutexLocker lock(&mutex);
            if (const int ms = delays.value(r.path); ms > 0)
                reply.delayMs = ms;
            if (auto gate = gates.value(r.path))
                reply.gate = gate;
            rewrite = spoilers.value(r.path);
            // The sign-in exception is only for the general rewrite; a spoiler set for an auth
            // path itself still applies.
            if (!rewrite && !r.path.startsWith(QLatin1String("api/auth/")))
                rewrite = spoilsEvery;
        }
        if (!rewrite)
            return reply;
        // A body that does not parse is sent as the handler made it, but the delay and gate set
        // above still hold for it.
        const std::optional<J> body = J::parse(reply.body);
        if (!body)
            return reply;
        // This reply is built from the new body and status alone, so the delay and gate have to be
        // carried over from the first one.
        fake::Reply out = fake::Reply::json(rewrite(*body), reply.status);
        out.delayMs = reply.delayMs;
        out.gate = reply.gate;
        return out;
    }

    // The match is exact, including case. The pointer leads into the users list and stays good
    // after loading because the list no longer changes; appending to it later could leave such
    // pointers dangling.
    const User *userNamed(const QString &username) const
    {
        for (const User &u : users) {
            if (u.username == username)
                return &u;
        }
        return nullptr;
    }

    const User *userWithId(const QString &id) const
    {
        for (const User &u : users) {
            if (u.id == id)
                return &u;
        }
        return nullptr;
    }

    // The user object that the sign-in, refresh, company switch and "api/me" return.
    J userObject(const User &u, const QString &companyId) const
    {
        // Only the fields listed here leave the server. A new field in users.json does not reach
        // the client until its name is added.
        J::Object o;
        for (const char *key : {"id", "username", "fullName", "role", "roleLabel", "shopId",
                                "shopName", "employeeId"})
            o.insert(QString::fromLatin1(key), u.record[key]);
        o.insert(QStringLiteral("permissions"), stringArray(u.permissions));
        o.insert(QStringLiteral("soon"), stringArray(u.record["soon"].strings()));
        o.insert(QStringLiteral("companyId"), J(companyId));
        J::Array rows;
        // Rows come in the order of companies.json, not of the user's own list: a user with ["2",
        // "1"] still gets company 1 first if the file has it first. companyName is set only if a
        // row has the given id.
        for (const J &c : companies) {
            if (u.companies.contains(c["id"].str()))
                rows.append(c);
            if (c["id"].str() == companyId)
                o.insert(QStringLiteral("companyName"), c["name"]);
        }
        o.insert(QStringLiteral("companies"), J(rows));
        return J(o);
    }

    // Caller holds the lock. Ends every token of a family.
    void revoke(const QString &family)
    {
        // Both maps must be cleared: with only the refresh tokens gone, access tokens of the
        // family would work until they expire.
        for (auto *grants : {&accessGrants, &refreshGrants})
            grants->removeIf([&](Grants::iterator it) { return it.value().family == family; });
    }

    // Caller holds the lock. A new token pair for the user in the company, and the reply body.
    J issue(const User &u, const QString &companyId, QString family = {})
    {
        // One reading of the clock serves the sweep and both new expiry times. Dead tokens are
        // swept only here, so they can linger in the maps until the next issue; that is why
        // lookups check the time themselves.
        const auto now = Clock::now();
        for (auto *grants : {&accessGrants, &refreshGrants})   // forget dead tokens
            grants->removeIf([&](Grants::iterator it) { return it.value().until <= now; });
        // An empty family means a fresh sign-in or a company switch. A refresh passes the old one,
        // which ties the new pair to the tokens issued before it.
        if (family.isEmpty())
            family = newToken();
        const QString accessToken = newToken();
        const QString refreshToken = newToken();
        accessGrants.insert(accessToken, Grant{u.id, companyId, family, now + accessTtl});
        refreshGrants.insert(refreshToken, Grant{u.id, companyId, family, now + refreshTtl});
        return J(J::Object{
            {QStringLiteral("accessToken"), J(accessToken)},
            {QStringLiteral("refreshToken"), J(refreshToken)},
            {QStringLiteral("user"), userObject(u, companyId)},
        });
    }

    // Caller holds the lock. The grant of the live access token that the request carries as
    // its bearer.
    std::optional<Grant> bearer(const fake::Request &request) const
    {
        const QByteArray auth = request.header("Authorization").trimmed();
        // "Bearer " is 7 characters, so anything that short holds no token. The scheme's case does
        // not matter, but the token after it must match exactly.
        if (auth.size() <= 7 || auth.left(7).compare("Bearer ", Qt::CaseInsensitive) != 0)
            return std::nullopt;
        const auto it = accessGrants.constFind(QString::fromLatin1(auth.mid(7).trimmed()));
        if (it == accessGrants.constEnd() || it->until <= Clock::now())
            return std::nullopt;
        // This is a copy, so the caller can still read the grant after revoke has removed the
        // entry from the map.
        return *it;
    }

    bool load(SampleServer &server);
    void installAuth(SampleServer &server);
};

// --- loading -------------------------------------------------------------------------------

bool SampleServer::Impl::load(SampleServer &server)
{
    // Both files are read before the errors are checked, so that two bad files are reported in one
    // go. data() does not throw; it adds to errors and returns a null value.
    const J companyRows = server.data(QStringLiteral("companies"));
    const J userRows = server.data(QStringLiteral("users"));
    if (!errors.isEmpty())
        return false;
    if (companyRows.kind() != J::Kind::Arr) {
        errors << QStringLiteral("companies.json: expected a list of companies");
        return false;
    }
    for (const J &c : companyRows.arr()) {
        if (c["id"].str().isEmpty() || c["name"].str().isEmpty()) {
            errors << QStringLiteral("companies.json: every company needs an id and a name");
            return false;
        }
        // The row is kept whole, and the companies route sends it before sign-in, so whatever
        // companies.json holds about a company can be seen without a token.
        companies.append(c);
    }
    if (userRows.kind() != J::Kind::Arr) {
        errors << QStringLiteral("users.json: expected a list of users");
        return false;
    }
    for (const J &row : userRows.arr()) {
        User u;
        u.id = row["id"].str();
        u.username = row["username"].str();
        u.password = row["password"].str();
        u.companies = row["companies"].strings();
        u.permissions = row["permissions"].strings();
        if (u.id.isEmpty() || u.username.isEmpty() || u.password.isEmpty()) {
            errors << QStringLiteral("users.json: every user needs an id, a username and a password");
            return false;
        }
        // Sign-in looks users up by name and takes the first hit, so a second user with the same
        // name could not get in.
        if (userNamed(u.username)) {
            errors << QStringLiteral("users.json: the username %1 is used twice").arg(u.username);
            return false;
        }
        // Keep the password out of the record that replies are built from.
        J::Object record = row.rawObj();
        record.remove(QStringLiteral("password"));
        u.record = J(record);
        users.append(u);
    }
    return true;
}

void SampleServer::Impl::installAuth(SampleServer &server)
{
    // The handlers keep this raw pointer, so the Impl must outlive the fake server that calls
    // them.
    Impl *d = this;

    server.route("GET", QStringLiteral("api/health"), [](const fake::Request &, const Params &) {
        return fake::Reply::json(J(J::Object{{QStringLiteral("status"), J("ok")}}));
    });

    server.route("GET", QStringLiteral("api/auth/companies"), [d](const fake::Request &, const Params &) {
        return fake::Reply::json(J(d->companies));
    });

    server.route("POST", QStringLiteral("api/auth/login"), [d](const fake::Request &r, const Params &) {
        const J body = r.json();
        if (body.kind() != J::Kind::Obj)
            return SampleServer::error(400, BadRequest, QStringLiteral("bad_request"));
        // No lock yet: users are fixed after loading. Only issuing the tokens at the end touches
        // guarded state.
        const User *u = d->userNamed(body["username"].str());
        // Compare even for an unknown name, so that the reply takes the same time.
        const bool passwordOk = sameSecret(u ? u->password : QString(), body["password"].str());
        // The check for a missing user is not redundant: for an unknown name the stored side is an
        // empty string, which an empty password would equal. Both cases get the same reply, so it
        // does not tell whether the name exists.
        if (!u || !passwordOk)
            return SampleServer::error(401, BadCredentials, QStringLiteral("bad_credentials"));
        // Without a companyId the user's first company is taken. For a user with no companies
        // value(0) is an empty string, which the next line refuses with 403.
        const QString company = body["companyId"].opt().value_or(u->companies.value(0));
        if (company.isEmpty() || !u->companies.contains(company))
            return SampleServer::error(403, CompanyRefused, QStringLiteral("company_forbidden"));
        QMutexLocker lock(&d->mutex);
        return fake::Reply::json(d->issue(*u, company));
    });

    server.route("POST", QStringLiteral("api/auth/refresh"), [d](const fake::Request &r, const Params &) {
        const QString token = r.json()["refreshToken"].str();
        QMutexLocker lock(&d->mutex);
        const auto it = d->refreshGrants.constFind(token);
        if (token.isEmpty() || it == d->refreshGrants.constEnd() || it->until <= Clock::now())
            return SampleServer::error(401, SessionEnded, QStringLiteral("session_expired"));
        // A refresh token buys one new pair only; access tokens already out stay good until
        // they expire, so requests in flight during a refresh still pass.
        const Grant old = *it;
        // The grant was copied first because erase invalidates the iterator. From here on the same
        // refresh token gets a 401, even when the client never received the new pair.
        d->refreshGrants.erase(it);
        const User *u = d->userWithId(old.userId);
        if (!u)
            return SampleServer::error(401, SessionEnded, QStringLiteral("session_expired"));
        return fake::Reply::json(d->issue(*u, old.companyId, old.family));
    });

    server.route("POST", QStringLiteral("api/auth/logout"), [d](const fake::Request &r, const Params &) {
        const QString token = r.json()["refreshToken"].str();
        QMutexLocker lock(&d->mutex);
        const auto it = d->refreshGrants.constFind(token);
        if (!token.isEmpty() && it != d->refreshGrants.constEnd())
            d->revoke(it->family);
        // An unknown or missing token gets the same 204, so the client can treat signing out as
        // done.
        return fake::Reply::empty(204);
    });

    server.route("POST", QStringLiteral("api/auth/switch-company"), [d](const fake::Request &r, const Params &) {
        // The lock is held from the token check to the new pair, so no change to the tokens can
        // slip in between.
        QMutexLocker lock(&d->mutex);
        const std::optional<Grant> grant = d->bearer(r);
        const User *u = grant ? d->userWithId(grant->userId) : nullptr;
        if (!u)
            return SampleServer::error(401, SessionEnded, QStringLiteral("session_expired"));
        const QString company = r.json()["companyId"].str();
        if (company.isEmpty() || !u->companies.contains(company))
            return SampleServer::error(403, CompanyRefused, QStringLiteral("company_forbidden"));
        // Comes after the company check, so a refused switch leaves the current session working.
        d->revoke(grant->family);   // the old tokens end with the move
        // No family is passed, so the new pair starts its own, apart from the one just ended.
        return fake::Reply::json(d->issue(*u, company));
    });

    server.route("GET", QStringLiteral("api/me"), [&server](const fake::Request &r, const Params &) {
        // requireUser takes the lock itself; holding it here would deadlock.
        const Access caller = server.requireUser(r);
        if (!caller.ok())
            return *caller.refusal;
        return fake::Reply::json(caller.user);
    });
}

// --- SampleServer --------------------------------------------------------------------------

SampleServer::SampleServer(QString dataDir) : d(std::make_unique<Impl>())
{
    d->dataDir = std::move(dataDir);
    Impl *impl = d.get();
    // A create retried after a lost reply gets the order it made the first time.
    server_.honourIdempotencyKeys();
    // Patterns are tried in the order they were added and the first match wins, so a broad one
    // such as "api/{kind}/{id}" hides a later "api/things/{id}". The handler is copied out and
    // runs after the lock is released, because handlers call requireUser, which locks. A path that
    // fits no pattern gets a plain 404 that skips spoiled.
    server_.fallback([impl](const fake::Request &r) {
        Handler handler;
        Params params;
        {
            QMutexLocker lock(&impl->mutex);
            const QStringList parts = rawSegments(r);
            for (const Impl::Pattern &p : std::as_const(impl->patterns)) {
                if (p.method == r.method && matches(p.segments, parts, &params)) {
                    handler = p.handler;
                    break;
                }
            }
        }
        return handler ? impl->spoiled(r, handler(r, params)) : fake::Reply::empty(404);
    });

    // If loading fails, neither the sign-in routes nor the areas are installed, so check
    // loadError() before using the server.
    if (d->load(*this)) {
        d->installing = true;
        // Sign-in goes first, so an area that routes one of its paths is the one refused and
        // reported.
        d->installAuth(*this);
        const auto &areas = registry();
        for (auto it = areas.cbegin(); it != areas.cend(); ++it)
            it.value()(*this);
        d->installing = false;
    }
}

// Defaulted here and not in the header because unique_ptr needs the complete Impl to delete it.
SampleServer::~SampleServer() = default;

QString SampleServer::defaultDataDir()
{
#ifdef TERAVO_SAMPLE_DATA
    return QString::fromUtf8(TERAVO_SAMPLE_DATA);
#else
    // A relative folder, so it is looked up from the directory the program was started in.
    return QStringLiteral("sample");
#endif
}

QString SampleServer::loadError() const
{
    return d->errors.join(QLatin1Char('\n'));
}

bool SampleServer::listen(quint16 port)
{
    return server_.listen(port);
}

quint16 SampleServer::port() const
{
    return server_.port();
}

QString SampleServer::baseUrl() const
{
    return server_.baseUrl();
}

// The key is the path alone, written without a leading slash as in "api/me", so the delay covers
// every method on it. A negative value ends the delay just as 0 does.
void SampleServer::delay(const QString &path, int ms)
{
    QMutexLocker lock(&d->mutex);
    if (ms > 0)
        d->delays.insert(path, ms);
    else
        d->delays.remove(path);
}

std::shared_ptr<fake::Gate> SampleServer::hold(const QString &path)
{
    auto gate = std::make_shared<fake::Gate>();
    QMutexLocker lock(&d->mutex);
    // Replies made from now on take this gate; those made before keep the one they were given.
    d->gates.insert(path, gate);
    return gate;
}

fake::FakeServer &SampleServer::fake()
{
    return server_;
}

void SampleServer::setAccessTtl(std::chrono::milliseconds ttl)
{
    QMutexLocker lock(&d->mutex);
    d->accessTtl = ttl;
}

void SampleServer::setRefreshTtl(std::chrono::milliseconds ttl)
{
    QMutexLocker lock(&d->mutex);
    d->refreshTtl = ttl;
}

void SampleServer::expireAccessTokens()
{
    QMutexLocker lock(&d->mutex);
    // The grants are dated back, not removed: bearer refuses them at once, and the next issue
    // sweeps them out.
    const auto past = Clock::now() - 1s;
    for (Impl::Grant &g : d->accessGrants)
        g.until = past;
}

// The file is read again at each call. A failure adds a line to loadError() and yields a null
// value, so an installer carries on without its rows.
J SampleServer::data(const QString &name)
{
    const QString file = name + QStringLiteral(".json");
    QFile f(QDir(d->dataDir).filePath(file));
    if (!f.open(QIODevice::ReadOnly)) {
        d->errors << QStringLiteral("%1: cannot read %2").arg(file, f.fileName());
        return J();
    }
    const std::optional<J> value = J::parse(f.readAll());
    if (!value) {
        d->errors << QStringLiteral("%1: not valid JSON").arg(file);
        return J();
    }
    return *value;
}

std::shared_ptr<void> &SampleServer::sharedSlot(const QString &name)
{
    // Creates an empty slot for a new name. The reference is good only until the next insertion
    // into the hash, so use it at once, as shared() does. One name must be asked for with the same
    // type each time, because the cast there is unchecked.
    return d->shared[name];
}

// While the areas install, a second route for one method and path shape is refused and named in
// loadError(): it would silently shadow the first, or never be reached. Once the server is made,
// a test's own route replaces an area's.
void SampleServer::spoil(const QString &path, std::function<J(const J &)> rewrite)
{
    // spoiled looks the rewrite up after the handler has returned, so a request already in its
    // handler is affected too.
    QMutexLocker lock(&d->mutex);
    if (rewrite)
        d->spoilers.insert(path, std::move(rewrite));
    else
        d->spoilers.remove(path);
}

void SampleServer::spoilEvery(std::function<J(const J &)> rewrite)
{
    QMutexLocker lock(&d->mutex);
    d->spoilsEvery = std::move(rewrite);
}

bool SampleServer::opensRecord(const QString &member)
{
    static const QSet<QString> whole{QStringLiteral("id"), QStringLiteral("key"), QStringLiteral("no"),
                                     QStringLiteral("code"), QStringLiteral("ref"), QStringLiteral("reference"),
                                     QStringLiteral("month"), QStringLiteral("serial"), QStringLiteral("barcode"),
                                     QStringLiteral("number"), QStringLiteral("ids")};
    if (whole.contains(member))
        return true;
    // camelCase endings: customerAccountId, lineIds, accountNo, itemCode, supplierRef, accountNumber
    for (const char *end : {"Id", "Ids", "No", "Code", "Ref", "Number", "Key"}) {
        const QLatin1String e(end);
        // The ending must follow a lowercase letter and cannot be the whole name. "orderNo"
        // counts, since "r" stands before "No"; "paid" does not, since its "id" is lowercase. The
        // size test comes first so that the index cannot go below 0.
        if (member.size() > e.size() && member.endsWith(e) && member.at(member.size() - e.size() - 1).isLower())
            return true;
    }
    return false;
}

namespace {

// Every text of `value` but those under a member that opens a record, as `change` makes it.
J rewriteTexts(const J &value, bool keep, const std::function<QString(const QString &)> &change)
{
    // An array hands `keep` on, so the texts in "lineIds": ["a", "b"] stay as sent. An object
    // decides afresh for each member, so in "ref": {"name": "x"} the name is still changed.
    // Numbers, booleans and nulls pass through.
    switch (value.kind()) {
    case J::Kind::Str:
        return keep ? value : J(change(value.rawStr()));
    case J::Kind::Arr: {
        J::Array out;
        for (const J &v : value.rawArr())
            out.append(rewriteTexts(v, keep, change));
        return J(out);
    }
    case J::Kind::Obj: {
        J::Object out;
        for (auto i = value.rawObj().begin(); i != value.rawObj().end(); ++i)
            out.insert(i.key(), rewriteTexts(i.value(), SampleServer::opensRecord(i.key()), change));
        return J(out);
    }
    default:
        return value;
    }
}

} // namespace

std::function<J(const J &)> SampleServer::longTexts(qsizetype letters)
{
    return [letters](const J &reply) {
        return rewriteTexts(reply, false, [letters](const QString &text) {
            // With letters = 5, "abc" gets 5 - 3 = 2 more characters. An empty text becomes all
            // filler.
            return text.size() >= letters ? text : text + QString(letters - text.size(), QChar(0x0645));
        });
    };
}

QStringList SampleServer::oneLongNameTexts()
{
    QStringList texts;
    const auto firstPending = [](const J &rows) {
        for (const J &row : rows.arr()) {
            if (row["status"].str() == QLatin1String("Pending"))
                return row;
        }
        return J();
    };
    const J leave = firstPending(data(QStringLiteral("staff"))["requests"]);
    const J afterSale = firstPending(data(QStringLiteral("aftersale"))["requests"]);
    for (const QString &text : {leave["employeeName"].str(), leave["reason"].str(), afterSale["customerName"].str(),
                                afterSale["reason"].str()}) {
        // An empty text must stay out of the list: oneLongName would then match every empty text
        // in a reply and fill it with spaces.
        if (!text.isEmpty())
            texts << text;
    }
    return texts;
}

std::function<J(const J &)> SampleServer::oneLongName(qsizetype letters)
{
    // Looked up once, when the rewrite is made, so that it neither reads the files for each reply
    // nor depends on this object afterwards.
    const QStringList texts = oneLongNameTexts();
    return [texts, letters](const J &reply) {
        return rewriteTexts(reply, false, [&](const QString &text) {
            // Only a text that equals a listed one in full is changed; a name inside a longer
            // sentence stays as it is.
            if (!texts.contains(text))
                return text;
            QString longer = text;
            // With letters = 10, "Ali" grows to "Ali Ali" (7) and "Ali Ali Ali" (11), then is cut
            // to "Ali Ali Al". A text already longer than the limit is cut too, unlike in
            // longTexts.
            while (longer.size() < letters)
                longer += QLatin1Char(' ') + text;
            return longer.left(letters);
        });
    };
}

void SampleServer::route(const QByteArray &method, const QString &pattern, Handler handler)
{
    const QStringList parts = segments(pattern);
    // The names are blanked in a copy used only for the key; the stored pattern keeps them, since
    // matches needs them to fill the params.
    QStringList shape = parts;
    for (QString &part : shape) {
        if (isNamed(part))
            part = QStringLiteral("{}");
    }
    const QString key = QString::fromLatin1(method) + QLatin1Char(' ') + shape.join(QLatin1Char('/'));
    QMutexLocker lock(&d->mutex);
    const bool again = d->routed.contains(key);
    if (again && d->installing) {
        d->errors << QStringLiteral("%1 is routed twice").arg(key);
        return;
    }
    d->routed.insert(key);
    if (!pattern.contains(QLatin1Char('{'))) {
        // A fixed path has no named segments, so its handler gets empty params. The wrapper puts
        // the reply through spoiled, as the fallback does for patterns.
        server_.on(method, pattern, [impl = d.get(), handler = std::move(handler)](const fake::Request &r) {
            return impl->spoiled(r, handler(r, {}));
        });
        return;
    }
    if (again) {
        // The replacement takes the old entry's place, so its rank among the patterns stays the
        // same. Its segments are stored as well, because the new handler may use other names for
        // them.
        for (Impl::Pattern &p : d->patterns) {
            if (p.method == method && sameShape(p.segments, parts)) {
                p = Impl::Pattern{method, parts, std::move(handler)};
                return;
            }
        }
    }
    d->patterns.append(Impl::Pattern{method, parts, std::move(handler)});
}

SampleServer::Access SampleServer::requireUser(const fake::Request &request, const QString &permission) const
{
    QMutexLocker lock(&d->mutex);
    const std::optional<Impl::Grant> grant = d->bearer(request);
    const Impl::User *u = grant ? d->userWithId(grant->userId) : nullptr;
    // The token is checked before the permission, so an expired session gets 401 and not 403. An
    // empty permission lets in any signed-in user.
    if (!u)
        return {J(), error(401, SessionEnded, QStringLiteral("session_expired"))};
    if (!permission.isEmpty() && !u->permissions.contains(permission))
        return {J(), error(403, Forbidden, QStringLiteral("forbidden"))};
    // The company comes from the token, not the user, so two sessions of one user can work in
    // different companies.
    return {d->userObject(*u, grant->companyId), std::nullopt};
}

fake::Reply SampleServer::error(int status, const QString &message, const QString &code)
{
    return fake::Reply::json(J(J::Object{
        {QStringLiteral("message"), J(message)},
        {QStringLiteral("code"), J(code)},
    }), status);
}

bool SampleServer::registerArea(const char *name, Installer install)
{
    // A second area with the same name replaces the first without an error. The result is there
    // only so that the macro can make the call by initializing a static constant.
    registry().insert(QByteArray(name), install);
    return true;
}
