#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <functional>

// A model's request for files from the user: the open panel's message, its name filters and
// whether several files may be chosen.
struct FilePick
{
    QString message;
    QStringList nameFilters;   // lower- and upper-case patterns
    bool multiple = true;
};

// A model's request for a place to save a file: the save panel's title, the proposed file name
// and the name filters.
struct FileSave
{
    QString title;
    QString proposedName;
    QStringList nameFilters;
};

// The one way a model asks for files. A screen's picker (a FilePicker of the kit placed in its
// FileChooser) installs `pickFiles`; tests replace it. Without one, no file is ever chosen.
namespace FilePicks {

inline std::function<QCoro::Task<QList<QUrl>>(FilePick)> pickFiles;
// The save panel the same way: answers the chosen address, empty when cancelled. Without a
// picker that installs it, nothing is ever saved.
inline std::function<QCoro::Task<QUrl>(FileSave)> saveFile;

// A request for customer paperwork: JPEG, PNG, PDF, WebP and HEIC files, upper case too, several
// at once, under `message`.
FilePick documents(const QString &message);

} // namespace FilePicks
