// Rules every QML file of the program keeps, read from the sources so that a screen no test
// visits keeps them too.
//
// A Repeater never sits directly in a Qt Quick layout (RowLayout, ColumnLayout, GridLayout, or
// a component whose root is one): Qt 6.4's layouts keep the list of their children until their
// next polish, and a size change that reaches them before it (another item's polish, a parent
// layout, a binding) lays out delegates the Repeater has already destroyed. Positioners (Row,
// Column, Flow) and the kit's own layouts read their children afresh and are safe.
//
// No script walks a list held by a property (a model's rows, a control's `options`): Qt 6.4
// reads such a list again from its object at every element touched, so a walk over n rows
// builds them n times. A walk goes over a local taken with `Lists.own(...)`, or the figure is
// made in C++ (`Col.widestOf`, a model property).
//
// Every file that imports Qt Quick imports the kit after it: the kit's Text, TextInput, TextEdit,
// FontMetrics and TextMetrics, which bound what they lay out and measure, shadow Qt's only from
// a later import, so a file with Qt Quick last would lay out a reply's text of megabytes whole.
//
// No item uses the tip that `ToolTip.text` shares: it outlives the item that asked for it, and
// opens with no window when the item leaves during its delay. Items declare the kit's `Tip`.

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

namespace {

// The text of a QML file without comments and with every string emptied, so that braces and
// names inside them count for nothing.
QString strip(const QString &s)
{
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == u'/' && i + 1 < s.size() && s[i + 1] == u'/') {
            while (i < s.size() && s[i] != u'\n')
                ++i;
            out += u'\n';
        } else if (c == u'/' && i + 1 < s.size() && s[i + 1] == u'*') {
            i += 2;
            while (i + 1 < s.size() && !(s[i] == u'*' && s[i + 1] == u'/'))
                out += s[i++] == u'\n' ? u"\n" : u"";
            ++i;
        } else if (c == u'"' || c == u'\'' || c == u'`') {
            out += c;
            for (++i; i < s.size() && s[i] != c; ++i) {
                if (s[i] == u'\\')
                    ++i;
            }
            out += c;
        } else {
            out += c;
        }
    }
    return out;
}

QString code(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? strip(QString::fromUtf8(f.readAll())) : QString();
}

// Every QML file of the program, by path.
QStringList programQml()
{
    QStringList out;
    for (QDirIterator it(QStringLiteral(TERAVO_SOURCE_DIR "/src"), {QStringLiteral("*.qml")}, QDir::Files,
                         QDirIterator::Subdirectories);
         it.hasNext();)
        out << it.next();
    return out;
}

// A path as the source tree names it.
QString shortName(const QString &path)
{
    return path.mid(int(qstrlen(TERAVO_SOURCE_DIR)) + 1);
}

struct Object
{
    QString type; // empty for a script block or a property group
    int line = 0;
};

// Calls `visit(type, line, enclosing)` for every object declared in `text`, with the object
// types around it, innermost last.
template <typename F>
void walk(const QString &text, F visit)
{
    static const QRegularExpression brace(uR"(([A-Za-z_][\w.]*)?\s*\{|\})"_qs);
    QList<Object> stack;
    for (auto it = brace.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(0) == u"}") {
            if (!stack.isEmpty())
                stack.removeLast();
            continue;
        }
        QString name = m.captured(1);
        // Object types begin with a capital; `anchors {` and script blocks do not declare one.
        if (name.isEmpty() || !name.front().isUpper())
            name.clear();
        const int line = int(text.left(m.capturedStart()).count(u'\n')) + 1;
        if (!name.isEmpty())
            visit(name, line, stack);
        stack.append({name, line});
    }
}

QString lastSegment(const QString &type) { return type.section(u'.', -1); }

