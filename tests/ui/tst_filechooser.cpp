// The kit's file chooser: the folder model's listing, choice and keys over a temporary folder,
// the picker seam between a model's request and a page's chooser, and the sheet in a live window
// (several files chosen with the mouse, Escape, the keyboard's way round).

#include "Bidi.h"
#include "FileChooserModel.h"
#include "FilePicker.h"
#include "KitTest.h"
#include "ReadingOrder.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <memory>

using KitTest::Scene;
using KitTest::Warnings;

namespace {

// A temporary folder holding the given files; a name ending in "/" is a folder.
struct Folder
{
    QTemporaryDir dir;

    explicit Folder(const QStringList &names)
    {
        for (const QString &name : names) {
            if (name.endsWith(u'/')) {
                QDir(dir.path()).mkpath(name);
                continue;
            }
            QFile f(dir.filePath(name));
            if (f.open(QIODevice::WriteOnly))
                f.write("x");
        }
    }
    QString path() const { return QDir::cleanPath(dir.path()); }
    QString path(const QString &name) const { return QDir::cleanPath(dir.filePath(name)); }
};

QStringList names(const FileChooserModel &m)
{
    QStringList out;
    for (int r = 0; r < m.rowCount(); ++r)
        out << m.data(m.index(r), FileChooserModel::NameRole).toString();
    return out;
}

QStringList chosenNames(const FileChooserModel &m)
{
    QStringList out;
    for (const QUrl &u : m.chosen())
        out << u.fileName();
    return out;
}

// The answer of one request through the picker seam, once it has come.
struct Answer
{
    bool done = false;
    QList<QUrl> urls;
};

QCoro::Task<> ask(QString title, QStringList filters, bool multiple, std::shared_ptr<Answer> out)
{
    out->urls = co_await FilePicker::pick(title, filters, multiple);
    out->done = true;
}

std::shared_ptr<Answer> ask(const QString &title = u"t"_qs, const QStringList &filters = {})
{
    auto answer = std::make_shared<Answer>();
    ask(title, filters, true, answer);
    return answer;
}

QCoro::Task<> askSave(QString name, std::shared_ptr<Answer> out)
{
    QStringList filters;
    filters << QStringLiteral("*.xlsx");
    auto saving = FilePicker::save(QStringLiteral("save"), name, filters);
    QUrl url = co_await saving;
    if (!url.isEmpty())
        out->urls.append(url);
    out->done = true;
}

std::shared_ptr<Answer> askSave(const QString &name)
{
    auto answer = std::make_shared<Answer>();
    askSave(name, answer);
    return answer;
}

// Every item under `top` in the visual tree; the chooser's sheet lies in the window's overlay.
QQuickItem *findItem(QQuickItem *top, const QString &name)
{
    if (top->objectName() == name)
        return top;
    for (QQuickItem *c : top->childItems()) {
        if (QQuickItem *found = findItem(c, name))
            return found;
    }
    return nullptr;
}

QPoint centre(QQuickItem *i)
{
    return i->mapToScene(QPointF(i->width() / 2, i->height() / 2)).toPoint();
}

// Types text as key presses (QTest's keyClicks is for widgets).
void type(QWindow *w, const QString &text)
{
    for (const QChar c : text) {
        QTest::sendKeyEvent(QTest::Press, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

const QByteArray ChooserScene = R"(
import Teravo.UI
import QtQuick
import Teravo.UI

Item {
    width: 1000; height: 700
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true
    property int rejections: 0
    property var acceptedUrls: []

    TextInput { objectName: "outside"; width: 200; height: 20; text: "outside" }
    FileChooser {
        objectName: "chooser"
        picker: FilePicker { }
        onAccepted: (urls) => acceptedUrls = urls
        onRejected: rejections++
    }
})";

// The chooser's scene in an active window (key input on a real X server needs one).
struct ChooserScreen
{
    Scene s;

    bool load()
    {
        if (!s.load(ChooserScene, QSize(1000, 700)))
            return false;
        s.window->requestActivate();
        return QTest::qWaitForWindowActive(s.window.get());
    }
    QQuickWindow *window() const { return s.window.get(); }
    QQuickItem *chooser() const { return item(u"chooser"_qs); }
    QQuickItem *item(const QString &name) const { return findItem(s.window->contentItem(), name); }
    QQuickItem *row(int r) const { return item(u"chooserRow_"_qs + QString::number(r)); }
    FileChooserModel *model() const { return chooser()->property("model").value<FileChooserModel *>(); }
    bool opened() const { return chooser()->property("opened").toBool(); }
    QQuickItem *focused() const { return window()->activeFocusItem(); }
    // Whether the keyboard's focus is in the named item or inside it.
    bool focusIn(const QString &name) const
    {
        QQuickItem *target = item(name);
        for (QQuickItem *i = focused(); i; i = i->parentItem()) {
            if (i == target)
                return true;
        }
        return false;
    }
    void click(QQuickItem *i, Qt::KeyboardModifiers mods = {}) const
    {
        QVERIFY(i);
        QTest::mouseClick(window(), Qt::LeftButton, mods, centre(i));
    }
    void key(Qt::Key k, Qt::KeyboardModifiers mods = {}) const { QTest::keyClick(window(), k, mods); }
    // Types the folder into the path field and goes there.
    void goTo(const QString &path) const
    {
        click(item(u"chooserPath"_qs));
        QTRY_VERIFY(focusIn(u"chooserPath"_qs));
        key(Qt::Key_A, Qt::ControlModifier);
        type(window(), path);
        key(Qt::Key_Return);
        QTRY_COMPARE(model()->folder(), path);
    }
};

} // namespace

class TestFileChooser : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void listing_data();
    void listing();
    void clicks_data();
    void clicks();
    void keys();
    void navigation();
    void countText_data();
    void countText();
    void pickerSeam();

    void chooseSeveral();
    void cancel();
    void keyboardWayRound();
    void saveProposesAName();
    void saveRefusesNamesThatAreNoPlainFileName_data();
    void saveRefusesNamesThatAreNoPlainFileName();
    void saveAsksBeforeReplacing();
};

// ---- the folder model ------------------------------------------------------------------------

void TestFileChooser::listing_data()
{
    QTest::addColumn<QStringList>("filters");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QString>("filterText");

    const QStringList folders{u"Archive"_qs, u"scans"_qs};
    const QStringList all{u"a.pdf"_qs, u"B.PDF"_qs, u"c.Png"_qs, u"d.jpeg"_qs, u"month 2.jpg"_qs,
                          u"month 10.jpg"_qs, u"notes.txt"_qs, u"README"_qs};
    QTest::newRow("labelled filter, either case")
        << QStringList{u"اختر الكشف (*.jpg *.JPG *.png *.PNG *.pdf *.PDF)"_qs}
        << folders + QStringList{u"a.pdf"_qs, u"B.PDF"_qs, u"c.Png"_qs, u"month 2.jpg"_qs, u"month 10.jpg"_qs}
        << u"*.jpg *.png *.pdf"_qs;
    QTest::newRow("no filter") << QStringList{} << folders + all << QString();
    QTest::newRow("a star takes every file") << QStringList{u"Docs (*.pdf)"_qs, u"All (*)"_qs} << folders + all << QString();
    QTest::newRow("bare patterns and a second filter")
        << QStringList{u"*.txt"_qs, u"Docs (*.PDF)"_qs}
        << folders + QStringList{u"a.pdf"_qs, u"B.PDF"_qs, u"notes.txt"_qs} << u"*.txt *.pdf"_qs;
    QTest::newRow("nothing matches") << QStringList{u"*.heic"_qs} << folders << u"*.heic"_qs;
}

void TestFileChooser::listing()
{
    QFETCH(QStringList, filters);
    QFETCH(QStringList, shown);
    QFETCH(QString, filterText);
    // Folders first, then files, each in name order with letter case aside and numbers by value;
    // hidden files and folders are left out.
    Folder f({u"scans/"_qs, u"Archive/"_qs, u".private/"_qs, u"a.pdf"_qs, u"B.PDF"_qs, u"c.Png"_qs,
              u"d.jpeg"_qs, u"notes.txt"_qs, u".hidden.pdf"_qs, u"month 10.jpg"_qs, u"month 2.jpg"_qs,
              u"README"_qs});
    FileChooserModel m;
    m.setNameFilters(filters);
    QVERIFY(m.go(f.path()));
    QCOMPARE(names(m), shown);
    QCOMPARE(m.filterText(), filterText);

    // Filters set later list the folder again.
    m.setNameFilters({u"*.txt"_qs});
    QCOMPARE(names(m), QStringList({u"Archive"_qs, u"scans"_qs, u"notes.txt"_qs}));
}

void TestFileChooser::clicks_data()
{
    QTest::addColumn<bool>("multiple");
    // Rows clicked in turn; "c" holds Ctrl, "s" Shift, "cs" both. Row 0 is a folder, rows 1 to 6
    // the files 1.pdf to 6.pdf.
    QTest::addColumn<QString>("clicks");
    QTest::addColumn<QStringList>("chosen");

    const auto files = [](std::initializer_list<int> ns) {
        QStringList out;
        for (int n : ns)
            out << QString::number(n) + u".pdf"_qs;
        return out;
    };
    QTest::newRow("a click replaces") << true << "1 3" << files({3});
    QTest::newRow("ctrl adds and takes away") << true << "1 c3 c5 c3" << files({1, 5});
    QTest::newRow("shift runs from the last click") << true << "2 s5" << files({2, 3, 4, 5});
    QTest::newRow("shift upwards") << true << "5 s2" << files({2, 3, 4, 5});
    QTest::newRow("shift again keeps its start") << true << "3 s6 s1" << files({1, 2, 3});
    QTest::newRow("a run over a folder leaves it out") << true << "3 s0" << files({1, 2, 3});
    QTest::newRow("ctrl moves the start of a run") << true << "1 c4 s6" << files({4, 5, 6});
    QTest::newRow("ctrl and shift join the run") << true << "1 c4 cs6" << files({1, 4, 5, 6});
    QTest::newRow("shift before any click") << true << "s3" << files({3});
    QTest::newRow("a click on a folder clears") << true << "2 c3 0" << files({});
    QTest::newRow("ctrl on a folder keeps the choice") << true << "2 c0" << files({2});
    QTest::newRow("one file: ctrl replaces") << false << "2 c4" << files({4});
    QTest::newRow("one file: shift replaces") << false << "2 s5" << files({5});
}

void TestFileChooser::clicks()
{
    QFETCH(bool, multiple);
    QFETCH(QString, clicks);
    QFETCH(QStringList, chosen);
    Folder f({u"sub/"_qs, u"1.pdf"_qs, u"2.pdf"_qs, u"3.pdf"_qs, u"4.pdf"_qs, u"5.pdf"_qs, u"6.pdf"_qs});
    FileChooserModel m;
    m.setMultiple(multiple);
    QVERIFY(m.go(f.path()));
    QSignalSpy changed(&m, &FileChooserModel::dataChanged);
    int last = -1;
    for (const QString &c : clicks.split(u' ')) {
        QString rowText = c;
        Qt::KeyboardModifiers mods;
        while (!rowText.isEmpty() && !rowText[0].isDigit()) {
            mods |= rowText[0] == u'c' ? Qt::ControlModifier : Qt::ShiftModifier;
            rowText.remove(0, 1);
        }
        last = rowText.toInt();
        m.click(last, int(mods));
    }
    QCOMPARE(chosenNames(m), chosen);
    QCOMPARE(m.chosenCount(), chosen.size());
    QCOMPARE(m.current(), last);
    // The rows say the same as the list of chosen files.
    QStringList selectedRows;
    for (int r = 0; r < m.rowCount(); ++r) {
        if (m.data(m.index(r), FileChooserModel::ChosenRole).toBool())
            selectedRows << m.data(m.index(r), FileChooserModel::NameRole).toString();
        QCOMPARE(m.data(m.index(r), FileChooserModel::CurrentRole).toBool(), r == last);
    }
    QCOMPARE(selectedRows, chosen);
    QVERIFY(!changed.isEmpty());
}

void TestFileChooser::keys()
{
    Folder f({u"sub/"_qs, u"sub/inner.pdf"_qs, u"1.pdf"_qs, u"2.pdf"_qs, u"3.pdf"_qs, u"4.pdf"_qs});
    FileChooserModel m;
    QVERIFY(m.go(f.path()));
    QCOMPARE(m.current(), -1);

    // Down from nowhere: the first row, a folder, chosen as nothing.
    QVERIFY(m.key(Qt::Key_Down));
    QCOMPARE(m.current(), 0);
    QVERIFY(chosenNames(m).isEmpty());
    QVERIFY(m.key(Qt::Key_Down));
    QCOMPARE(chosenNames(m), QStringList{u"1.pdf"_qs});
    QVERIFY(m.key(Qt::Key_Down, Qt::ShiftModifier));
    QVERIFY(m.key(Qt::Key_Down, Qt::ShiftModifier));
    QCOMPARE(chosenNames(m), QStringList({u"1.pdf"_qs, u"2.pdf"_qs, u"3.pdf"_qs}));
    QVERIFY(m.key(Qt::Key_Up));
    QCOMPARE(chosenNames(m), QStringList{u"2.pdf"_qs});
    QCOMPARE(m.current(), 2);
    // The cursor stops at the ends.
    for (int i = 0; i < 6; ++i)
        m.key(Qt::Key_Down);
    QCOMPARE(m.current(), 4);
    QVERIFY(m.key(Qt::Key_A, Qt::ControlModifier));
    QCOMPARE(m.chosenCount(), 4);
    QVERIFY(!m.key(Qt::Key_A));
    QVERIFY(!m.key(Qt::Key_Left));
    QVERIFY(m.submit());

    // Return with nothing chosen and the cursor on a folder opens it.
    m.click(0);
    QVERIFY(!m.submit());
    QCOMPARE(m.folder(), f.path(u"sub"_qs));
    QCOMPARE(names(m), QStringList{u"inner.pdf"_qs});
    QVERIFY(!m.submit());
    // Up from nowhere: the last row.
    QVERIFY(m.key(Qt::Key_Up));
    QCOMPARE(chosenNames(m), QStringList{u"inner.pdf"_qs});
    // Backspace: back up, the cursor on the folder just left, nothing chosen.
    QSignalSpy chosenChanged(&m, &FileChooserModel::chosenChanged);
    QVERIFY(m.key(Qt::Key_Backspace));
    QCOMPARE(m.folder(), f.path());
    QCOMPARE(m.current(), 0);
    QCOMPARE(m.chosenCount(), 0);
    QCOMPARE(chosenChanged.size(), 1);

    // With one file only, Ctrl+A and Shift chose no more than one.
    m.setMultiple(false);
    m.click(1);
    QVERIFY(m.key(Qt::Key_A, Qt::ControlModifier));
    QVERIFY(m.key(Qt::Key_Down, Qt::ShiftModifier));
    QCOMPARE(chosenNames(m), QStringList{u"2.pdf"_qs});
}

void TestFileChooser::navigation()
{
    Folder f({u"sub/"_qs, u"sub/deeper/"_qs, u"a.pdf"_qs, u"b.pdf"_qs});
    FileChooserModel m;
    QSignalSpy folderChanged(&m, &FileChooserModel::folderChanged);
    QVERIFY(m.go(f.path()));
    QCOMPARE(folderChanged.size(), 1);
    QVERIFY(m.canGoUp());

    // No folder there: nothing changes.
    for (const QString &bad : {f.path(u"a.pdf"_qs), f.path(u"missing"_qs), QString(), u"  "_qs}) {
        QVERIFY2(!m.go(bad), qPrintable(bad));
        QCOMPARE(m.folder(), f.path());
    }
    // Relative to the shown folder, a file: URL, and "..".
    QVERIFY(m.go(u"sub"_qs));
    QCOMPARE(m.folder(), f.path(u"sub"_qs));
    QVERIFY(m.go(u".."_qs));
    QCOMPARE(m.folder(), f.path());
    QVERIFY(m.go(QUrl::fromLocalFile(f.path(u"sub/deeper"_qs)).toString()));
    QCOMPARE(m.folder(), f.path(u"sub/deeper"_qs));
    QVERIFY(m.up());
    QCOMPARE(names(m), QStringList{u"deeper"_qs});
    QCOMPARE(m.current(), 0);
    QVERIFY(m.up());

    // A double click opens a folder, and takes a file as the only choice.
    m.click(1);
    m.click(2, Qt::ControlModifier);
    QCOMPARE(m.chosenCount(), 2);
    QVERIFY(m.activate(2));
    QCOMPARE(chosenNames(m), QStringList{u"b.pdf"_qs});
    QVERIFY(!m.activate(0));
    QCOMPARE(m.folder(), f.path(u"sub"_qs));
    QCOMPARE(m.chosenCount(), 0);

    // The root has no parent.
    QVERIFY(m.go(u"/"_qs));
    QVERIFY(!m.canGoUp());
    QVERIFY(!m.up());
    QCOMPARE(m.folder(), u"/"_qs);

    // The next chooser opens where files were last taken, while that folder is there.
    QVERIFY(m.go(f.path()));
    QVERIFY(m.take().isEmpty());
    m.click(1);
    m.click(2, Qt::ShiftModifier);
    const QList<QUrl> taken = m.take();
    QCOMPARE(taken, QList<QUrl>({QUrl::fromLocalFile(f.path(u"a.pdf"_qs)), QUrl::fromLocalFile(f.path(u"b.pdf"_qs))}));
    FileChooserModel next;
    next.start({u"*.pdf"_qs}, false);
    QCOMPARE(next.folder(), f.path());
    QCOMPARE(next.chosenCount(), 0);
    QVERIFY(!next.multiple());
    QVERIFY(f.dir.remove());
    QCOMPARE(FileChooserModel::startFolder(), QDir::homePath());
}

void TestFileChooser::countText_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("text");
    QTest::newRow("none") << 0 << u"لم تختر أي ملف بعد"_qs;
    QTest::newRow("one") << 1 << u"المختار: ملف واحد"_qs;
    QTest::newRow("two") << 2 << u"المختار: ملفان"_qs;
    QTest::newRow("three") << 3 << u"المختار: 3 ملفات"_qs;
    QTest::newRow("ten") << 10 << u"المختار: 10 ملفات"_qs;
    QTest::newRow("eleven") << 11 << u"المختار: 11 ملفاً"_qs;
    QTest::newRow("a hundred") << 100 << u"المختار: 100 ملفاً"_qs;
}

