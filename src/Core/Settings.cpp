#include "Settings.h"

#include "JSON.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The file's bytes when it is a regular file of at most `maxFileBytes`; nothing otherwise. The
// check is made on the opened descriptor, so a link to a device or a pipe is refused as such,
// and O_NONBLOCK keeps the open itself from waiting on a pipe.
std::optional<QByteArray> readBounded(const QString &path)
{
    if (path.isEmpty())
        return std::nullopt;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::optional<QByteArray> out;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= AppSettings::maxFileBytes) {
        // One byte more than allowed tells a file that grew since the check.
        QByteArray bytes(AppSettings::maxFileBytes + 1, Qt::Uninitialized);
        qsizetype got = 0;
        for (;;) {
            const ssize_t n = ::read(fd, bytes.data() + got, size_t(bytes.size() - got));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0 || (got += n) == bytes.size())
                break;
        }
        if (got <= AppSettings::maxFileBytes) {
            bytes.truncate(got);
            out = std::move(bytes);
        }
    }
    ::close(fd);
    return out;
}

} // namespace

QString AppSettings::defaultServer()
{
    return QStringLiteral(TERAVO_DEFAULT_SERVER);
}

QString AppSettings::filePath()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty())
        return {}; // no data folder: read the defaults, write nothing
    return base + QStringLiteral("/" TERAVO_APP_ID "/settings.json");
}

bool AppSettings::snapshotMode(const QStringList &arguments)
{
    return arguments.contains(QStringLiteral("--snapshots"));
}

AppSettings AppSettings::load()
{
    return load(QCoreApplication::arguments(), filePath());
}

AppSettings AppSettings::load(const QStringList &arguments, const QString &path)
{
    if (snapshotMode(arguments)) {
        const QByteArray server = qgetenv("TERAVO_SERVER");
        return {qEnvironmentVariableIsSet("TERAVO_SERVER") ? QString::fromUtf8(server) : defaultServer(), {}, {}};
    }
    if (const auto bytes = readBounded(path)) {
        if (auto s = decode(*bytes))
            return *s;
    }
    return {defaultServer(), {}, {}};
}

std::optional<AppSettings> AppSettings::decode(const QByteArray &bytes)
{
    const auto v = J::parse(bytes);
    if (!v || v->kind() != J::Kind::Obj)
        return std::nullopt;
    const J server = (*v)["serverUrl"];
    if (server.kind() != J::Kind::Str)
        return std::nullopt;
    AppSettings s{server.rawStr(), {}, {}};
    for (auto [key, field] : {std::pair{"lastUsername", &s.lastUsername}, std::pair{"lastCompanyId", &s.lastCompanyId}}) {
        const J m = (*v)[key];
        if (m.kind() == J::Kind::Str)
            *field = m.rawStr();
        else if (m.kind() != J::Kind::Null)
            return std::nullopt;
    }
    return s;
}

QByteArray AppSettings::encode() const
{
    J::Object o;
    o.insert(QStringLiteral("serverUrl"), J(serverUrl));
    if (lastUsername)
        o.insert(QStringLiteral("lastUsername"), J(*lastUsername));
    if (lastCompanyId)
        o.insert(QStringLiteral("lastCompanyId"), J(*lastCompanyId));
    return J(std::move(o)).toJson();
}

void AppSettings::save() const
{
    save(QCoreApplication::arguments(), filePath());
}

void AppSettings::save(const QStringList &arguments, const QString &path) const
{
    // A screenshot run must leave the user's own settings alone.
    if (snapshotMode(arguments) || path.isEmpty())
        return;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QByteArray bytes;
    try {
        bytes = encode();
    } catch (const std::exception &) {
        return;
    }
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return;
    f.write(bytes);
    f.commit();
}
