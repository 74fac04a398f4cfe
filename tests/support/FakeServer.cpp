/*
 * Serves scripted HTTP/1.x replies on the loopback address from a thread of its own, while other
 * threads set up routes and read the log. A Connection gathers bytes, parses a head and then a
 * body, and passes the request to Impl, which logs it and picks the reply from a stored idempotent
 * reply, a pending fault, a route or the fallback. The reply then goes through its gate and its
 * delay before it is written. Routes, faults, log and counters are shared between threads under
 * one mutex, while sockets and parsing state stay on the server's thread. listen() must have
 * succeeded before port() and baseUrl() give a usable address.
 */
#include "FakeServer.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QHostAddress>
#include <QMutexLocker>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <optional>

#include <zlib.h>

namespace fake {

namespace {

// Ignores ASCII case, as HTTP header names require. The value of Expect is compared this way too.
bool sameName(const QByteArray &a, const QByteArray &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// A code without its own entry gets the phrase of its class: 418 gives "Client Error", 504 "Server
// Error", and 307, whose class has none, "Status".
QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 100: return "Continue";
    case 200: return "OK";
    case 201: return "Created";
    case 202: return "Accepted";
    case 204: return "No Content";
    case 206: return "Partial Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 304: return "Not Modified";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 409: return "Conflict";
    case 413: return "Content Too Large";
    case 422: return "Unprocessable Content";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    default: break;
    }
    if (status >= 200 && status < 300)
        return "OK";
    if (status >= 400 && status < 500)
        return "Client Error";
    if (status >= 500)
        return "Server Error";
    return "Status";
}

// For example "GET" and "items/7" give "GET items/7". parseHead() drops one leading slash and the
// query and decodes percent escapes, so a route must be registered in that form to match. The
// method is compared with its case.
QByteArray routeKey(const QByteArray &method, const QString &path)
{
    return method + ' ' + path.toUtf8();
}

// Lines of a header block separated by CRLF.
QList<QByteArray> splitLines(const QByteArray &block)
{
    QList<QByteArray> lines;
    qsizetype from = 0;
    // With `<=`, a block that is empty or ends in CRLF still yields a last, empty line. The result
    // therefore has at least one entry, which parseHead() relies on when it takes the first.
    while (from <= block.size()) {
        const qsizetype end = block.indexOf("\r\n", from);
        if (end < 0) {
            lines.append(block.mid(from));
            break;
        }
        lines.append(block.mid(from, end - from));
        from = end + 2;
    }
    return lines;
}

// Answers either by `handler` or, when that is empty, from `sequence`. `next` counts the requests
// already answered from the sequence and may run past its end.
struct Route
{
    Handler handler;
    QList<Reply> sequence;
    qsizetype next = 0;
};

// Header blocks larger than this are refused; bodies have no limit.
constexpr qsizetype MaxHead = 1 << 20;

} // namespace

struct FakeServer::Impl
{
    QThread thread;
    QObject *home = nullptr;           // lives in `thread`: parent of the listener and connections
    QTcpServer *listener = nullptr;    // touched on the server's thread only
    quint16 port = 0;                  // written once inside the blocking listen call
    quint64 connections = 0;           // server's thread only

    mutable QMutex mutex;              // guards the members below
    QHash<QByteArray, Route> routes;
    Handler fallback;
    QList<Request> log;
    QHash<QByteArray, std::pair<Fault, bool>> faults;   // by route key: the next request's fault
    bool idempotent = false;
    QHash<QByteArray, Reply> firstReplies;              // by route key and idempotency key
    QHash<QByteArray, int> made;                        // 2xx answers of a handler, by route key