void TestFileChooser::countText()
{
    QFETCH(int, n);
    QFETCH(QString, text);
    QCOMPARE(FileChooserModel::countText(n), text);
}

// ---- the picker seam -------------------------------------------------------------------------

void TestFileChooser::pickerSeam()
{
    // No picker on screen: no files, at once.
    auto none = ask();
    QVERIFY(none->done);
    QVERIFY(none->urls.isEmpty());

    FilePicker first;
    QSignalSpy requested(&first, &FilePicker::requested);
    auto answer = ask(u"الكشف"_qs, {u"*.pdf"_qs});
    QVERIFY(first.asking());
    QTRY_COMPARE(requested.size(), 1);
    QCOMPARE(requested[0][0].toString(), u"الكشف"_qs);
    QCOMPARE(requested[0][1].toStringList(), QStringList{u"*.pdf"_qs});
    QCOMPARE(requested[0][2].toBool(), true);
    // A second request while the first waits gets nothing; the first still waits.
    auto second = ask();
    QVERIFY(second->done && second->urls.isEmpty());
    QVERIFY(!answer->done);
    const QList<QUrl> urls{QUrl::fromLocalFile(u"/tmp/a.pdf"_qs), QUrl::fromLocalFile(u"/tmp/b.pdf"_qs)};
    first.finish(urls);
    QTRY_VERIFY(answer->done);
    QCOMPARE(answer->urls, urls);
    QVERIFY(!first.asking());
    first.finish(urls);   // nobody waits: nothing happens

    // The newest picker answers; one that goes while asked answers with no files.
    {
        auto newer = std::make_unique<FilePicker>();
        QCOMPARE(FilePicker::current(), newer.get());
        auto left = ask();
        QVERIFY(newer->asking());
        QVERIFY(!first.asking());
        newer.reset();
        QTRY_VERIFY(left->done);
        QVERIFY(left->urls.isEmpty());
    }
    QCOMPARE(FilePicker::current(), &first);
    auto again = ask();
    QVERIFY(first.asking());
    QTRY_COMPARE(requested.size(), 2);
    first.finish({});
    QTRY_VERIFY(again->done);
    QVERIFY(again->urls.isEmpty());
}

