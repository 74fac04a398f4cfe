#pragma once

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

class API;

// Files the server hands out as raw bytes (a request's attachment, the photo of a barcode a
// phone did not recognise), opened in the computer's default application through the private
// folder. Main thread only.
namespace Attachment {

// The extension the first bytes show: "pdf", "jpg", "png", "webp", "heic", else "bin".
QString ext(const QByteArray &data);

// Downloads the bytes of `path` and opens them as `name` plus the extension they show. Throws
// the download's error, or the writing's, to the caller.
QCoro::Task<> open(std::shared_ptr<API> api, QString path, QString name);

// Writes the bytes to the private folder under a fresh name and opens that file. Only the
// extension of `name` reaches the disk, and only one of the allowed kinds; a server-given
// name never becomes a path. Throws an APIError with `openFailedText()` when no program on
// this computer took the file, so that the page says so as printing does.
void openTemp(const QByteArray &data, const QString &name);
// What the page shows when the file came but nothing could show it.
QString openFailedText();
// Where openTemp writes: the private folder of PrivateFiles, emptied when the program quits.
QString tempFolder();

// Opens a written file in its default application, false when nothing could; tests replace it.
inline std::function<bool(const QString &path)> openFile;

} // namespace Attachment
