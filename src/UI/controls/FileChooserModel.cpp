/*
 * Lists one folder for a file chooser and keeps which row has the cursor and which files are
 * chosen. Entering a folder, going up and changing the filters of a listed folder all end in
 * list(), which rebuilds the rows and clears the choice, the Shift anchor and any save question.
 * Row clicks and arrow keys meet in click(), and selection changes go through select(), so views
 * hear only of rows that changed. Opening ends in take() and saving in saveUrl(); both record the
 * folder in one process-wide variable, from which start() opens the next chooser.
 */
#include "FileChooserModel.h"

#include "Bidi.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QSet>

#include <algorithm>

namespace {

QString &lastFolder()
{
    // One value for the whole process, shared by every model; empty until a take() with files or a
    // successful saveUrl() writes it.
    static QString folder;
    return folder;
}

QString iconFor(const QString &name)
{
    static const QSet<QString> pictures{u"jpg"_qs, u"jpeg"_qs, u"png"_qs, u"webp"_qs, u"heic"_qs, u"heif"_qs,
                                        u"gif"_qs, u"bmp"_qs, u"tif"_qs, u"tiff"_qs};
    // Only the text after the last dot counts, in lower case: "Scan.JPG" is a picture,
    // "photo.png.pdf" is not.
    return pictures.contains(QFileInfo(name).suffix().toLower()) ? u"image"_qs : u"file-text"_qs;
}

} // namespace

FileChooserModel::FileChooserModel(QObject *parent) : QAbstractListModel(parent) {}

int FileChooserModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat: a row has no children, so a valid parent must report none.
    return parent.isValid() ? 0 : int(entries_.size());
}

QVariant FileChooserModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= entries_.size())
        return {};
    const Entry &e = entries_[index.row()];
    switch (role) {
    case NameRole:
    case Qt::DisplayRole:
        return e.name;
    case IsFolderRole:
        return e.folder;
    case ChosenRole:
        return e.selected;
    case CurrentRole:
        // Worked out from current_ rather than stored in the row, so moving the cursor only has to
        // signal the old and the new row.
        return index.row() == current_;
    case IconRole:
        return e.folder ? u"folder-open"_qs : iconFor(e.name);
    case ShownRole:
        return shownName(e.name);
    }
    return {};
}

QHash<int, QByteArray> FileChooserModel::roleNames() const
{
    return {{NameRole, "name"}, {IsFolderRole, "isFolder"}, {ChosenRole, "chosen"},
            {CurrentRole, "current"}, {IconRole, "icon"}, {ShownRole, "shown"}};
}

bool FileChooserModel::canGoUp() const
{
    // Before the first listing folder_ is empty, and QDir would take an empty path as the working
    // directory.
    return !folder_.isEmpty() && !QDir(folder_).isRoot();
}

void FileChooserModel::setNameFilters(const QStringList &filters)
{
    if (filters == nameFilters_)
        return;
    nameFilters_ = filters;
    patterns_.clear();
    matchers_.clear();
    bool everything = false;
    for (const QString &filter : filters) {
        // "Label (patterns)": the patterns are inside the last brackets.
        QString body = filter;
        // A label may hold brackets of its own: "Scans (new) (*.PDF *.png)" gives "*.pdf" and
        // "*.png".
        const qsizetype open = filter.lastIndexOf(u'(');
        const qsizetype close = filter.lastIndexOf(u')');
        if (open >= 0 && close > open)
            body = filter.mid(open + 1, close - open - 1);
        for (const QString &p : body.split(u' ', Qt::SkipEmptyParts)) {
            const QString pattern = p.trimmed().toLower();
            if (pattern.isEmpty() || patterns_.contains(pattern))
                continue;
            everything = everything || pattern == u"*"_qs;
            patterns_.append(pattern);
        }
    }
    // One "*" in any filter empties the patterns, so no matcher is built and matches() accepts
    // every name.
    if (everything)
        patterns_.clear();
    // The expression is anchored at both ends, so "*.pdf" takes "a.pdf" but not "a.pdf.bak". The
    // patterns were lower-cased and file names are not, hence the case option.
    for (const QString &p : std::as_const(patterns_))
        matchers_.append(QRegularExpression(QRegularExpression::wildcardToRegularExpression(p),
                                            QRegularExpression::CaseInsensitiveOption));
    Q_EMIT nameFiltersChanged();
    if (!folder_.isEmpty())
        list(folder_);
}

