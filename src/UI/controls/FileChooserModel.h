#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QRegularExpression>
#include <QStringList>
#include <QUrl>
#include <QVector>
#include <QtQml/qqmlregistration.h>

#include <functional>

// The folder listing of the kit's file chooser and its selection: the folders of `folder`,
// then its files that match the name filters (letter case ignored), each group in name order,
// hidden ones left out. Folders are entered, never chosen. A click chooses one file, Ctrl-click
// adds or takes away one, Shift-click chooses the run from the last clicked row; with
// `multiple` off every way chooses one file. Listing the folder again, or another, clears the
// choice.
class FileChooserModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString folder READ folder NOTIFY folderChanged)
    Q_PROPERTY(bool canGoUp READ canGoUp NOTIFY folderChanged)
    Q_PROPERTY(QStringList nameFilters READ nameFilters WRITE setNameFilters NOTIFY nameFiltersChanged)
    Q_PROPERTY(QString filterText READ filterText NOTIFY nameFiltersChanged)
    Q_PROPERTY(bool multiple READ multiple WRITE setMultiple NOTIFY multipleChanged)
    Q_PROPERTY(int current READ current NOTIFY currentChanged)
    Q_PROPERTY(int chosenCount READ chosenCount NOTIFY chosenChanged)
    Q_PROPERTY(QString chosenText READ chosenText NOTIFY chosenChanged)
    Q_PROPERTY(QList<QUrl> chosen READ chosen NOTIFY chosenChanged)
    // The save panel's word on the last name given to saveUrl; empty when there is none.
    Q_PROPERTY(QString saveNote READ saveNote NOTIFY saveNoteChanged)
    // A file of that name is there: giving the same name again replaces it.
    Q_PROPERTY(bool replacing READ replacing NOTIFY saveNoteChanged)
public:
    enum Role { NameRole = Qt::UserRole + 1, IsFolderRole, ChosenRole, CurrentRole, IconRole, ShownRole };

    explicit FileChooserModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    QString folder() const { return folder_; }
    bool canGoUp() const;
    QStringList nameFilters() const { return nameFilters_; }
    // Each filter is "Label (*.pdf *.png)" or patterns alone; no filter, or "*", shows every file.
    void setNameFilters(const QStringList &filters);
    // The patterns, once each, in lower case: "*.pdf *.png"; empty when every file shows.
    QString filterText() const;
    bool multiple() const { return multiple_; }
    void setMultiple(bool on);
    // The row of the keyboard's cursor, -1 for none.
    int current() const { return current_; }
    int chosenCount() const;
    QString chosenText() const;
    // The chosen files, in list order.
    QList<QUrl> chosen() const;

    // Lists `path` (a folder path or a file: URL, relative to the shown folder); false, and
    // nothing changes, when it is no folder that can be read. Going to the shown folder again
    // lists it afresh.
    Q_INVOKABLE bool go(const QString &path);
    // To the parent folder, the cursor on the folder left.
    Q_INVOKABLE bool up();
    // A click on a row with the keyboard modifiers held (Qt::KeyboardModifiers).
    Q_INVOKABLE void click(int row, int modifiers = 0);
    // A double click: a folder opens (false); a file becomes the only choice (true: take it).
    Q_INVOKABLE bool activate(int row);
    // Every file of the folder, when several may be chosen.
    Q_INVOKABLE void chooseAll();
    // The list's keys: Up and Down move the cursor and choose its file (with Shift, the run from
    // the last clicked row), Backspace goes up, Ctrl+A chooses all. False for other keys.
    Q_INVOKABLE bool key(int key, int modifiers = 0);
    // Return: true when files are chosen; with none chosen, a folder under the cursor opens.
    Q_INVOKABLE bool submit();
    // The chosen files, with their folder kept as where the next chooser starts.
    Q_INVOKABLE QList<QUrl> take();
    // Where a file named `name` is saved in the shown folder, that folder kept as where the
    // next chooser starts. Empty, with `saveNote` saying why, for a name that is not a plain
    // file name, the name of a folder there, or the name of a file there the first time it is
    // given: the panel asks, and the same name given again replaces the file.
    Q_INVOKABLE QUrl saveUrl(const QString &name);
    // The typed name changed: the question about replacing, if any, is dropped.
    Q_INVOKABLE void nameEdited();
    QString saveNote() const { return saveNote_; }
    bool replacing() const { return !replacing_.isEmpty(); }
    // A name a file may take: not empty, "." or "..", and without "/", control characters
    // (line feed, NUL...), direction marks and overrides, or line and paragraph separators.
    static bool plainFileName(const QString &name);
    // A file name as the panel shows it, in its list and its name field: its parts isolated
    // (Bidi::file), so an Arabic name keeps its date and extension together after its words.
    Q_INVOKABLE static QString shownName(const QString &name);
    // The name the field holds, without the marks and isolates that shownName put in it.
    Q_INVOKABLE static QString fieldName(const QString &text);

    // A new choice: the filters and whether several files may be chosen, listing the start
    // folder with nothing chosen.
    Q_INVOKABLE void start(const QStringList &nameFilters, bool multiple);
    // Where a chooser opens: the folder of the last files taken in this run while it still
    // exists, else the home folder.
    static QString startFolder();

    // The text of a count of chosen files.
    static QString countText(int n);

Q_SIGNALS:
    void folderChanged();
    void nameFiltersChanged();
    void multipleChanged();
    void currentChanged();
    void chosenChanged();
    void saveNoteChanged();

private:
    void setSaveNote(const QString &note, const QString &replacing = {});

    struct Entry
    {
        QString name;
        bool folder = false;
        bool selected = false;
    };

    bool matches(const QString &name) const;
    void list(const QString &path, const QString &focus = {});
    void setCurrent(int row);
    // Sets the selection flags; signals the rows that changed.
    void select(const std::function<bool(int row, bool was)> &rule);

    QString folder_;
    QStringList nameFilters_;
    QStringList patterns_;
    QList<QRegularExpression> matchers_;
    bool multiple_ = true;
    QVector<Entry> entries_;
    int current_ = -1;
    int anchor_ = -1;
    QString saveNote_;
    QString replacing_;                // the path asked about
};
