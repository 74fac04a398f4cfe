// Sample area: the update manifest, served without sign-in like the real one, and the archive it
// names: a small program folder (bin/teravo) made here, whose size and digest the manifest
// carries. There is no signature beside it: no secret key belongs in the sample data, and a
// program built with a key refuses the sample archive with its signature message.
#include "SampleServer.h"
#include "TarGz.h"

#include <QCryptographicHash>

namespace {

void install(SampleServer &s)
{
    const QByteArray archive = fake::tarGz({
        fake::TarEntry::folder(QStringLiteral("bin")),
        fake::TarEntry::file(QStringLiteral("bin/teravo"), "#!/bin/sh\necho \"teravo sample update $*\"\n", 0755),
        fake::releaseMark(),
    });
    J manifest = s.data(QStringLiteral("updates"));
    if (manifest.kind() == J::Kind::Obj) {
        JObject fields = manifest.rawObj();
        fields.insert(QStringLiteral("size"), J(qint64(archive.size())));
        fields.insert(QStringLiteral("sha256"),
                      J(QString::fromLatin1(QCryptographicHash::hash(archive, QCryptographicHash::Sha256).toHex())));
        manifest = J(fields);
    }
    const QString file = manifest["file"].rawStr();
    s.route("GET", QStringLiteral(TERAVO_UPDATE_MANIFEST), [manifest](const fake::Request &, const SampleServer::Params &) {
        return fake::Reply::json(manifest);
    });
    if (!file.isEmpty()) {
        s.route("GET", file, [archive](const fake::Request &, const SampleServer::Params &) {
            return fake::Reply::raw(archive, 200, "application/gzip");
        });
    }
}

} // namespace

TERAVO_SAMPLE_AREA(updates, install);