QString FileChooserModel::filterText() const
{
    return patterns_.join(u' ');
}

void FileChooserModel::setMultiple(bool on)
{
    if (on == multiple_)
        return;
    multiple_ = on;
    Q_EMIT multipleChanged();
    if (!on && chosenCount() > 1) {
        // Only the cursor's file stays: with rows 1, 3 and 5 chosen and the cursor on 3, row 3
        // remains. If the cursor is not on a chosen row, -1 matches no row and the choice is
        // emptied.
        const int keep = current_ >= 0 && entries_[current_].selected ? current_ : -1;
        select([keep](int row, bool) { return row == keep; });
    }
}

int FileChooserModel::chosenCount() const
{
    return int(std::count_if(entries_.cbegin(), entries_.cend(), [](const Entry &e) { return e.selected; }));
}

QString FileChooserModel::chosenText() const
{
    return countText(chosenCount());
}

QString FileChooserModel::countText(int n)
{
    if (n <= 0)
        return u"لم تختر أي ملف بعد"_qs;
    if (n == 1)
        return u"المختار: ملف واحد"_qs;
    if (n == 2)
        return u"المختار: ملفان"_qs;
    if (n <= 10)
        return u"المختار: "_qs + QString::number(n) + u" ملفات"_qs;
    return u"المختار: "_qs + QString::number(n) + u" ملفاً"_qs;
}

QList<QUrl> FileChooserModel::chosen() const
{
    QList<QUrl> out;
    const QDir dir(folder_);
    for (const Entry &e : entries_) {
        if (e.selected)
            out.append(QUrl::fromLocalFile(dir.filePath(e.name)));
    }
    return out;
}

bool FileChooserModel::matches(const QString &name) const
{
    if (matchers_.isEmpty())
        return true;
    return std::any_of(matchers_.cbegin(), matchers_.cend(),
                       [&](const QRegularExpression &m) { return m.match(name).hasMatch(); });
}

bool FileChooserModel::go(const QString &path)
{
    QString local = path.trimmed();
    if (local.startsWith(u"file:"_qs))
        local = QUrl(local).toLocalFile();
    if (local.isEmpty())
        return false;
    // A relative path is resolved against the shown folder; an absolute one is kept. On Unix both
    // rights are needed: read to list the names, execute to reach the entries.
    const QFileInfo info(QDir(folder_).absoluteFilePath(local));
    if (!info.isDir() || !info.isReadable() || !info.isExecutable())
        return false;
    list(QDir::cleanPath(info.absoluteFilePath()));
    return true;
}

bool FileChooserModel::up()
{
    if (!canGoUp())
        return false;
    QDir dir(folder_);
    // Taken before cdUp(), which changes dir. From "/a/b" the parent "/a" opens and list() puts
    // the cursor on "b".
    const QString left = dir.dirName();
    if (!dir.cdUp())
        return false;
    list(dir.absolutePath(), left);
    return true;
}

void FileChooserModel::list(const QString &path, const QString &focus)
{
    setSaveNote({});
    // QDir::Hidden is not asked for, which leaves hidden entries out; sorting is left to the
    // collator below.
    const QFileInfoList infos = QDir(path).entryInfoList(QDir::AllDirs | QDir::Files | QDir::NoDotAndDotDot, QDir::NoSort);
    QVector<Entry> folders;
    QVector<Entry> files;
    for (const QFileInfo &info : infos) {
        if (info.isDir())
            folders.append({info.fileName(), true, false});
        else if (matches(info.fileName()))
            files.append({info.fileName(), false, false});
    }
    // Names as people sort them: letter case aside, "scan 2" before "scan 10". The collation is
    // Arabic's whatever the system's locale (the C locale would compare code points).
    QCollator collator(QLocale(QLocale::Arabic, QLocale::Algeria));
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    const auto byName = [&](const Entry &a, const Entry &b) {
        const int c = collator.compare(a.name, b.name);
        // The collator finds "A.pdf" and "a.pdf" equal; the plain comparison gives such pairs a
        // fixed order.
        return c != 0 ? c < 0 : a.name < b.name;
    };
    std::sort(folders.begin(), folders.end(), byName);
    std::sort(files.begin(), files.end(), byName);

    // Both are read before the members are overwritten, when the old folder and choice are still
    // known. The signals wait until endResetModel(), so a handler that reads the model finds the
    // new rows.
    const bool moved = path != folder_;
    const bool hadChoice = chosenCount() > 0;
    beginResetModel();
    folder_ = path;
    entries_ = folders + files;
    current_ = -1;
    anchor_ = -1;
    for (int i = 0; i < entries_.size() && !focus.isEmpty(); ++i) {
        if (entries_[i].name == focus)
            current_ = i;
    }
    endResetModel();
    if (moved)
        Q_EMIT folderChanged();
    Q_EMIT currentChanged();
    if (hadChoice)
        Q_EMIT chosenChanged();
}