// The Text and Label objects of a stripped QML text whose `text` is bound to anything but one
// string literal and that set no `textFormat`: their lines. Qt's default format (AutoText)
// styles markup found in the text, so a name from the server holding an image tag would make
// the program fetch the address the server chose.
QList<int> textsWithoutFormat(const QString &text)
{
    static const QRegularExpression start(uR"((?<![\w.])(?:\w+\.)?(?:Text|Label)\s*\{)"_qs);
    static const QRegularExpression binding(uR"((?<![\w.])text\s*:\s*([^\n;]*))"_qs);
    static const QRegularExpression format(uR"((?<![\w.])textFormat\s*:)"_qs);
    QList<int> out;
    for (auto it = start.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        // The object's own lines, its children's left out.
        QString own;
        int depth = 1;
        for (qsizetype i = m.capturedEnd(); i < text.size() && depth > 0; ++i) {
            const QChar c = text.at(i);
            if (c == u'{')
                ++depth;
            else if (c == u'}')
                --depth;
            else if (depth == 1)
                own += c;
        }
        const auto bound = binding.match(own);
        if (!bound.hasMatch() || bound.captured(1).trimmed() == u"\"\""_qs || own.contains(format))
            continue;
        out.append(int(text.left(m.capturedStart()).count(u'\n')) + 1);
    }
    return out;
}

// The Qt Controls items of a stripped QML text that lay out a value's text in a text item of
// their own, which the kit's bound never reaches: their lines. A control's text or title is
// drawn by the kit when the control gives it an item of its own (`contentItem`, a dialog's
// `header`); a `Label` is Qt's own text, never the kit's. Only the names the file gives Qt
// Controls count: the kit's and the page's own types are told apart by their import.
QList<int> controlsTextsOfTheirOwn(const QString &text)
{
    struct Shown
    {
        QString property; // what the control shows
        QString item;     // what takes the drawing of it over; empty: nothing does
    };
    static const QHash<QString, Shown> controls = [] {
        QHash<QString, Shown> all{{u"Label"_qs, {u"text"_qs, {}}},
                                  {u"Dialog"_qs, {u"title"_qs, u"header"_qs}},
                                  {u"Page"_qs, {u"title"_qs, u"header"_qs}},
                                  {u"GroupBox"_qs, {u"title"_qs, u"label"_qs}}};
        for (const char16_t *type : {u"MenuItem", u"MenuBarItem", u"Button", u"ToolButton", u"RoundButton",
                                     u"DelayButton", u"CheckBox", u"RadioButton", u"Switch", u"TabButton",
                                     u"ItemDelegate", u"CheckDelegate", u"RadioDelegate", u"SwitchDelegate",
                                     u"SwipeDelegate", u"ToolTip"})
            all.insert(QString::fromUtf16(type), {u"text"_qs, u"contentItem"_qs});
        return all;
    }();
    // The names the file gives Qt Controls: "" when imported unqualified.
    static const QRegularExpression import(uR"(^\s*import\s+QtQuick\.Controls(?:\.\w+)?(?:\s+[\d.]+)?(?:\s+as\s+(\w+))?\s*;?\s*$)"_qs,
                                           QRegularExpression::MultilineOption);
    QSet<QString> names;
    for (auto it = import.globalMatch(text); it.hasNext();)
        names.insert(it.next().captured(1));
    static const QRegularExpression start(uR"((?<![\w.])(?:(\w+)\.)?([A-Z]\w*)\s*\{)"_qs);
    QList<int> out;
    for (auto it = start.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        const auto control = controls.constFind(m.captured(2));
        if (control == controls.cend() || !names.contains(m.captured(1)))
            continue;
        // The object's own lines, its children's left out.
        QString own;
        int depth = 1;
        for (qsizetype i = m.capturedEnd(); i < text.size() && depth > 0; ++i) {
            const QChar c = text.at(i);
            if (c == u'{')
                ++depth;
            else if (c == u'}')
                --depth;
            else if (depth == 1)
                own += c;
        }
        const QRegularExpression binding(uR"((?<![\w.])%1\s*:\s*([^\n;]*))"_qs.arg(control->property));
        const auto bound = binding.match(own);
        if (!bound.hasMatch() || bound.captured(1).trimmed() == u"\"\""_qs)
            continue;
        if (!control->item.isEmpty() && own.contains(QRegularExpression(uR"((?<![\w.])%1\s*:)"_qs.arg(control->item))))
            continue;
        out.append(int(text.left(m.capturedStart()).count(u'\n')) + 1);
    }
    return out;
}

