/*
 * Constructing the picker points both ReconcileFiles hooks at FilePicker's static functions; the
 * lambdas capture nothing, so the hooks hold no pointer to this object.
 */
#include "ReconcilePicker.h"

#include "ReconcileFiles.h"

ReconcilePicker::ReconcilePicker(QObject *parent) : FilePicker(parent)
{
    ReconcileFiles::pick = [](QString title, QStringList nameFilters, bool multiple) {
        return FilePicker::pick(std::move(title), std::move(nameFilters), multiple);
    };
    ReconcileFiles::save = [](QString title, QString proposedName, QStringList nameFilters) {
        return FilePicker::save(std::move(title), std::move(proposedName), std::move(nameFilters));
    };
}