// ---- the sheet -------------------------------------------------------------------------------

void TestFileChooser::chooseSeveral()
{
    Warnings warnings;
    Folder f({u"sub/"_qs, u"kashf-1.pdf"_qs, u"kashf-2.PDF"_qs, u"kashf-3.jpg"_qs, u"notes.txt"_qs,
              u"2024 مارس.png"_qs});
    ChooserScreen c;
    QVERIFY(c.load());
    auto answer = ask(u"اختر كشف الحساب البريدي لآخر 3 أشهر: ملف PDF أو صور الأشهر الثلاثة"_qs,
                      {u"الكشف (*.pdf *.jpg *.png)"_qs});
    QTRY_VERIFY(c.opened());
    QTRY_VERIFY(c.focusIn(u"chooserList"_qs));

    // Return in the path field goes to the typed folder; the sheet stays. A path that is no
    // folder leaves the list where it was and marks the field.
    const QString start = c.model()->folder();
    c.goTo(start);
    type(c.window(), u"/missing"_qs);
    c.key(Qt::Key_Return);
    QCOMPARE(c.model()->folder(), start);
    QVERIFY(c.item(u"chooserPath"_qs)->property("bad").toBool());
    QVERIFY(c.opened());
    c.goTo(f.path());
    QVERIFY(!c.item(u"chooserPath"_qs)->property("bad").toBool());
    QVERIFY(c.opened());
    QVERIFY(!answer->done);
    QCOMPARE(names(*c.model()), QStringList({u"sub"_qs, u"2024 مارس.png"_qs, u"kashf-1.pdf"_qs,
                                             u"kashf-2.PDF"_qs, u"kashf-3.jpg"_qs}));
    QCOMPARE(c.item(u"chooserFilterText"_qs)->property("text").toString(), u"*.pdf *.jpg *.png"_qs);
    QVERIFY(!c.item(u"chooserAccept"_qs)->isEnabled());

    // A click, a Shift-click for the run, Ctrl-clicks to take one out and add another.
    c.click(c.row(2));
    c.click(c.row(4), Qt::ShiftModifier);
    QCOMPARE(c.model()->chosenCount(), 3);
    c.click(c.row(3), Qt::ControlModifier);
    c.click(c.row(1), Qt::ControlModifier);
    QCOMPARE(chosenNames(*c.model()), QStringList({u"2024 مارس.png"_qs, u"kashf-1.pdf"_qs, u"kashf-3.jpg"_qs}));
    QCOMPARE(c.item(u"chooserCount"_qs)->property("text").toString(), u"المختار: 3 ملفات"_qs);
    QVERIFY(c.item(u"chooserAccept"_qs)->isEnabled());
    QVERIFY(c.row(1)->property("selected").toBool() && !c.row(3)->property("selected").toBool());

    // Right to left: the up button leads the path field, the rows' icons lead their names.
    QQuickItem *up = c.item(u"chooserUp"_qs);
    QQuickItem *path = c.item(u"chooserPath"_qs);
    QVERIFY(up->mapToScene(QPointF()).x() > path->mapToScene(QPointF()).x());
    QTest::qWait(200);   // past the buttons' colour change
    QVERIFY(c.s.grab().save(KitTest::shot(u"file-chooser"_qs)));

    // Chosen with the button: the request gets the files in list order.
    c.click(c.item(u"chooserAccept"_qs));
    QTRY_VERIFY(answer->done);
    QCOMPARE(answer->urls, QList<QUrl>({QUrl::fromLocalFile(f.path(u"2024 مارس.png"_qs)),
                                        QUrl::fromLocalFile(f.path(u"kashf-1.pdf"_qs)),
                                        QUrl::fromLocalFile(f.path(u"kashf-3.jpg"_qs))}));
    QCOMPARE(c.s.root->property("acceptedUrls").toList().size(), 3);
    QTRY_VERIFY(!c.opened());

    // The next request opens in the same folder; a double click takes one file at once.
    auto next = ask();
    QTRY_VERIFY(c.opened());
    QCOMPARE(c.model()->folder(), f.path());
    QCOMPARE(c.item(u"chooserPath"_qs)->property("text").toString(), f.path());
    QCOMPARE(c.model()->chosenCount(), 0);
    QTRY_VERIFY(c.row(3));
    QTest::mouseDClick(c.window(), Qt::LeftButton, {}, centre(c.row(3)));
    QTRY_VERIFY(next->done);
    QCOMPARE(next->urls, QList<QUrl>{QUrl::fromLocalFile(f.path(u"kashf-2.PDF"_qs))});
    QTRY_VERIFY(!c.opened());
    QVERIFY2(warnings.all().isEmpty(), qPrintable(warnings.all().join(u'\n')));
}