// The lists `text` walks that a property holds: a dotted path (`m.rows`) or a property of the
// file itself (or a script's name for either), other than a read-only one bound to a list
// written in place. A call's result
// (`Lists.own(m.rows)`, `Col.parse(spec)`) and a script's own variables are the script's.
QStringList propertyWalks(const QString &text)
{
    static const QRegularExpression declared(uR"(\bproperty\s+[\w<>]+\s+(\w+)\s*(:\s*\[)?)"_qs);
    static const QRegularExpression readonlyLiteral(uR"(\breadonly\s+property\s+[\w<>]+\s+(\w+)\s*:\s*\[)"_qs);
    QSet<QString> properties;
    for (auto it = declared.globalMatch(text); it.hasNext();)
        properties.insert(it.next().captured(1));
    for (auto it = readonlyLiteral.globalMatch(text); it.hasNext();)
        properties.remove(it.next().captured(1));
    // A script's name for a property's list (`const all = m.rows`) still reads the property.
    static const QRegularExpression alias(uR"(\b(?:const|let|var)\s+(\w+)\s*=\s*([A-Za-z_][\w.]*)\s*(?:;|\n))"_qs);
    for (auto it = alias.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(2).contains(u'.') || properties.contains(m.captured(2)))
            properties.insert(m.captured(1));
    }

    static const QList<QRegularExpression> walks{
        // rows.map(...), m.cancelling.indexOf(...): the receiver ends right before the dot.
        QRegularExpression(uR"((?<![\w.)\]])([A-Za-z_][\w.]*)\s*\.\s*(?:map|filter|reduce|reduceRight|forEach|some|every|find|findIndex|indexOf|lastIndexOf|includes|join|slice|concat|entries|keys|values)\s*\()"_qs),
        QRegularExpression(uR"(\bfor\s*\(\s*(?:const|let|var)\s+\w+\s+(?:of|in)\s+([A-Za-z_][\w.]*)\s*\))"_qs),
        // for (let i = 0; i < options.length; ++i): the condition reads the list every turn.
        QRegularExpression(uR"(\bfor\s*\([^;]*;[^;]*<\s*([A-Za-z_][\w.]*)\.length\b)"_qs),
        QRegularExpression(uR"((?:\.\.\.|\bArray\.from\s*\(\s*)([A-Za-z_][\w.]*))"_qs),
    };
    QStringList found;
    for (const QRegularExpression &walk : walks) {
        for (auto it = walk.globalMatch(text); it.hasNext();) {
            const auto m = it.next();
            const QString receiver = m.captured(1);
            if (receiver.contains(u'.') || properties.contains(receiver))
                found.append(QStringLiteral("%1: %2").arg(text.left(m.capturedStart()).count(u'\n') + 1).arg(m.captured(0)));
        }
    }
    return found;
}

// Why a QML text's imports leave Qt Quick's types unshadowed by the kit's: empty when they do
// not. Qualified imports (`import QtQuick.Controls as QC`) shadow nothing and count for nothing.
QString importOrderFault(const QString &qml)
{
    static const QRegularExpression import(uR"(^\s*import\s+([\w.]+)(?:\s+[\d.]+)?\s*(as\s+\w+)?\s*;?\s*$)"_qs,
                                           QRegularExpression::MultilineOption);
    QString lastQt;
    bool kitAfter = false;
    for (auto it = import.globalMatch(strip(qml)); it.hasNext();) {
        const auto m = it.next();
        if (!m.captured(2).isEmpty())
            continue;
        const QString module = m.captured(1);
        if (module == u"QtQuick" || module.startsWith(u"QtQuick.")) {
            lastQt = module;
            kitAfter = false;
        } else if (module == u"Teravo.UI") {
            kitAfter = true;
        }
    }
    return lastQt.isEmpty() || kitAfter ? QString() : QStringLiteral("Teravo.UI is not imported after ") + lastQt;
}

} // namespace

class TestQmlRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void noRepeaterInQtLayouts();
    void scannerSeesNesting();
    void oneFileToATypeName();
    void textsShowingValuesSetTheirFormat();
    void formatScannerSeesOwnBindingsOnly();
    void noWalkOverAListProperty();
    void noSharedToolTip();
    void controlsShowValuesThroughTheKit();
    void controlsTextScanner();
    void noDirectionMarksJoinedInQml();
    void kitImportedAfterQtQuick();
    void importScanner_data();
    void importScanner();
    void walkScanner_data();
    void walkScanner();
};

void TestQmlRules::noRepeaterInQtLayouts()
{
    // The root type of every component of the program, to see through a component that is a layout.
    QHash<QString, QString> roots;
    QHash<QString, QString> texts;
    for (QDirIterator it(QStringLiteral(TERAVO_SOURCE_DIR "/src"), {QStringLiteral("*.qml")}, QDir::Files,
                         QDirIterator::Subdirectories);
         it.hasNext();) {
        const QString path = it.next();
        texts.insert(path, code(path));
        static const QRegularExpression first(uR"(^\s*(?:import[^\n]*\n\s*)*([A-Z][\w.]*)\s*\{)"_qs);
        const auto m = first.match(texts[path]);
        if (m.hasMatch())
            roots.insert(QFileInfo(path).baseName(), lastSegment(m.captured(1)));
    }
    QVERIFY2(texts.size() > 20, "the program's QML files were not found");

    static const QStringList layouts{u"RowLayout"_qs, u"ColumnLayout"_qs, u"GridLayout"_qs};
    auto isLayout = [&](QString type) {
        for (int depth = 0; depth < 8 && !type.isEmpty(); ++depth) {
            if (layouts.contains(type))
                return true;
            type = roots.value(type);
        }
        return false;
    };

    QStringList found;
    for (auto it = texts.cbegin(); it != texts.cend(); ++it) {
        walk(it.value(), [&](const QString &type, int line, const QList<Object> &around) {
            if (lastSegment(type) != u"Repeater")
                return;
            for (qsizetype i = around.size() - 1; i >= 0; --i) {
                if (around[i].type.isEmpty())
                    continue;
                if (isLayout(lastSegment(around[i].type)))
                    found.append(QStringLiteral("%1:%2: Repeater in %3")
                                     .arg(it.key().mid(int(qstrlen(TERAVO_SOURCE_DIR)) + 1))
                                     .arg(line)
                                     .arg(around[i].type));
                return;
            }
        });
    }
    found.sort();
    QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));
}

// The scanner itself: script blocks, property groups, strings and comments do not fool it.
// A module's QML types are named by their files alone: two families of pages with a file of
// the same name in one module make one of them load the other's screen.
void TestQmlRules::oneFileToATypeName()
{
    for (const char *module : {"/src/Pages", "/src/Views", "/src/UI"}) {
        QHash<QString, QString> seen;
        for (QDirIterator it(QStringLiteral(TERAVO_SOURCE_DIR) + QLatin1String(module), {QStringLiteral("*.qml")}, QDir::Files,
                             QDirIterator::Subdirectories);
             it.hasNext();) {
            const QString path = it.next();
            const QString name = it.fileName();
            QVERIFY2(!seen.contains(name), qPrintable(path + QStringLiteral(" and ") + seen.value(name)));
            seen.insert(name, path);
        }
    }
}