void FileChooserModel::setCurrent(int row)
{
    if (row == current_)
        return;
    const int old = current_;
    current_ = row;
    for (int r : {old, row}) {
        if (r >= 0 && r < entries_.size())
            Q_EMIT dataChanged(index(r), index(r), {CurrentRole});
    }
    Q_EMIT currentChanged();
}

void FileChooserModel::select(const std::function<bool(int, bool)> &rule)
{
    int runStart = -1;
    bool changed = false;
    // Runs one step past the last row so that a run reaching the end is signalled too; the rule is
    // not called for that step. If rows 2 to 4 of 5 change, their signal goes out at r = 5.
    for (int r = 0; r <= entries_.size(); ++r) {
        bool flipped = false;
        if (r < entries_.size()) {
            const bool now = rule(r, entries_[r].selected);
            flipped = now != entries_[r].selected;
            entries_[r].selected = now;
        }
        // One signal per run of changed rows.
        if (flipped && runStart < 0)
            runStart = r;
        if (!flipped && runStart >= 0) {
            Q_EMIT dataChanged(index(runStart), index(r - 1), {ChosenRole});
            runStart = -1;
            changed = true;
        }
    }
    // Sent once, after every flag is set, so chosen() and chosenCount() read in a handler are
    // final.
    if (changed)
        Q_EMIT chosenChanged();
}

void FileChooserModel::click(int row, int modifiers)
{
    if (row < 0 || row >= entries_.size())
        return;
    const auto mods = Qt::KeyboardModifiers(modifiers);
    // With multiple_ off both modifiers are ignored, which leaves the plain branch and its single
    // choice.
    const bool ctrl = multiple_ && mods.testFlag(Qt::ControlModifier);
    const bool shift = multiple_ && mods.testFlag(Qt::ShiftModifier);
    if (shift) {
        // The anchor stays put from one Shift-click to the next: after a click on row 2, Shift on
        // row 5 gives 2 to 5, then Shift on row 0 gives 0 to 2. With no anchor yet, the run is
        // this one row, which becomes the anchor.
        const int from = anchor_ < 0 ? row : anchor_;
        const int lo = std::min(from, row);
        const int hi = std::max(from, row);
        anchor_ = from;
        // With Ctrl too, the run joins what was chosen.
        select([&](int r, bool was) {
            const bool in = r >= lo && r <= hi && !entries_[r].folder;
            return ctrl ? was || in : in;
        });
    } else if (ctrl) {
        anchor_ = row;
        select([&](int r, bool was) { return r == row && !entries_[r].folder ? !was : was; });
    } else {
        anchor_ = row;
        select([&](int r, bool) { return r == row && !entries_[r].folder; });
    }
    setCurrent(row);
}

bool FileChooserModel::activate(int row)
{
    if (row < 0 || row >= entries_.size())
        return false;
    if (entries_[row].folder) {
        go(QDir(folder_).filePath(entries_[row].name));
        return false;
    }
    click(row);
    return true;
}

void FileChooserModel::chooseAll()
{
    if (!multiple_)
        return;
    // Cursor and anchor stay where they are, so a later Shift-click still measures from the last
    // clicked row.
    select([&](int r, bool) { return !entries_[r].folder; });
}