void TestFileChooser::cancel()
{
    Warnings warnings;
    Folder f({u"a.pdf"_qs, u"b.pdf"_qs});
    ChooserScreen c;
    QVERIFY(c.load());

    // Escape, with files chosen: the request gets none.
    auto answer = ask();
    QTRY_VERIFY(c.opened());
    c.goTo(f.path());
    c.click(c.row(0));
    c.click(c.row(1), Qt::ShiftModifier);
    QCOMPARE(c.model()->chosenCount(), 2);
    c.key(Qt::Key_Escape);
    QTRY_VERIFY(answer->done);
    QVERIFY(answer->urls.isEmpty());
    QTRY_VERIFY(!c.opened());
    QCOMPARE(c.s.root->property("rejections").toInt(), 1);
    QCOMPARE(c.s.root->property("acceptedUrls").toList().size(), 0);

    // The cancel button does the same, and the folder is not kept for next time.
    auto again = ask();
    QTRY_VERIFY(c.opened());
    c.goTo(f.path());
    c.click(c.row(0));
    c.click(c.item(u"chooserCancel"_qs));
    QTRY_VERIFY(again->done);
    QVERIFY(again->urls.isEmpty());
    QCOMPARE(c.s.root->property("rejections").toInt(), 2);
    QVERIFY(FileChooserModel::startFolder() != f.path());

    // A chooser that goes while asked: the request ends with no files.
    auto gone = ask();
    QTRY_VERIFY(c.opened());
    delete c.chooser();
    QTRY_VERIFY(gone->done);
    QVERIFY(gone->urls.isEmpty());
    QVERIFY2(warnings.all().isEmpty(), qPrintable(warnings.all().join(u'\n')));
}