    void record(const Request &request)
    {
        // Parts cut from a connection's read buffer may share it whole: the log keeps copies of
        // their own size, so that a long run's log does not hold every buffer it read.
        const auto own = [](const QByteArray &bytes) { return QByteArray(bytes.constData(), bytes.size()); };
        Request kept = request;
        kept.method = own(request.method);
        kept.rawTarget = own(request.rawTarget);
        kept.body = own(request.body);
        for (auto &[name, value] : kept.headers) {
            name = own(name);
            value = own(value);
        }
        // Taken after the copying, so the other threads wait for the append alone.
        QMutexLocker lock(&mutex);
        log.append(std::move(kept));
    }

    // Builds what the client gets in place of a proper reply. `stored` is the handler's reply if
    // the handler has run, and only Cut makes use of it.
    static Reply faulty(Fault fault, const std::optional<Reply> &stored)
    {
        switch (fault) {
        case Fault::Hang:
            return Reply::hang();
        case Fault::Cut:
            // send() writes size / 2 bytes of a cut body, so a body of 0 or 1 bytes would be cut
            // to nothing. A small JSON object takes its place, which leaves the client a real
            // fragment.
            return (stored && stored->body.size() >= 2 ? *stored
                                                       : Reply::json(J(J::Object{{QStringLiteral("id"), J("cut")}})))
                .cutShort();
        case Fault::NotJson:
            return Reply::raw("<html><body>Bad Gateway</body></html>", 200, "application/json");
        case Fault::Empty:
            return Reply::empty(204);
        // Shares the return after the switch, which also gives a value outside the enumerators a
        // reply.
        case Fault::Closed:
            break;
        }
        return Reply::closed();
    }

    // The order matters: a replayed idempotent reply comes first, so it neither uses up a waiting
    // fault nor runs the handler again, nor adds to `made`.
    Reply answer(const Request &request)
    {
        const QByteArray key = routeKey(request.method, request.path);
        const QByteArray idempotencyKey = request.header("Idempotency-Key");
        std::optional<std::pair<Fault, bool>> fault;
        {
            QMutexLocker lock(&mutex);
            if (idempotent && !idempotencyKey.isEmpty()) {
                // The route is part of the key, so one idempotency key used on two routes stands
                // for two separate requests.
                const auto seen = firstReplies.constFind(key + '\n' + idempotencyKey);
                if (seen != firstReplies.cend())
                    return *seen;
            }
            // take() removes the fault as it reads it, so it strikes one request and the retry
            // goes through.
            if (faults.contains(key))
                fault = faults.take(key);
        }
        // The flag is the `stored` argument of failNext(). When false, the request fails before
        // the handler runs and nothing is made; when true, the handler runs and is counted, and
        // just the reply is spoilt at the end.
        if (fault && !fault->second)
            return faulty(fault->first, std::nullopt);
        // The mutex must be free here: handle() locks it again, and a QMutex is not recursive by
        // default.
        Reply reply = handle(request);
        if (reply.status >= 200 && reply.status <= 299) {
            QMutexLocker lock(&mutex);
            ++made[key];
        }
        // Keeps the handler's reply as it was before any fault. After a cut reply to a stored
        // request, a retry with the same key thus gets the whole one. Answers outside 2xx are not
        // kept, so a retry of those runs the handler again.
        if (idempotent && !idempotencyKey.isEmpty() && reply.status >= 200 && reply.status <= 299
            && !reply.never && !reply.close && !reply.cut) {
            QMutexLocker lock(&mutex);
            firstReplies.insert(key + '\n' + idempotencyKey, reply);
        }
        return fault ? faulty(fault->first, reply) : reply;
    }

