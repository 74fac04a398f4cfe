#pragma once

// What the update tests share: a key pair of their own, signatures, a private cache folder for
// the update folder, and a manifest for an archive.
#include "Updater.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sodium.h>

namespace fake {

struct KeyPair
{
    QByteArray publicKey;
    QByteArray secretKey;

    static KeyPair make()
    {
        if (sodium_init() < 0)
            return {};
        KeyPair k;
        k.publicKey.resize(crypto_sign_PUBLICKEYBYTES);
        k.secretKey.resize(crypto_sign_SECRETKEYBYTES);
        crypto_sign_keypair(reinterpret_cast<unsigned char *>(k.publicKey.data()),
                            reinterpret_cast<unsigned char *>(k.secretKey.data()));
        return k;
    }

    // The detached signature of `data`, streamed as the publisher's tool makes it.
    QByteArray sign(const QByteArray &data) const
    {
        crypto_sign_state state;
        crypto_sign_init(&state);
        crypto_sign_update(&state, reinterpret_cast<const unsigned char *>(data.constData()), quint64(data.size()));
        QByteArray sig(crypto_sign_BYTES, '\0');
        crypto_sign_final_create(&state, reinterpret_cast<unsigned char *>(sig.data()), nullptr,
                                 reinterpret_cast<const unsigned char *>(secretKey.constData()));
        return sig;
    }
};

inline QString sha256(const QByteArray &data)
{
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex());
}

inline UpdateManifest manifestFor(const QString &file, const QByteArray &archive, const QString &version = QStringLiteral("9.0.0"))
{
    UpdateManifest m;
    m.version = version;
    m.date = QStringLiteral("2026-12-01");
    m.file = file;
    m.size = archive.size();
    m.sha256 = sha256(archive);
    m.releases = {ReleaseNote{version, QStringLiteral("2026-12-01"), {QStringLiteral("جديد")}}};
    return m;
}

// Points the cache location (and so the update folder) at a folder of the test's own.
class CacheHome
{
public:
    CacheHome() { qputenv("XDG_CACHE_HOME", dir.path().toUtf8()); }
    QString updateFolder() const { return Updater::folder(); }
    // Empties the update folder between cases.
    void clear() const { QDir(Updater::folder()).removeRecursively(); }
    QTemporaryDir dir;
};

inline QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline bool writeAll(const QString &path, const QByteArray &data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size();
}

} // namespace fake
