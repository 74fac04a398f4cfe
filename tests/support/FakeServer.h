#pragma once

#include "JSON.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QUrlQuery>

#include <functional>
#include <memory>

class QThread;

namespace fake {

// Holds back the replies given to it until the test opens it: a load that stays slow for exactly
// as long as the test acts during it, however fast or slow the machine. Thread-safe.
class Gate
{
public:
    // Sends every reply held here, and lets the later ones through at once.
    void open();
    bool isOpen() const;
    // How many replies wait here now.
    int held() const;

    // For the server: false when the gate is open; else `send` runs on `on`'s thread once it
    // opens, unless `on` is forgotten first.
    bool hold(QObject *on, std::function<void()> send);
    void forget(QObject *on);

private:
    mutable QMutex mutex_;
    bool open_ = false;
    QList<std::pair<QObject *, std::function<void()>>> waiting_;
};

// One request as it arrived.
struct Request
{
    QByteArray method;                 // "GET", "POST", ...
    QString path;                      // decoded path without the leading "/", e.g. "api/me"
    QByteArray rawTarget;              // the request target exactly as sent, e.g. "/api/x?q=a%20b"
    QUrlQuery query;                   // the decoded query
    QList<std::pair<QByteArray, QByteArray>> headers; // in arrival order, names as sent
    QByteArray body;                   // exact bytes
    quint64 connection = 0;            // its TCP connection: 1, 2, ... in order of acceptance

    // Value of a header, matched without regard to letter case; empty when absent.
    QByteArray header(const QByteArray &name) const;
    bool hasHeader(const QByteArray &name) const;
    // The body parsed as JSON (null when it is not JSON).
    J json() const;
};

// What the server answers.
struct Reply
{
    int status = 200;
    // A Content-Length or Transfer-Encoding here replaces the server's own framing: the body is
    // sent exactly as given, so a test can promise more than it sends or stream chunks.
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;
    int delayMs = 0;                   // wait before answering (the connection stays open)
    bool never = false;                // keep the connection open and never answer
    bool close = false;                // close the connection without sending a byte
    bool cut = false;                  // send the head and half the body, then close
    std::shared_ptr<Gate> gate;        // wait until it opens (before any delay)

    static Reply json(const J &value, int status = 200);
    static Reply raw(QByteArray body, int status = 200, QByteArray contentType = "application/octet-stream");
    static Reply empty(int status = 204);
    static Reply hang();
    static Reply closed();
    Reply delayed(int ms) const;
    // This reply held back until `gate` opens.
    Reply heldBy(std::shared_ptr<Gate> gate) const;
    // This reply announced in full but broken off halfway through its body.
    Reply cutShort() const;
    // This reply with its body sent gzip-compressed ("Content-Encoding: gzip").
    Reply gzipped() const;
    // The gzip stream of `data`, for a test that spoils it or sends it as it is.
    static QByteArray gzip(const QByteArray &data);
};

// A reply lost on its way back, as networks and servers lose them.
enum class Fault
{
    Hang,      // no reply at all; the connection stays open
    Cut,       // the reply breaks off mid-body
    NotJson,   // 200 with a body that is not JSON
    Closed,    // the connection closes before any byte of the reply
    Empty,     // 204 without a body: a success that names no record
};

using Handler = std::function<Reply(const Request &)>;

// A small HTTP/1.1 server on 127.0.0.1 for tests and the local sample run.
// It serves from its own thread, so a test may block or spin an event loop while it answers.
// Handlers run on the server's thread, one at a time, in the order the requests arrive.
class FakeServer
{
public:
    FakeServer();
    ~FakeServer();
    FakeServer(const FakeServer &) = delete;
    FakeServer &operator=(const FakeServer &) = delete;

    // Starts listening on 127.0.0.1 (port 0: any free port). False when it cannot bind.
    bool listen(quint16 port = 0);
    quint16 port() const;
    QString baseUrl() const;           // "http://127.0.0.1:<port>/"

    // Routes by method and decoded path (no leading "/"). A later route for the same method and
    // path replaces the earlier one. Unrouted requests get 404 with an empty body.
    void on(const QByteArray &method, const QString &path, Handler handler);
    void on(const QByteArray &method, const QString &path, Reply reply);
    // Scripted: the first request gets the first reply, and so on; the last one repeats.
    void on(const QByteArray &method, const QString &path, QList<Reply> sequence);
    // A handler for every request that no route matches (the sample server uses it).
    void fallback(Handler handler);

    // The next request for method and path gets `fault` instead of its reply. With `stored`, its
    // handler runs first, so the write is kept and only the reply is lost.
    void failNext(const QByteArray &method, const QString &path, Fault fault, bool stored = true);
    // Honours "Idempotency-Key": a key seen before for the same method and path gets the first
    // 2xx reply again and the handler does not run.
    void honourIdempotencyKeys(bool on = true);

    // Every request in arrival order.
    QList<Request> log() const;
    QList<Request> requests(const QByteArray &method, const QString &path) const;
    int count(const QByteArray &method, const QString &path) const;
    // How many requests of a route its handler answered with a 2xx (a repeated idempotency key
    // and an injected fault before the handler are not counted): the records a create made.
    int made(const QByteArray &method, const QString &path) const;
    void clearLog();

    // Waits (spinning the caller's event loop) until `n` requests have arrived in all, or the
    // time is up. True when they have.
    bool waitForRequests(int n, int timeoutMs = 5000) const;

    struct Impl;

private:
    std::unique_ptr<Impl> d;
};

} // namespace fake