    Reply handle(const Request &request)
    {
        Handler handler;
        {
            QMutexLocker lock(&mutex);
            auto it = routes.find(routeKey(request.method, request.path));
            if (it != routes.end()) {
                if (it->handler) {
                    // Copied, because the handler runs after the lock is released and may by then
                    // have replaced its own route.
                    handler = it->handler;
                } else if (it->sequence.isEmpty()) {
                    // A route with neither handler nor replies still counts as a match, so the
                    // fallback is not asked.
                    return Reply::empty(404);
                } else {
                    // The last reply repeats once the list is used up: with 3 replies, successive
                    // requests get index 0, 1, 2, 2 and so on.
                    const Reply reply = it->sequence.at(qMin(it->next, it->sequence.size() - 1));
                    ++it->next;
                    return reply;
                }
            } else if (fallback) {
                handler = fallback;
            } else {
                return Reply::empty(404);
            }
        }
        // Outside the lock: a handler may read the log or add routes.
        try {
            return handler(request);
        } catch (...) {
            // An exception must not leave through Qt's event loop on the server's thread, so a
            // throwing handler turns into a 500.
            return Reply::empty(500);
        }
    }
};

namespace {

// One accepted TCP connection: reads requests one after the other (keep-alive, pipelining
// tolerated) and answers them in order. Lives on the server's thread.
class Connection : public QObject
{
public:
    // Runs on the server's thread. `home` is the parent, so a connection that is still open is
    // deleted when the server goes.
    Connection(FakeServer::Impl *server, QTcpSocket *socket, quint64 id)
        : QObject(server->home), server_(server), socket_(socket), id_(id)
    {
        // Takes the socket over from the listener, so that it lives exactly as long as this
        // object.
        socket_->setParent(this);
        QObject::connect(socket_, &QTcpSocket::readyRead, this, [this] {
            buffer_ += socket_->readAll();
            process();
        });
        QObject::connect(socket_, &QTcpSocket::disconnected, this, &QObject::deleteLater);
        // Bytes that came in before the connect above may not raise readyRead again until more
        // arrive, so a request already complete would wait for ever without this read.
        if (socket_->bytesAvailable() > 0) {
            buffer_ += socket_->readAll();
            process();
        }
    }

    // The gate holds a plain pointer to this object. Without forget(), opening the gate later
    // would post a call to a deleted connection.
    ~Connection() override
    {
        if (heldAt_)
            heldAt_->forget(this);
    }

private:
    // Incomplete means wait for more bytes and try again; Bad means the request is refused and the
    // connection closed.
    enum class Parse { Incomplete, Complete, Bad };

    // Handles as many requests as the buffer holds. While a reply is pending, busy_ stops the loop
    // so that a later answer cannot overtake it; new bytes just pile up in buffer_, and whoever
    // clears busy_ after a wait calls this again.
    void process()
    {
        while (!busy_) {
            if (!haveHead_) {
                const Parse head = parseHead();
                if (head == Parse::Incomplete)
                    return;
                if (head == Parse::Bad)
                    return refuse();
                haveHead_ = true;
                continueSent_ = false;
            }
            const Parse body = parseBody();
            if (body == Parse::Bad)
                return refuse();
            if (body == Parse::Incomplete) {
                // A client that sent Expect may hold its body back until it sees this line. It
                // goes out once per request, and not at all if the body came along with the head.
                if (expectsContinue_ && !continueSent_) {
                    socket_->write("HTTP/1.1 100 Continue\r\n\r\n");
                    continueSent_ = true;
                }
                return;
            }
            haveHead_ = false;
            Request request = std::move(current_);
            current_ = Request();
            dispatch(request);
        }
    }

