#include "PagePicker.h"

#include "FilePick.h"

namespace {

QCoro::Task<QList<QUrl>> chosenFiles(FilePick request)
{
    return FilePicker::pick(request.message, request.nameFilters, request.multiple);
}

QCoro::Task<QUrl> savePlace(FileSave request)
{
    return FilePicker::save(request.title, request.proposedName, request.nameFilters);
}

} // namespace

PagePicker::PagePicker(QObject *parent) : FilePicker(parent)
{
    FilePicks::pickFiles = &chosenFiles;
    FilePicks::saveFile = &savePlace;
}
