#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// What the program keeps between runs: the server address, the last user name and company.
struct AppSettings
{
    // The file holds an address and two names: anything larger, or anything but a regular
    // file, is not read (the defaults apply).
    static constexpr qsizetype maxFileBytes = 8'192;

    QString serverUrl;
    std::optional<QString> lastUsername;
    std::optional<QString> lastCompanyId;

    static QString defaultServer();
    // "<application data folder>/com.teravo.desktop/settings.json".
    static QString filePath();
    // The screenshot mode reads no file and writes none.
    static bool snapshotMode(const QStringList &arguments);

    // Never fails: anything unusable gives the defaults, also a file past `maxFileBytes` or one
    // that is no regular file (a link is followed to what it names). Uses the process's arguments.
    static AppSettings load();
    static AppSettings load(const QStringList &arguments, const QString &path);
    // Atomic; failures are silent and leave the previous file in place.
    void save() const;
    void save(const QStringList &arguments, const QString &path) const;

    QByteArray encode() const;
    static std::optional<AppSettings> decode(const QByteArray &bytes);

    friend bool operator==(const AppSettings &, const AppSettings &) = default;
};