    Parse parseHead()
    {
        // A client may send empty lines before a request line.
        while (buffer_.startsWith("\r\n"))
            buffer_.remove(0, 2);
        const qsizetype end = buffer_.indexOf("\r\n\r\n");
        if (end < 0)
            return buffer_.size() > MaxHead ? Parse::Bad : Parse::Incomplete;
        const QList<QByteArray> lines = splitLines(buffer_.left(end));
        // From here buffer_ starts at the body, which is where parseBody() begins counting.
        buffer_.remove(0, end + 4);

        // Exactly three parts are accepted, as in "GET /a HTTP/1.1". A target with an unescaped
        // space makes four and is refused.
        const QList<QByteArray> first = lines.first().split(' ');
        if (first.size() != 3 || first[0].isEmpty() || first[1].isEmpty()
            || !first[2].startsWith("HTTP/1."))
            return Parse::Bad;

        Request r;
        r.connection = id_;
        r.method = first[0];
        r.rawTarget = first[1];
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray &line = lines[i];
            // A continuation needs a header to continue. An indented line right after the request
            // line falls through to the name checks below and is refused.
            if ((line.startsWith(' ') || line.startsWith('\t')) && !r.headers.isEmpty()) {
                r.headers.last().second += ' ' + line.trimmed();   // obsolete line folding
                continue;
            }
            const qsizetype colon = line.indexOf(':');
            if (colon <= 0)
                return Parse::Bad;
            const QByteArray name = line.left(colon);
            if (name.contains(' ') || name.contains('\t'))
                return Parse::Bad;
            r.headers.append({name, line.mid(colon + 1).trimmed()});
        }

        QByteArray target = r.rawTarget;
        if (target.startsWith("http://") || target.startsWith("https://")) {
            const qsizetype slash = target.indexOf('/', target.indexOf("://") + 3);
            target = slash < 0 ? QByteArray("/") : target.mid(slash);
        }
        const qsizetype hash = target.indexOf('#');
        if (hash >= 0)
            target.truncate(hash);
        const qsizetype mark = target.indexOf('?');
        QByteArray path = mark < 0 ? target : target.left(mark);
        if (path.startsWith('/'))
            path.remove(0, 1);
        // Decoded only after the split, so that an escaped "%3F" stays in the path and does not
        // start a query.
        r.path = QUrl::fromPercentEncoding(path);
        if (mark >= 0)
            r.query = QUrlQuery(QString::fromUtf8(target.mid(mark + 1)));

        // Reset for each request, as the connection is reused. Transfer-Encoding takes precedence
        // over Content-Length, and with neither header the body is empty.
        chunked_ = false;
        length_ = 0;
        const QByteArray encoding = r.header("Transfer-Encoding").trimmed().toLower();
        if (r.hasHeader("Transfer-Encoding")) {
            if (!encoding.endsWith("chunked"))
                return Parse::Bad;
            chunked_ = true;
        } else if (r.hasHeader("Content-Length")) {
            bool ok = false;
            length_ = r.header("Content-Length").trimmed().toLongLong(&ok);
            if (!ok || length_ < 0)
                return Parse::Bad;
        }

        const QByteArray connection = r.header("Connection").toLower();
        // HTTP/1.1 stays open unless the client says "close"; HTTP/1.0 closes unless it says
        // "keep-alive".
        closeAfter_ = connection.contains("close")
            || (first[2] == "HTTP/1.0" && !connection.contains("keep-alive"));
        expectsContinue_ = sameName(r.header("Expect").trimmed(), "100-continue");
        current_ = std::move(r);
        return Parse::Complete;
    }