// Every Text or Label that shows a value, not a fixed text, says how to read it; a file whose
// root is a Text (the kit's text styles) sets it for every use.
void TestQmlRules::textsShowingValuesSetTheirFormat()
{
    QStringList found;
    const QStringList files = programQml();
    for (const QString &path : files) {
        const QString text = code(path);
        const QString name = shortName(path);
        for (const int line : textsWithoutFormat(text))
            found.append(QStringLiteral("%1:%2: Text without textFormat").arg(name).arg(line));
        static const QRegularExpression root(uR"(^\s*(?:import[^\n]*\n\s*)*(?:\w+\.)?(?:Text|Label)\s*\{)"_qs);
        if (root.match(text).hasMatch() && !text.contains(QStringLiteral("textFormat")))
            found.append(name + QStringLiteral(": a text style without textFormat"));
    }
    QVERIFY2(files.size() > 20, "the program's QML files were not found");
    found.sort();
    QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));
}

void TestQmlRules::formatScannerSeesOwnBindingsOnly()
{
    const QString sample = strip(uR"(
Item {
    Text { text: "fixed" }
    Text { text: root.name }
    Text { textFormat: Text.PlainText; text: root.name }
    Q.Text {
        text: "a" + root.name
        Rectangle { Text { textFormat: Text.PlainText; text: x } }
    }
    Label { id: l
        textFormat: Text.StyledText
        text: Fmt.escaped(x) }
    Text { elide: Text.ElideRight; font.pixelSize: 12 }
    MarkedText { text: x }
})"_qs);
    QCOMPARE(textsWithoutFormat(sample), QList<int>({4, 6}));
}

void TestQmlRules::scannerSeesNesting()
{
    const QString sample = strip(uR"(
ColumnLayout {
    anchors { fill: parent }
    function f() { if (x) { return "}" } }
    // Repeater { }
    Column { Repeater { model: 3; Item { } } }
    Repeater { model: 2 }
})"_qs);
    QStringList seen;
    walk(sample, [&](const QString &type, int, const QList<Object> &around) {
        QString parent;
        for (qsizetype i = around.size() - 1; i >= 0 && parent.isEmpty(); --i)
            parent = around[i].type;
        if (type == u"Repeater")
            seen.append(parent);
    });
    QCOMPARE(seen, QStringList({u"Column"_qs, u"ColumnLayout"_qs}));
}

void TestQmlRules::noWalkOverAListProperty()
{
    QStringList found;
    const QStringList files = programQml();
    for (const QString &path : files) {
        for (const QString &walk : propertyWalks(code(path)))
            found.append(shortName(path) + u':' + walk);
    }
    QVERIFY2(files.size() > 20, "the program's QML files were not found");
    QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));
}

// A text joined from a value and a direction mark is composed in its model with Bidi, where
// each part is isolated and tested; QML shows it as it is. A fixed text may still hold a mark.
void TestQmlRules::noDirectionMarksJoinedInQml()
{
    static const QRegularExpression joined(
        uR"(("(?:[^"\\\n]|\\.)*(?:\\u(?:200[eEfF]|202[a-eA-E]|206[6-9])|[\x{200E}\x{200F}\x{202A}-\x{202E}\x{2066}-\x{2069}])(?:[^"\\\n]|\\.)*")\s*\+|\+\s*("(?:[^"\\\n]|\\.)*(?:\\u(?:200[eEfF]|202[a-eA-E]|206[6-9])|[\x{200E}\x{200F}\x{202A}-\x{202E}\x{2066}-\x{2069}])))"_qs);
    QVERIFY2(joined.isValid(), qPrintable(joined.errorString()));
    QStringList found;
    const QStringList files = programQml();
    for (const QString &path : files) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n');
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QString line = lines[i].trimmed();
            if (!line.startsWith(QStringLiteral("//")) && joined.match(line).hasMatch())
                found.append(QStringLiteral("%1:%2: %3").arg(shortName(path)).arg(i + 1).arg(line));
        }
    }
    QVERIFY2(files.size() > 20, "the program's QML files were not found");
    QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));
    // The scanner sees a mark joined on either side, escaped or written, and lets a fixed text be.
    QVERIFY(joined.match(QStringLiteral("text: \"\\u200F\" + root.r.meta")).hasMatch());
    QVERIFY(joined.match(QStringLiteral("text: a + \"\\u2069\"")).hasMatch());
    QVERIFY(joined.match(QStringLiteral("text: \"\u200F\" + x")).hasMatch());
    QVERIFY(!joined.match(QStringLiteral("text: \"\\u200FPDF أو صور · أو\"")).hasMatch());
    QVERIFY(!joined.match(QStringLiteral("text: \"a\" + b")).hasMatch());
}

