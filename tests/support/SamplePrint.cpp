// Sample area: the print link, which points back at this server.
#include "SampleServer.h"

namespace {

void install(SampleServer &s)
{
    // The handler runs after install has returned, so it holds the server by reference and needs
    // it to outlive the route.
    s.route("POST", QStringLiteral("api/print/link"), [&s](const fake::Request &r, const SampleServer::Params &) {
        const auto caller = s.requireUser(r);
        if (!caller.ok())
            return *caller.refusal;
        const J body = r.json();
        const QString kind = body["kind"].str();
        const QString id = body["id"].str();
        if (kind.isEmpty() || id.isEmpty())
            return SampleServer::error(400, QStringLiteral("طلب غير صالح."), QStringLiteral("bad_request"));
        const QString url = QStringLiteral("http://") + QString::fromLatin1(r.header("Host")) + QStringLiteral("/print/")
                          + kind + QLatin1Char('/') + id;
        return fake::Reply::json(J(J::Object{{QStringLiteral("url"), J(url)}}));
    });
}

} // namespace

TERAVO_SAMPLE_AREA(print, install);
