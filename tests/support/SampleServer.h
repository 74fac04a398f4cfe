#pragma once

// The fake server loaded with sample data: what the program signs in to on a newcomer's machine
// (`teravo-sample-server`) and what the screenshot tour walks.
//
// The sign-in, tokens and the user object live here (users.json, companies.json). Every other
// area of the server comes as one file pair and touches nothing else:
//   - sample/<area>.json, its data;
//   - Sample<Area>.cpp, listed in tests/support/CMakeLists.txt, holding
//         static void install(SampleServer &s)
//         {
//             const J rows = s.data("<area>");          // reads sample/<area>.json
//             s.route("GET", "api/things/{id}", [&s, rows](const fake::Request &r, const auto &p) {
//                 const auto caller = s.requireUser(r, "things.view");
//                 if (!caller.ok())
//                     return *caller.refusal;
//                 ... p["id"] ...
//             });
//         }
//         TERAVO_SAMPLE_AREA(things, install);
// The area registers itself (the support library is an object library, so the linker keeps
// every registration) and the constructor runs the registered areas in name order. Handlers run
// one at a time on the server's thread, so state an area keeps in its handlers needs no lock.

#include "FakeServer.h"
#include "JSON.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class SampleServer
{
public:
    using Params = QHash<QString, QString>;  // the "{name}" segments of a route, decoded
    using Handler = std::function<fake::Reply(const fake::Request &, const Params &)>;
    using Installer = void (*)(SampleServer &);

    // Reads the users and companies from dataDir and installs the sign-in routes and every
    // registered area. When a data file is missing or malformed, loadError() says why.
    explicit SampleServer(QString dataDir = defaultDataDir());
    ~SampleServer();
    SampleServer(const SampleServer &) = delete;
    SampleServer &operator=(const SampleServer &) = delete;

    // The sample folder of the source tree.
    static QString defaultDataDir();

    // Empty when all data loaded.
    QString loadError() const;

    bool listen(quint16 port = 0);
    quint16 port() const;
    QString baseUrl() const;
    fake::FakeServer &fake();

    // Lifetime of the tokens issued from now on (15 minutes and 7 days by default).
    void setAccessTtl(std::chrono::milliseconds ttl);
    void setRefreshTtl(std::chrono::milliseconds ttl);
    // Ends every access token issued so far (their refresh tokens stay good).
    void expireAccessTokens();

    // A hostile server: from now on, every JSON reply of a request for `path` (decoded, without
    // the query) is what `rewrite` makes of the sample's own reply; an empty `rewrite` ends it.
    void spoil(const QString &path, std::function<J(const J &)> rewrite);
    // The same for every path but those under api/auth/ (signing in still works); a path's own
    // spoil comes first. An empty `rewrite` ends it.
    void spoilEvery(std::function<J(const J &)> rewrite);
    // From now on the replies to `path` (decoded, without the query) wait `ms` before they are
    // sent, the connection open meanwhile (0 ends it): a slow load the user acts during.
    void delay(const QString &path, int ms);
    // From now on the replies to `path` wait until the gate returned opens (a later hold of the
    // path replaces it): a load the user acts during, that comes only when the test lets it.
    std::shared_ptr<fake::Gate> hold(const QString &path);
    // A rewrite for spoil and spoilEvery: every text of the reply (the keys aside) made `letters`
    // long, its own text first and then Arabic letters; a longer text stays as it is. What opens a
    // record stays as sent (see opensRecord), so that the pages a list leads to still open.
    static std::function<J(const J &)> longTexts(qsizetype letters = 20000);
    // Whether a member of this name holds what a page opens a record by or sends back: an id, a
    // number or code, a reference, a key, a month.
    static bool opensRecord(const QString &member);
    // A rewrite for spoilEvery: ordinary data but for one employee's name, one customer's name and
    // a reason of each (the first pending leave request's and after-sale request's), which are
    // `letters` long wherever they stand, their own words repeated.
    std::function<J(const J &)> oneLongName(qsizetype letters = 300);
    // The texts oneLongName lengthens, as the sample has them.
    QStringList oneLongNameTexts();

    // --- for area installers ---

    // The file <dataDir>/<name>.json. Null when it cannot be read or parsed (see loadError).
    J data(const QString &name);

    // A route whose pattern may hold "{name}" segments, each matching one non-empty segment.
    // A pattern without such segments is an exact route (a later one replaces it); the others
    // are tried after the exact routes, in the order they were added.
    void route(const QByteArray &method, const QString &pattern, Handler handler);

    // The signed-in caller of a request, or the reply to send instead: 401 without a valid
    // bearer token, 403 when `permission` is given and the user lacks it.
    struct Access
    {
        J user;                                // the user object, as the sign-in returns it
        std::optional<fake::Reply> refusal;
        bool ok() const { return !refusal; }
    };
    Access requireUser(const fake::Request &request, const QString &permission = {}) const;

    // An error reply with a message shown to the user and a code for programs.
    static fake::Reply error(int status, const QString &message, const QString &code);

    // State that areas share, by name, made on first use: records one area makes that another
    // area's routes show (a supplier made on the purchases page has a file). Handlers run one
    // at a time, so it needs no lock.
    template <class T>
    std::shared_ptr<T> shared(const QString &name)
    {
        std::shared_ptr<void> &slot = sharedSlot(name);
        if (!slot)
            slot = std::make_shared<T>();
        return std::static_pointer_cast<T>(slot);
    }

    // Registers an area's installer; used through TERAVO_SAMPLE_AREA.
    static bool registerArea(const char *name, Installer install);

    struct Impl;

private:
    std::shared_ptr<void> &sharedSlot(const QString &name);

    std::unique_ptr<Impl> d;
    fake::FakeServer server_;   // last: stops (and so stops calling handlers) before d goes
};

#define TERAVO_SAMPLE_AREA(name, install) \
    [[maybe_unused]] static const bool teravoSampleArea_##name = SampleServer::registerArea(#name, install)
