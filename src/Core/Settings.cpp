#include "Settings.h"

#include "JSON.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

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
    QFile f(path);
    if (f.open(QIODevice::ReadOnly)) {
        if (auto s = decode(f.readAll()))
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
