#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Files that the program hands to another program to show (a statement fetched from the server,
// say) are written to a folder of this user's own (mode 0700), under fresh names; a name from
// elsewhere never becomes a path. The folder is "Teravo-Docs" in the user's runtime folder
// (XDG_RUNTIME_DIR, when it is a private folder of this user's), else "Teravo-Docs-<uid>" under
// the temporary directory; when another account holds that name first (or it is a link), the run
// uses a fresh private folder beside it instead. The program removes what it wrote there when it
// quits. Main thread only.
namespace PrivateFiles {

// The folder this run uses (see above); "<root>/Teravo-Docs-<uid>" or its stand-in when pinned.
QString folder();

// Writes the bytes to a new file named by a fresh UUID with the extension (none when empty)
// and returns its path. Throws std::runtime_error when the folder is not this user's own, cannot
// be made private, or the file cannot be written.
QString write(const QByteArray &data, const QString &extension);

// The path of `fileName` in the folder, made this user's own and private first, for a file that
// another program (ffmpeg) writes and the caller removes. Throws as write() does.
QString place(const QString &fileName);

// Makes `dir` (with its parents) if need be and checks that it is no link, belongs to this user
// and is closed to everyone else (mode 0700). Throws std::runtime_error otherwise. For other
// private folders of the program (the update folder) that are not emptied at quit.
void makePrivate(const QString &dir);

// The files written and not yet removed.
QStringList written();

// Removes the files written, then the folders this run made when nothing else is left in them;
// anything else in a folder stays.
void removeWritten();

// A file of the folder that holds a secret (a recorder's address with its login, handed to
// ffmpeg): written new and readable by this user alone, and removed when its holder goes or
// calls remove(), or at the latest when the program ends, however its holder fares: when it
// quits, when it exits, and when a signal ends it (Ending: any signal whose default ends the
// process, watched from the first secret on; a signal the program ignores stays ignored). At most
// `most` are held at once. Main thread only.
class Secret
{
public:
    static constexpr int most = 16;

    // Writes `data` to `fileName` in the folder. Throws std::runtime_error as write() does, or
    // when `most` secrets are held.
    Secret(const QString &fileName, const QByteArray &data);
    // Holds `fileName` in the folder for a file another program writes there (ffmpeg's clip):
    // nothing is written now, and whatever stands at the name is removed as above.
    explicit Secret(const QString &fileName);
    ~Secret();
    Secret(const Secret &) = delete;
    Secret &operator=(const Secret &) = delete;

    QString path() const { return path_; }
    void remove();

private:
    QString path_;
    int slot_ = -1;
};

// Removes every secret still held (the program's end does this by itself).
void removeSecrets();

// Puts the folder under another root until the guard goes: tests keep to their own folder.
class Pin
{
public:
    explicit Pin(const QString &root);
    ~Pin();
    Pin(const Pin &) = delete;
    Pin &operator=(const Pin &) = delete;

private:
    QString before_;
};

} // namespace PrivateFiles