// The save panel: the proposed name, a chosen file's name in its place, a name that is no plain
// file name refused, and one address back in the folder shown.
void TestFileChooser::saveProposesAName()
{
    Warnings warnings;
    Folder f({u"old report.xlsx"_qs, u"notes.txt"_qs});
    ChooserScreen c;
    QVERIFY(c.load());
    auto answer = askSave(u"تقرير الاقتطاع 2025-03.xlsx"_qs);
    QTRY_VERIFY(c.opened());
    // The field shows an Arabic name with its date in order and its extension last.
    const QString proposed = c.item(u"chooserName"_qs)->property("text").toString();
    QCOMPARE(proposed, Bidi::file(u"تقرير الاقتطاع 2025-03.xlsx"_qs));
    const QString order = ReadingOrder::misplaced(proposed, {u"تقرير الاقتطاع"_qs, u"2025-03.xlsx"_qs});
    QVERIFY2(order.isEmpty(), qPrintable(order));
    QVERIFY(!c.item(u"chooserCount"_qs)->isVisible());
    for (const QString &name : {u"تقرير الاقتطاع 2025-03.xlsx"_qs, u"جرد-INV-2051.csv"_qs, u"old report.xlsx"_qs})
        QVERIFY2(FileChooserModel::fieldName(FileChooserModel::shownName(name)) == name, qPrintable(FileChooserModel::fieldName(FileChooserModel::shownName(name)).toUtf8().toHex()));
    c.goTo(f.path());
    QCOMPARE(names(*c.model()), QStringList{u"old report.xlsx"_qs});
    // The list shows the name isolated as the field does.
    QStringList rowTexts;
    std::function<void(QQuickItem *)> texts = [&](QQuickItem *i) {
        if (i->inherits("QQuickText"))
            rowTexts << i->property("text").toString();
        for (QQuickItem *child : i->childItems())
            texts(child);
    };
    texts(c.row(0));
    QVERIFY2(rowTexts.contains(Bidi::file(u"old report.xlsx"_qs)), qPrintable(rowTexts.join(u'|')));
    c.click(c.row(0));
    QCOMPARE(Bidi::bare(c.item(u"chooserName"_qs)->property("text").toString()), u"old report.xlsx"_qs);
    c.item(u"chooserName"_qs)->setProperty("text", u"../x.xlsx"_qs);
    c.click(c.item(u"chooserAccept"_qs));
    QTest::qWait(50);
    QVERIFY(!answer->done && c.opened());
    c.item(u"chooserName"_qs)->setProperty("text", u"الشهر.xlsx"_qs);
    c.click(c.item(u"chooserAccept"_qs));
    QTRY_VERIFY(answer->done);
    QCOMPARE(answer->urls, QList<QUrl>{QUrl::fromLocalFile(f.path(u"الشهر.xlsx"_qs))});
    QTRY_VERIFY(!c.opened());
    // The open panel after it is an open panel again.
    auto open = ask();
    QTRY_VERIFY(c.opened());
    QVERIFY(c.item(u"chooserCount"_qs)->isVisible());
    c.key(Qt::Key_Escape);
    QTRY_VERIFY(open->done);
    QVERIFY2(warnings.all().isEmpty(), qPrintable(warnings.all().join(u'\n')));
}