void TestQmlRules::noSharedToolTip()
{
    static const QRegularExpression shared(uR"(\bToolTip\s*\.\s*(visible|text|delay|timeout|show|hide)\b)"_qs);
    QStringList found;
    const QStringList files = programQml();
    for (const QString &path : files) {
        const QString text = code(path);
        for (auto m = shared.globalMatch(text); m.hasNext();) {
            const auto hit = m.next();
            found.append(QStringLiteral("%1:%2").arg(shortName(path))
                             .arg(text.left(hit.capturedStart()).count(u'\n') + 1));
        }
    }
    QVERIFY2(files.size() > 20, "the program's QML files were not found");
    QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));
}

// A control of Qt's that shows a value (a month from the server in a menu) hands its text to the
// kit's Text (the kit's `MenuEntry`, a `contentItem` of its own): Qt's own text item lays out a
// text of megabytes whole, and a menu of one such month took seconds to build.
void TestQmlRules::controlsShowValuesThroughTheKit()
{
    QStringList found;
    const QStringList files = programQml();
    for (const QString &path : files) {
        for (const int line : controlsTextsOfTheirOwn(code(path)))
            found.append(QStringLiteral("%1:%2: a Qt control lays out a value's text itself").arg(shortName(path)).arg(line));
    }
    QVERIFY2(files.size() > 20, "the program's QML files were not found");
    QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));
}

void TestQmlRules::controlsTextScanner()
{
    const QString sample = strip(uR"(import QtQuick
import QtQuick.Controls as QC
import Teravo.UI
Item {
    QC.MenuItem { text: modelData.caption }
    QC.MenuItem { text: "fixed" }
    QC.MenuItem { text: x; contentItem: Text { textFormat: Text.PlainText; text: parent.text } }
    MenuEntry { text: x }
    Button { text: x }
    QC.Label { text: x
        textFormat: Text.PlainText }
    QC.Dialog { title: x }
    QC.Dialog { title: x; header: Item { } }
    T.ItemDelegate { text: x }
    QC.Menu { delegate: QC.MenuItem {
        Item { contentItem: null }
        text: x } }
})"_qs);
    QCOMPARE(controlsTextsOfTheirOwn(sample), QList<int>({5, 10, 12, 15}));
    // Unqualified names are Qt's only when the file imports Qt Controls unqualified.
    QCOMPARE(controlsTextsOfTheirOwn(strip(u"import QtQuick.Controls\nItem { Button { text: x } }"_qs)), QList<int>({2}));
}

void TestQmlRules::kitImportedAfterQtQuick()
{
    QStringList found;
    const QStringList files = programQml();
    for (const QString &path : files) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString fault = importOrderFault(QString::fromUtf8(f.readAll()));
        if (!fault.isEmpty())
            found.append(shortName(path) + QStringLiteral(": ") + fault);
    }
    QVERIFY2(files.size() > 20, "the program's QML files were not found");
    QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));
}

