/*
 * Picks the release notes the update dialog lists, once at construction, and turns them into the
 * maps its views read.
 */
#include "UpdateModel.h"

#include <QVariantMap>

UpdateModel::UpdateModel(QString server, UpdateManifest manifest, bool justUpdated)
    : server(std::move(server)), manifest(std::move(manifest)), justUpdated(justUpdated)
{
    if (justUpdated) {
        const QString installed = Updater::currentText();
        // Read through this->, because the parameter of the same name has been moved from.
        for (const ReleaseNote &note : this->manifest.releases) {
            if (note.version == installed)
                notes.append(note);
        }
    } else {
        notes = Updater::newReleases(this->manifest);
        // With no newer release the first listed one is shown, so the list stays empty only when
        // the manifest has no releases.
        if (notes.isEmpty() && !this->manifest.releases.isEmpty())
            notes.append(this->manifest.releases.first());
    }
}

QString UpdateModel::stage() const
{
    return justUpdated ? QStringLiteral("done") : QStringLiteral("ready");
}

QVariantList UpdateModel::noteList() const
{
    QVariantList out;
    for (const ReleaseNote &n : notes)
        out.append(QVariantMap{{QStringLiteral("version"), n.version},
                               {QStringLiteral("date"), n.date},
                               {QStringLiteral("notes"), n.notes}});
    return out;
}