    // Incomplete leaves buffer_ and current_ untouched, so process() can simply call again when
    // more has arrived. Bytes after the body stay in the buffer for the next request.
    Parse parseBody()
    {
        if (!chunked_) {
            if (buffer_.size() < length_)
                return Parse::Incomplete;
            current_.body = buffer_.left(length_);
            buffer_.remove(0, length_);
            return Parse::Complete;
        }
        // Chunked: re-read from the start of the buffer until the last chunk and the trailers
        // have arrived; only then is anything taken out of the buffer.
        QByteArray body;
        qsizetype pos = 0;
        for (;;) {
            const qsizetype lineEnd = buffer_.indexOf("\r\n", pos);
            if (lineEnd < 0)
                return buffer_.size() - pos > MaxHead ? Parse::Bad : Parse::Incomplete;
            // The size is hexadecimal and may be followed by an extension. For
            // "5;x=1\r\nhello\r\n0\r\n\r\n" the text is cut to "5", the data starts at 7 and the
            // next size line at 14; the empty line at 17 ends the body and 19 bytes are removed.
            QByteArray sizeText = buffer_.mid(pos, lineEnd - pos);
            const qsizetype ext = sizeText.indexOf(';');
            if (ext >= 0)
                sizeText.truncate(ext);
            bool ok = false;
            const qint64 size = sizeText.trimmed().toLongLong(&ok, 16);
            if (!ok || size < 0)
                return Parse::Bad;
            pos = lineEnd + 2;
            if (size == 0) {
                for (;;) {   // trailers, up to an empty line
                    const qsizetype end = buffer_.indexOf("\r\n", pos);
                    if (end < 0)
                        return Parse::Incomplete;
                    if (end == pos) {
                        current_.body = body;
                        buffer_.remove(0, end + 2);
                        return Parse::Complete;
                    }
                    pos = end + 2;
                }
            }
            // The 2 extra bytes are the CRLF that closes a chunk's data.
            if (buffer_.size() < pos + size + 2)
                return Parse::Incomplete;
            body += buffer_.mid(pos, size);
            if (buffer_.mid(pos + size, 2) != "\r\n")
                return Parse::Bad;
            pos += size + 2;
        }
    }

    // Logs before answering, so a handler that reads the log finds its own request there. Of the
    // reply's settings, `never` wins over `close`, and both win over gate and delay.
    void dispatch(const Request &request)
    {
        server_->record(request);
        const Reply reply = server_->answer(request);
        const bool head = request.method == "HEAD";
        if (reply.never) {
            busy_ = true;   // hold the connection until the client or the server ends it
            return;
        }
        if (reply.close) {
            // The socket may take a while to close; busy_ keeps requests already in the buffer
            // from being answered meanwhile.
            busy_ = true;
            socket_->disconnectFromHost();
            return;
        }
        if (reply.gate) {
            busy_ = true;
            Reply rest = reply;
            rest.gate.reset();   // the gate holds the call: no cycle through it
            const bool held = reply.gate->hold(this, [this, rest, head] {
                heldAt_.reset();
                busy_ = false;
                dispatchAfterGate(rest, head);
                process();
            });
            if (held) {
                // Set after hold() without a race: the gate queues its call to this thread, so it
                // cannot run until control is back in the event loop, even if the gate opens at
                // once.
                heldAt_ = reply.gate;
                return;
            }
            // The gate was already open and has kept nothing, so the reply goes on directly.
            busy_ = false;
        }
        dispatchAfterGate(reply, head);
    }

    // A delay is counted from here, so for a held reply it starts when the gate opens.
    void dispatchAfterGate(const Reply &reply, bool head)
    {
        if (reply.delayMs > 0) {
            busy_ = true;
            // With `this` as the timer's context, the call is dropped if the connection is deleted
            // first.
            QTimer::singleShot(reply.delayMs, this, [this, reply, head] {
                busy_ = false;
                send(reply, head);
                process();
            });
            return;
        }
        send(reply, head);
    }

    void send(const Reply &reply, bool head)
    {
        const int status = reply.status;
        QByteArray out = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonPhrase(status) + "\r\n";
        // A reply that names its own framing (a Content-Length or Transfer-Encoding) is sent
        // with its body as given: one that lies about its length, or streams without one.
        bool framed = false;
        for (const auto &[name, value] : reply.headers) {
            // closeAfter_ alone decides about this header, so a handler's own is left out.
            if (sameName(name, "Connection"))
                continue;
            if (sameName(name, "Content-Length") || sameName(name, "Transfer-Encoding"))
                framed = true;
            out += name + ": " + value + "\r\n";
        }
        // A 1xx, 204 or 304 reply never has a body, and may not carry a Content-Length.
        const bool bodyless = (status >= 100 && status < 200) || status == 204 || status == 304;
        // Gives the full size even when the body is cut or left out for HEAD. A cut body of 10
        // bytes is announced as 10, then 5 are sent and the connection closes, which is how the
        // client notices.
        if (!bodyless && !framed)
            out += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
        if (closeAfter_)
            out += "Connection: close\r\n";
        out += "\r\n";
        if (!bodyless && !head)
            out += reply.cut ? reply.body.left(reply.body.size() / 2) : reply.body;
        socket_->write(out);
        if (closeAfter_ || reply.cut) {
            busy_ = true;
            // Qt writes out what is still pending before it closes the socket, so the reply above
            // is not lost.
            socket_->disconnectFromHost();
        }
    }

