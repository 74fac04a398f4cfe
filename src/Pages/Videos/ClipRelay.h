#pragma once

#include "API.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QUrl>

#include <memory>

class QTcpServer;
class QTcpSocket;

// The player cannot send request headers, and a clip's stream wants the bearer. So the player
// reads the clip from here instead: a server on 127.0.0.1 only, at a random path made for each
// clip served, that passes GET and HEAD (with their "Range") on to the server through the API's
// own network and hands the reply back as it arrives. The token never appears in an address and
// nothing is logged. A path stays valid until the next clip or `stop`, since the player asks
// again for every seek.
class ClipRelay : public QObject
{
    Q_OBJECT
public:
    explicit ClipRelay(std::weak_ptr<API> api, QObject *parent = nullptr);
    ~ClipRelay() override;

    // Serves `upstream` (an address of the API's server) at a new path and returns the local
    // address, or an empty one when no port could be opened. `headers` go up with every request;
    // the API puts its present bearer in place of any "Authorization" among them.
    QUrl serve(const QUrl &upstream, const QHash<QByteArray, QByteArray> &headers);
    // Ends the path: later requests get 404, transfers under way are cut.
    void stop();

    // Upstream transfers under way (for tests).
    int transfers() const { return transfers_; }

private:
    void accept();
    void read(QTcpSocket *socket);

    std::weak_ptr<API> api_;
    QTcpServer *server_ = nullptr;
    QByteArray path_;                 // "/<32 hex digits>", empty while nothing is served
    QUrl upstream_;
    API::Headers headers_;
    int transfers_ = 0;
    quint64 epoch_ = 0;               // moves at every serve and stop

    friend struct RelayTransfer;
};
