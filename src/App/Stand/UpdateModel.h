#pragma once

// Stand-in until the update dialog is built: the state the root state opens, as far as it is
// fixed at creation.

#include "Fmt.h"
#include "Updater.h"

#include <QObject>
#include <QUuid>
#include <QVariantList>

class UpdateModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString id READ idText CONSTANT)
    Q_PROPERTY(QString stage READ stage CONSTANT)
    Q_PROPERTY(QVariantList notes READ noteList CONSTANT)
    Q_PROPERTY(QString version READ version CONSTANT)
    Q_PROPERTY(QString date READ date CONSTANT)

public:
    UpdateModel(QString server, UpdateManifest manifest, bool justUpdated);

    const QUuid id = QUuid::createUuid();
    const QString server;
    const UpdateManifest manifest;
    const bool justUpdated;
    QList<ReleaseNote> notes;
    double progress = 0;
    QString progressText;
    std::optional<QString> error;
    bool installing = false;

    QString idText() const { return id.toString(QUuid::WithoutBraces); }
    // "ready" (offering the download) or "done" (after an update).
    QString stage() const;
    QVariantList noteList() const;
    QString version() const { return manifest.version; }
    // dd/MM/yyyy, "—" when the manifest's date cannot be read.
    QString date() const { return Fmt::date(manifest.date); }
};