    // A request that cannot be read: answer 400 and close, since the framing is lost.
    void refuse()
    {
        // Makes send() announce the close and hang up, whatever the unreadable head asked for.
        closeAfter_ = true;
        send(Reply::empty(400), false);
    }

    // Not owned. ~FakeServer deletes the connections before Impl goes.
    FakeServer::Impl *server_;
    QTcpSocket *socket_;
    quint64 id_;
    QByteArray buffer_;

    bool haveHead_ = false;            // current_ holds a parsed head; its body is being read
    Request current_;
    bool chunked_ = false;
    qint64 length_ = 0;
    bool expectsContinue_ = false;
    bool continueSent_ = false;
    bool closeAfter_ = false;
    bool busy_ = false;                // a reply is pending (delayed or held back for good)
    std::shared_ptr<Gate> heldAt_;     // the gate a reply waits at
};

} // namespace

// --- Request -------------------------------------------------------------------------------

QByteArray Request::header(const QByteArray &name) const
{
    for (const auto &[n, v] : headers) {
        if (sameName(n, name))
            return v;
    }
    return {};
}

// Tells a missing header from an empty one, since header() returns an empty array for both.
bool Request::hasHeader(const QByteArray &name) const
{
    for (const auto &h : headers) {
        if (sameName(h.first, name))
            return true;
    }
    return false;
}

// A body that does not parse gives a default J, not an error.
J Request::json() const
{
    return J::parse(body).value_or(J());
}

// --- Reply ---------------------------------------------------------------------------------

Reply Reply::json(const J &value, int status)
{
    Reply r;
    r.status = status;
    r.headers.emplaceBack("Content-Type", "application/json");
    r.body = value.toJson();
    return r;
}

// An empty `contentType` leaves the header out altogether.
Reply Reply::raw(QByteArray body, int status, QByteArray contentType)
{
    Reply r;
    r.status = status;
    if (!contentType.isEmpty())
        r.headers.emplaceBack("Content-Type", std::move(contentType));
    r.body = std::move(body);
    return r;
}

Reply Reply::empty(int status)
{
    Reply r;
    r.status = status;
    return r;
}

Reply Reply::hang()
{
    Reply r;
    r.never = true;
    return r;
}

Reply Reply::closed()
{
    Reply r;
    r.close = true;
    return r;
}

// Like the other modifiers, it returns a changed copy, so they can be chained and one reply can
// serve as the base for several.
Reply Reply::cutShort() const
{
    Reply r = *this;
    r.cut = true;
    return r;
}

// Compresses the body as it is now, so it must come after the body is final. Called twice, it
// compresses twice and adds the header twice.
Reply Reply::gzipped() const
{
    Reply r = *this;
    r.body = gzip(body);
    r.headers.emplaceBack("Content-Encoding", "gzip");
    return r;
}

QByteArray Reply::gzip(const QByteArray &data)
{
    z_stream z{};
    // 15 window bits, plus 16: a gzip header and trailer rather than zlib's.
    if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    // deflateBound() is an upper limit for the compressed size, so the single deflate() call below
    // has room to finish; the array is then shrunk to what was written.
    QByteArray out(qsizetype(deflateBound(&z, uLong(data.size()))), Qt::Uninitialized);
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    z.avail_in = uInt(data.size());
    z.next_out = reinterpret_cast<Bytef *>(out.data());
    z.avail_out = uInt(out.size());
    const int done = deflate(&z, Z_FINISH);
    out.resize(qsizetype(z.total_out));
    deflateEnd(&z);
    return done == Z_STREAM_END ? out : QByteArray();
}