bool FileChooserModel::key(int key, int modifiers)
{
    const auto mods = Qt::KeyboardModifiers(modifiers);
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down: {
        const int n = int(entries_.size());
        if (n == 0)
            return true;
        const int step = key == Qt::Key_Down ? 1 : -1;
        // Without a cursor, Down starts at the first row and Up at the last. With 5 rows, Down
        // from -1 gives 0, Up from -1 gives 4, and Down from 4 stays on 4.
        const int next = current_ < 0 ? (step > 0 ? 0 : n - 1) : std::clamp(current_ + step, 0, n - 1);
        // Only Shift is passed on: with Ctrl, click() would toggle each file the cursor reaches.
        click(next, int(mods & Qt::ShiftModifier));
        return true;
    }
    case Qt::Key_Backspace:
        up();
        return true;
    case Qt::Key_A:
        if (!mods.testFlag(Qt::ControlModifier))
            return false;
        chooseAll();
        return true;
    }
    return false;
}

bool FileChooserModel::submit()
{
    if (chosenCount() > 0)
        return true;
    if (current_ >= 0 && current_ < entries_.size() && entries_[current_].folder)
        go(QDir(folder_).filePath(entries_[current_].name));
    return false;
}

QList<QUrl> FileChooserModel::take()
{
    const QList<QUrl> urls = chosen();
    // An empty take leaves the remembered folder as it was.
    if (!urls.isEmpty())
        lastFolder() = folder_;
    return urls;
}

bool FileChooserModel::plainFileName(const QString &name)
{
    if (name.isEmpty() || name == u"."_qs || name == u".."_qs)
        return false;
    // Whole code points are tested, not UTF-16 units: a format character beyond U+FFFF would
    // otherwise look like two surrogates and pass.
    for (const char32_t c : name.toUcs4()) {
        switch (QChar::category(c)) {
        case QChar::Other_Control:       // line feed, tab, NUL, escape...
        case QChar::Other_Format:        // direction marks and overrides, joiners
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph:
            return false;
        default:
            if (c == u'/')
                return false;
        }
    }
    return true;
}

QString FileChooserModel::shownName(const QString &name)
{
    return Bidi::file(name);
}

QString FileChooserModel::fieldName(const QString &text)
{
    // Any direction mark in the field is one of these, or typed: none becomes part of a name.
    return Bidi::bare(text);
}

QUrl FileChooserModel::saveUrl(const QString &name)
{
    const QString plain = name.trimmed();
    if (!plainFileName(plain)) {
        setSaveNote(plain.isEmpty() ? QString()
                                    : u"لا يصلح هذا اسماً لملف: أزل منه «/» ومحارف التحكّم والاتجاه."_qs);
        return {};
    }
    const QString path = QDir(folder_).filePath(plain);
    const QFileInfo there(path);
    if (there.exists() && !there.isFile()) {
        setSaveNote(u"يوجد مجلد بهذا الاسم هنا: اختر اسماً آخر."_qs);
        return {};
    }
    // The question is tied to the full path. For an existing "a.pdf" the first call stores its
    // path and returns nothing; the second finds it in replacing_ and goes on. Another existing
    // name given in between stores its own path, so "a.pdf" is asked about again.
    if (there.exists() && replacing_ != path) {
        setSaveNote(u"يوجد ملف بهذا الاسم في هذا المجلد. أتستبدله؟"_qs, path);
        return {};
    }
    setSaveNote({});
    lastFolder() = folder_;
    return QUrl::fromLocalFile(path);
}

void FileChooserModel::nameEdited()
{
    setSaveNote({});
}

void FileChooserModel::setSaveNote(const QString &note, const QString &replacing)
{
    if (saveNote_ == note && replacing_ == replacing)
        return;
    saveNote_ = note;
    replacing_ = replacing;
    Q_EMIT saveNoteChanged();
}

void FileChooserModel::start(const QStringList &nameFilters, bool multiple)
{
    setSaveNote({});
    setMultiple(multiple);
    // This returns early when the filters are unchanged, so it cannot be relied on to list the
    // folder; go() below does that.
    setNameFilters(nameFilters);
    // Listed afresh even when it is the folder shown: files may have come or gone since.
    if (!go(startFolder()))
        go(QDir::rootPath());
}

QString FileChooserModel::startFolder()
{
    const QString last = lastFolder();
    // The folder may have been removed since it was recorded.
    if (!last.isEmpty() && QFileInfo(last).isDir())
        return last;
    return QDir::homePath();
}
