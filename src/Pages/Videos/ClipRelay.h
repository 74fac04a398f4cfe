#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QUrl>

#include <memory>

class API;
class QThread;
class RelayWorker;

// The player cannot send request headers, and a clip's stream wants the bearer. So the player
// reads the clip from here instead: a server on 127.0.0.1 only, at a random 128-bit path made for
// each clip served, that passes GET and HEAD (with their "Range") on to the clip's address with
// the bearer and hands the reply back as it arrives. The token never appears in an address and
// nothing is logged. A path stays valid until the next clip or `stop`, since the player asks
// again at every seek.
//
// The relay works on a thread of its own: the platform player opens a source on the calling
// (main) thread and waits there for the first bytes, so an answer that needed the main thread
// would never come. An upstream 401 asks the API, on the main thread, for a fresh token once.
//
// Any local process can reach the port, so what it takes is bounded: at most `maxConnections`
// open at once (a new one beyond them first closes the oldest that has asked nothing yet, else it
// is closed itself), a connection that has not sent its whole request head within `headTimeoutMs`
// is closed, a head is at most 16 KiB, and only a well-formed "bytes=" Range value goes up (any
// other is answered 400 and nothing is asked).
class ClipRelay : public QObject
{
    Q_OBJECT
public:
    static constexpr int maxConnections = 32;
    // Tests shorten it.
    static inline int headTimeoutMs = 10'000;

    explicit ClipRelay(std::weak_ptr<API> api, QObject *parent = nullptr);
    ~ClipRelay() override;

    // Serves `upstream` (an address of the API's server) at a new path and returns the local
    // address, or an empty one when the address is not the server's or no port could be opened.
    // `headers` (the bearer) go up with every request.
    QUrl serve(const QUrl &upstream, const QHash<QByteArray, QByteArray> &headers);
    // Ends the path: later requests get 404, transfers under way are cut.
    void stop();

    // Upstream transfers under way, and the player's connections open (for tests).
    int transfers() const;
    int connections() const;

private:
    void renew();

    std::weak_ptr<API> api_;
    QThread *thread_;
    RelayWorker *worker_;
    QUrl upstream_;
    quint16 port_ = 0;
    bool renewing_ = false;
};