Reply Reply::delayed(int ms) const
{
    Reply r = *this;
    r.delayMs = ms;
    return r;
}

Reply Reply::heldBy(std::shared_ptr<Gate> gate) const
{
    Reply r = *this;
    r.gate = std::move(gate);
    return r;
}

// --- Gate ----------------------------------------------------------------------------------

void Gate::open()
{
    QMutexLocker lock(&mutex_);
    // Stays set, so later replies are not held and pass straight through.
    open_ = true;
    // Posted under the lock: a connection that goes meanwhile waits in forget() until its call
    // is queued, and the call dies with it.
    for (auto &[on, send] : waiting_)
        QMetaObject::invokeMethod(on, std::move(send), Qt::QueuedConnection);
    // The calls have been moved from; emptying the list keeps a second open() from posting them
    // again.
    waiting_.clear();
}

bool Gate::isOpen() const
{
    QMutexLocker lock(&mutex_);
    return open_;
}

int Gate::held() const
{
    QMutexLocker lock(&mutex_);
    return int(waiting_.size());
}

// Testing and appending under one lock means a reply cannot join the list just after open() has
// emptied it and be stuck there. On false, the caller has to send the reply itself.
bool Gate::hold(QObject *on, std::function<void()> send)
{
    QMutexLocker lock(&mutex_);
    if (open_)
        return false;
    waiting_.append({on, std::move(send)});
    return true;
}

void Gate::forget(QObject *on)
{
    QMutexLocker lock(&mutex_);
    waiting_.removeIf([on](const auto &w) { return w.first == on; });
}

// --- FakeServer ----------------------------------------------------------------------------

FakeServer::FakeServer() : d(std::make_unique<Impl>())
{
    d->thread.setObjectName(QStringLiteral("FakeServer"));
}

// Must not run on the server's thread, where the blocking call would wait for itself.
FakeServer::~FakeServer()
{
    if (d->thread.isRunning()) {
        Impl *impl = d.get();
        // Close the listener and every connection on their own thread, held ones included;
        // pending delays die with their connection.
        QMetaObject::invokeMethod(d->home, [impl] {
            // A copy of the list, because each deleted child removes itself from its parent's own.
            const QObjectList children = impl->home->children();
            qDeleteAll(children);
            impl->listener = nullptr;
        }, Qt::BlockingQueuedConnection);
        d->thread.quit();
        // Impl holds the QThread by value, and a QThread must not be destroyed while it runs.
        d->thread.wait();
    }
    // The thread has ended, so deleting from here is allowed. It is null if listen() was never
    // called.
    delete d->home;
}

// Sets up `home` and the thread on the first call and keeps them if listening fails, so another
// port can be tried. Once it has succeeded, a further call returns false and the listener stays as
// it was. Calling it from a handler would deadlock.
bool FakeServer::listen(quint16 port)
{
    if (!d->home) {
        d->home = new QObject;
        d->home->moveToThread(&d->thread);
        d->thread.start();
    }
    bool ok = false;
    Impl *impl = d.get();
    QMetaObject::invokeMethod(d->home, [impl, port, &ok] {
        if (impl->listener)
            return;
        auto *listener = new QTcpServer(impl->home);
        if (!listener->listen(QHostAddress::LocalHost, port)) {
            delete listener;
            return;
        }
        impl->listener = listener;
        // Asked of the listener, because with port 0 the system picks the number.
        impl->port = listener->serverPort();
        QObject::connect(listener, &QTcpServer::newConnection, impl->home, [impl, listener] {
            // One signal may stand for several waiting connections, so the queue is drained. Their
            // ids start at 1.
            while (QTcpSocket *socket = listener->nextPendingConnection())
                new Connection(impl, socket, ++impl->connections);
        });
        ok = true;
    }, Qt::BlockingQueuedConnection);
    return ok;
}