void TestQmlRules::importScanner_data()
{
    QTest::addColumn<QString>("qml");
    QTest::addColumn<bool>("fault");
    QTest::newRow("the kit's header") << u"import Teravo.UI\nimport QtQuick\nimport QtQuick.Layouts\nimport Teravo.UI\nItem {}"_qs << false;
    QTest::newRow("the kit first only") << u"import Teravo.UI\nimport QtQuick\nItem {}"_qs << true;
    QTest::newRow("no kit") << u"import QtQuick\nItem {}"_qs << true;
    QTest::newRow("controls after the kit") << u"import QtQuick\nimport Teravo.UI\nimport QtQuick.Controls\nItem {}"_qs << true;
    QTest::newRow("a version and a semicolon") << u"import QtQuick 2.15;\nimport Teravo.UI 1.0;\nItem {}"_qs << false;
    QTest::newRow("controls qualified") << u"import QtQuick\nimport Teravo.UI\nimport QtQuick.Controls as QC\nItem {}"_qs << false;
    QTest::newRow("pages after the kit") << u"import QtQuick\nimport Teravo.UI\nimport Teravo.Pages\nItem {}"_qs << false;
    QTest::newRow("in a comment") << u"import QtQuick\nimport Teravo.UI\n// import QtQuick.Controls\nItem {}"_qs << false;
    QTest::newRow("no Qt Quick") << u"import QtQml\nQtObject {}"_qs << false;
}

// The import check itself, on small samples of each shape.
void TestQmlRules::importScanner()
{
    QFETCH(QString, qml);
    QFETCH(bool, fault);
    const QString found = importOrderFault(qml);
    QVERIFY2(found.isEmpty() != fault, qPrintable(found));
}

void TestQmlRules::walkScanner_data()
{
    QTest::addColumn<QString>("qml");
    QTest::addColumn<bool>("walks");
    QTest::newRow("map over a model list") << u"Item { property real w: Col.widest(m.rows.map((r) => r.a)) }"_qs << true;
    QTest::newRow("for-of over a model list") << u"Item { property var a: { for (const e of root.m.entries) f(e) } }"_qs << true;
    QTest::newRow("indexed loop over a property") << u"Item { property var options: []\n property int c: { for (let i = 0; i < options.length; ++i) g(options[i]) } }"_qs << true;
    QTest::newRow("alias of a model list") << u"Item { readonly property var rows: page.rows\n function f() { return rows.reduce((a, b) => a + b, 0) } }"_qs << true;
    QTest::newRow("a script's name for a model list") << u"Item { property var c: { const all = m.allAgreements\n for (let i = 0; i < all.length; ++i) f(all[i]) } }"_qs << true;
    QTest::newRow("search in a model list") << u"Item { property bool open: m.cancelling.indexOf(r.id) >= 0 }"_qs << true;
    QTest::newRow("spread of a model list") << u"Item { property var a: [...m.rows] }"_qs << true;
    QTest::newRow("own copy") << u"Item { property var a: { const all = Lists.own(m.rows); for (let i = 0; i < all.length; ++i) f(all[i]) } }"_qs << false;
    QTest::newRow("map over an own copy") << u"Item { property var a: Lists.own(m.shops).map((s) => s.key) }"_qs << false;
    QTest::newRow("list made in C++") << u"Item { property var a: { for (const c of Col.parse(spec)) f(c) } }"_qs << false;
    QTest::newRow("a script's own array") << u"Item { property var a: { const parts = []; parts.push(1); return parts.join(\",\") } }"_qs << false;
    QTest::newRow("read-only literal") << u"Item { readonly property var least: [1, 2]\n property real s: least.reduce((a, b) => a + b, 0) }"_qs << false;
    QTest::newRow("in a comment") << u"Item { // m.rows.map(f)\n }"_qs << false;
}

// The walk finder itself, on small samples of each shape.
void TestQmlRules::walkScanner()
{
    QFETCH(QString, qml);
    QFETCH(bool, walks);
    const QStringList found = propertyWalks(strip(qml));
    QVERIFY2(found.isEmpty() != walks, qPrintable(found.join(u'\n')));
}

QTEST_GUILESS_MAIN(TestQmlRules)
#include "tst_qmlrules.moc"
