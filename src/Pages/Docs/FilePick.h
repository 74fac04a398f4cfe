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

// The one way a model asks for files. A screen's picker (a FilePicker of the kit placed in its
// FileChooser) installs `pickFiles`; tests replace it. Without one, no file is ever chosen.
namespace FilePicks {

inline std::function<QCoro::Task<QList<QUrl>>(FilePick)> pickFiles;

// A request for customer paperwork: JPEG, PNG, PDF, WebP and HEIC files, upper case too, several
// at once, under `message`.
FilePick documents(const QString &message);

} // namespace FilePicks