void TestFileChooser::saveRefusesNamesThatAreNoPlainFileName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("plain");
    QTest::newRow("arabic with digits") << u"تقرير 2025-03.csv"_qs << true;
    QTest::newRow("dots inside") << u"a..b.csv"_qs << true;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("dot dot") << u".."_qs << false;
    QTest::newRow("slash") << u"../x.csv"_qs << false;
    QTest::newRow("line feed") << u"a\nb.csv"_qs << false;
    QTest::newRow("carriage return") << u"a\rb.csv"_qs << false;
    QTest::newRow("tab") << u"a\tb.csv"_qs << false;
    QTest::newRow("NUL") << QString(u"a\0b.csv"_qs) << false;
    // Shows as "report-vsc.exe" but is "report-" + "exe.csv" reversed: the type lies.
    QTest::newRow("right-to-left override") << u"report-\u202Evsc.exe"_qs << false;
    QTest::newRow("right-to-left mark") << u"\u200Fa.csv"_qs << false;
    QTest::newRow("isolate") << u"a\u2067b.csv"_qs << false;
    QTest::newRow("line separator") << u"a\u2028b.csv"_qs << false;
}

void TestFileChooser::saveRefusesNamesThatAreNoPlainFileName()
{
    QFETCH(QString, name);
    QFETCH(bool, plain);
    QCOMPARE(FileChooserModel::plainFileName(name), plain);
    Folder f({});
    FileChooserModel m;
    QVERIFY(m.go(f.path()));
    QCOMPARE(m.saveUrl(name).isEmpty(), !plain);
    QCOMPARE(m.saveNote().isEmpty(), plain || name.isEmpty());
    QVERIFY(!m.replacing());
}