quint16 FakeServer::port() const
{
    return d->port;
}

// Ends in a slash, so a route's path can be appended as it is.
QString FakeServer::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1/").arg(d->port);
}

// Replaces an earlier route for the same method and path, along with its place in its sequence.
void FakeServer::on(const QByteArray &method, const QString &path, Handler handler)
{
    QMutexLocker lock(&d->mutex);
    d->routes.insert(routeKey(method, path), Route{std::move(handler), {}, 0});
}

// A sequence of one, whose last reply repeats: each request to the route gets it.
void FakeServer::on(const QByteArray &method, const QString &path, Reply reply)
{
    on(method, path, QList<Reply>{std::move(reply)});
}

void FakeServer::on(const QByteArray &method, const QString &path, QList<Reply> sequence)
{
    QMutexLocker lock(&d->mutex);
    d->routes.insert(routeKey(method, path), Route{{}, std::move(sequence), 0});
}

void FakeServer::fallback(Handler handler)
{
    QMutexLocker lock(&d->mutex);
    d->fallback = std::move(handler);
}

// Holds one fault per route: a second call before the request arrives replaces the first.
void FakeServer::failNext(const QByteArray &method, const QString &path, Fault fault, bool stored)
{
    QMutexLocker lock(&d->mutex);
    d->faults.insert(routeKey(method, path), {fault, stored});
}

// Switching it off does not discard the stored replies; they are replayed if it is switched on
// again.
void FakeServer::honourIdempotencyKeys(bool on)
{
    QMutexLocker lock(&d->mutex);
    d->idempotent = on;
}

QList<Request> FakeServer::log() const
{
    QMutexLocker lock(&d->mutex);
    return d->log;
}

QList<Request> FakeServer::requests(const QByteArray &method, const QString &path) const
{
    QMutexLocker lock(&d->mutex);
    QList<Request> found;
    for (const Request &r : std::as_const(d->log)) {
        if (r.method == method && r.path == path)
            found.append(r);
    }
    return found;
}

// Counts what was received, including requests that met a fault or got a replayed reply. made()
// counts just the 2xx answers produced anew.
int FakeServer::count(const QByteArray &method, const QString &path) const
{
    return int(requests(method, path).size());
}

int FakeServer::made(const QByteArray &method, const QString &path) const
{
    QMutexLocker lock(&d->mutex);
    return d->made.value(routeKey(method, path));
}

// Empties the log alone: made(), stored replies and sequence positions carry on.
void FakeServer::clearLog()
{
    QMutexLocker lock(&d->mutex);
    d->log.clear();
}

// `n` is the total in the log since the last clearLog(), not the number of requests arriving
// during the call.
bool FakeServer::waitForRequests(int n, int timeoutMs) const
{
    const auto reached = [this, n] {
        QMutexLocker lock(&d->mutex);
        return d->log.size() >= n;
    };
    if (reached())
        return true;
    // Lengthened like every wait of the tests (Patience.h), by TERAVO_TEST_PATIENCE.
    const int patience = std::max(1, qEnvironmentVariableIntValue("TERAVO_TEST_PATIENCE"));
    // An unset variable reads as 0 and is raised to 1. With a value of 3, a limit of 5000 ms
    // becomes 15000.
    const QDeadlineTimer deadline(qint64(timeoutMs) * patience);
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(2);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (reached() || deadline.hasExpired())
            loop.quit();
    });
    poll.start();
    // Spinning a loop instead of blocking lets client code on the calling thread go on and send
    // the awaited requests.
    loop.exec();
    // Checked afresh, so a request that arrives right at the deadline still counts.
    return reached();
}

} // namespace fake
