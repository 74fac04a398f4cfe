// Sample area: the update manifest, served without sign-in like the real one.
#include "SampleServer.h"

namespace {

void install(SampleServer &s)
{
    const J manifest = s.data(QStringLiteral("updates"));
    s.route("GET", QStringLiteral(TERAVO_UPDATE_MANIFEST), [manifest](const fake::Request &, const SampleServer::Params &) {
        return fake::Reply::json(manifest);
    });
}

} // namespace

TERAVO_SAMPLE_AREA(updates, install);