// A name of a file already there is asked about on the panel; the same name again replaces
// it, another name or another folder asks afresh, and a folder's name is refused.
void TestFileChooser::saveAsksBeforeReplacing()
{
    Warnings warnings;
    Folder f({u"old report.xlsx"_qs, u"sub.xlsx/"_qs});
    ChooserScreen c;
    QVERIFY(c.load());
    auto answer = askSave(u"old report.xlsx"_qs);
    QTRY_VERIFY(c.opened());
    c.goTo(f.path());
    QQuickItem *note = c.item(u"chooserSaveNote"_qs);
    QQuickItem *accept = c.item(u"chooserAccept"_qs);
    QVERIFY(note && accept);
    QVERIFY(!note->isVisible());
    QCOMPARE(accept->property("text").toString(), u"حفظ"_qs);

    c.click(accept);
    QTRY_VERIFY(note->isVisible());
    QCOMPARE(note->property("text").toString(), u"يوجد ملف بهذا الاسم في هذا المجلد. أتستبدله؟"_qs);
    QCOMPARE(accept->property("text").toString(), u"استبدال"_qs);
    QVERIFY(!answer->done && c.opened());

    // Another name drops the question; a folder's name is refused.
    c.item(u"chooserName"_qs)->setProperty("text", u"sub.xlsx"_qs);
    QVERIFY(!note->isVisible());
    c.click(accept);
    QTRY_COMPARE(note->property("text").toString(), u"يوجد مجلد بهذا الاسم هنا: اختر اسماً آخر."_qs);
    QCOMPARE(accept->property("text").toString(), u"حفظ"_qs);
    c.item(u"chooserName"_qs)->setProperty("text", u"old\nreport.xlsx"_qs);
    c.click(accept);
    QTRY_COMPARE(note->property("text").toString(), u"لا يصلح هذا اسماً لملف: أزل منه «/» ومحارف التحكّم والاتجاه."_qs);
    QVERIFY(!answer->done && c.opened());

    // Asked about, then confirmed: the file's address comes back.
    c.item(u"chooserName"_qs)->setProperty("text", u"old report.xlsx"_qs);
    c.click(accept);
    QTRY_COMPARE(accept->property("text").toString(), u"استبدال"_qs);
    QVERIFY(!answer->done);
    c.click(accept);
    QTRY_VERIFY(answer->done);
    QCOMPARE(answer->urls, QList<QUrl>{QUrl::fromLocalFile(f.path(u"old report.xlsx"_qs))});
    QTRY_VERIFY(!c.opened());
    QVERIFY2(warnings.all().isEmpty(), qPrintable(warnings.all().join(u'\n')));
}

