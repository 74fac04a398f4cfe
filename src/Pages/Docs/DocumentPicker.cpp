/*
 * Constructing a picker points the shared file-request hook at the kit's pick call, replacing any
 * earlier hook.
 */
#include "DocumentPicker.h"

#include "FilePick.h"

namespace {

QCoro::Task<QList<QUrl>> chosenFiles(FilePick request)
{
    return FilePicker::pick(request.message, request.nameFilters, request.multiple);
}

} // namespace

DocumentPicker::DocumentPicker(QObject *parent) : FilePicker(parent)
{
    FilePicks::pickFiles = &chosenFiles;
}