void TestFileChooser::keyboardWayRound()
{
    Warnings warnings;
    Folder f({u"sub/"_qs, u"sub/inner.pdf"_qs, u"a.pdf"_qs, u"b.pdf"_qs, u"c.pdf"_qs});
    ChooserScreen c;
    QVERIFY(c.load());
    auto answer = ask();
    QTRY_VERIFY(c.opened());
    c.goTo(f.path());
    c.click(c.row(1));
    QTRY_VERIFY(c.focusIn(u"chooserList"_qs));

    // Tab goes round the sheet's parts and never leaves it; Shift+Tab goes back.
    const QStringList round{u"chooserAccept"_qs, u"chooserCancel"_qs, u"chooserUp"_qs, u"chooserPath"_qs, u"chooserList"_qs};
    for (const QString &name : round) {
        c.key(Qt::Key_Tab);
        QTRY_VERIFY2(c.focusIn(name), qPrintable(name + u" expected, focus on "_qs
                                                 + (c.focused() ? c.focused()->objectName() : u"nothing"_qs)));
    }
    c.key(Qt::Key_Backtab, Qt::ShiftModifier);
    QTRY_VERIFY(c.focusIn(u"chooserPath"_qs));
    c.key(Qt::Key_Tab);
    QTRY_VERIFY(c.focusIn(u"chooserList"_qs));

    // In the list: into a folder with Return, back with Backspace, a run with Shift+Down.
    c.key(Qt::Key_Up);
    c.key(Qt::Key_Up);
    QCOMPARE(c.model()->current(), 0);
    c.key(Qt::Key_Return);
    QTRY_COMPARE(c.model()->folder(), f.path(u"sub"_qs));
    QVERIFY(c.opened());
    c.key(Qt::Key_Backspace);
    QTRY_COMPARE(c.model()->folder(), f.path());
    c.key(Qt::Key_Down);
    c.key(Qt::Key_Down, Qt::ShiftModifier);
    QCOMPARE(chosenNames(*c.model()), QStringList({u"a.pdf"_qs, u"b.pdf"_qs}));
    c.key(Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(c.model()->chosenCount(), 3);

    // Return on the focused cancel button cancels, and in the list it takes the choice.
    c.key(Qt::Key_Tab);
    c.key(Qt::Key_Tab);
    QTRY_VERIFY(c.focusIn(u"chooserCancel"_qs));
    c.key(Qt::Key_Return);
    QTRY_VERIFY(answer->done);
    QVERIFY(answer->urls.isEmpty());

    auto taken = ask();
    QTRY_VERIFY(c.opened());
    QTRY_VERIFY(c.focusIn(u"chooserList"_qs));
    c.goTo(f.path());
    c.key(Qt::Key_Tab);
    QTRY_VERIFY(c.focusIn(u"chooserList"_qs));
    c.key(Qt::Key_Down);
    c.key(Qt::Key_Down);
    c.key(Qt::Key_Return);
    QTRY_VERIFY(taken->done);
    QCOMPARE(taken->urls, QList<QUrl>{QUrl::fromLocalFile(f.path(u"a.pdf"_qs))});
    QVERIFY2(warnings.all().isEmpty(), qPrintable(warnings.all().join(u'\n')));
}

QTEST_MAIN(TestFileChooser)
#include "tst_filechooser.moc"
