// The kit's Text bounds what it lays out, on every Text and every kit type built on one, while
// what it is given stays whole with whoever gave it: a text of megabytes draws at once. The
// kit's FontMetrics and TextMetrics measure what a Text draws, and a styled line's escaped
// parts keep it within the styled bound with its markup whole.

#include "KitTest.h"

#include "ShownText.h"
#include "ThreadCpu.h"

#include <QFontMetricsF>
#include <QQuickItem>

class TestKitText : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void boundsEveryText();
    // A field and a note field given a text too long to edit: the page still draws at once, the
    // text shows read-only with a note, and the field gives back the whole text.
    void editorsHoldALongText_data();
    void editorsHoldALongText();
    // A held text opens at the head's start, and the note stands under the field's text in
    // every one-line field, also where the caller fixes the field's height.
    void heldFieldShowsItsStart();
    void metricsMeasureWhatIsDrawn();
    void escapedPartsKeepTheMarkup_data();
    void escapedPartsKeepTheMarkup();
};

namespace {

// The Text item that draws `item`: the item itself or its first Text below.
QQuickItem *drawer(QQuickItem *item)
{
    if (!item || item->inherits("QQuickText"))
        return item;
    for (QQuickItem *child : item->childItems())
        if (QQuickItem *found = drawer(child))
            return found;
    return nullptr;
}

} // namespace

void TestKitText::boundsEveryText()
{
    KitTest::Warnings w;
    KitTest::Scene scene;
    fake::ThreadCpu cpu;
    QVERIFY(scene.load(R"(
import Teravo.UI
import QtQuick
import Teravo.UI
Item {
    width: 600; height: 400
    property string whole: "ميم ".repeat(500000)
    property int changes: 0
    Column {
        width: 300
        Text { objectName: "text"; width: parent.width; text: whole; textFormat: Text.PlainText; elide: Text.ElideRight
               onTextChanged: changes++ }
        Text { objectName: "wrapped"; width: parent.width; text: whole; wrapMode: Text.Wrap; maximumLineCount: 3 }
        H1 { objectName: "h1"; width: parent.width; text: whole }
        TD { objectName: "td"; width: parent.width; height: 30; text: whole }
        MarkedText { objectName: "marked"; width: parent.width; text: whole; markFrom: 0; markLength: 3 }
        // A styled line of bounded parts keeps its markup whole; one of megabytes is bounded too.
        Text { objectName: "styled"; width: parent.width; text: "<b>" + "م".repeat(3000) + "</b> " + "ن".repeat(3000); textFormat: Text.StyledText }
        Text { objectName: "styledHuge"; width: parent.width; textFormat: Text.StyledText; text: "<b>" + whole + "</b>" }
    }
})", QSize(600, 400)));
    QVERIFY(KitTest::still(scene.root));
    // Each of the five would lay out two million letters (seconds each) without the bound.
    QVERIFY2(cpu.elapsedMs() < fake::patient(1000), qPrintable(QString::number(cpu.elapsedMs())));

    const QString whole = scene.root->property("whole").toString();
    QCOMPARE(whole.size(), 2000000);
    for (const char *name : {"text", "wrapped", "h1", "td", "marked"}) {
        QQuickItem *text = drawer(scene.find<QQuickItem>(QString::fromLatin1(name)));
        QVERIFY2(text, name);
        const QString shown = text->property("text").toString();
        QVERIFY2(shown.size() <= ShownText::most, name);
        QVERIFY2(shown.endsWith(QChar(0x2026)), name);
        QVERIFY2(whole.startsWith(shown.chopped(1)), name);
    }
    const QString styled = scene.find<QQuickItem>(QStringLiteral("styled"))->property("text").toString();
    QCOMPARE(styled, QStringLiteral("<b>") + QString(3000, QChar(0x0645)) + QStringLiteral("</b> ") + QString(3000, QChar(0x0646)));
    QVERIFY(scene.find<QQuickItem>(QStringLiteral("styledHuge"))->property("text").toString().size() <= ShownText::markupMost);
    // The TD keeps what it was given; only its Text is bounded.
    QVERIFY(scene.find<QQuickItem>(QStringLiteral("td"))->property("text").toString() == whole);

    // A text within the bound shows as it is, and a binding follows its source.
    const int changes = scene.root->property("changes").toInt();
    scene.root->setProperty("whole", QStringLiteral("نص قصير"));
    for (const char *name : {"text", "wrapped", "h1", "td", "marked"})
        QCOMPARE(drawer(scene.find<QQuickItem>(QString::fromLatin1(name)))->property("text").toString(), QStringLiteral("نص قصير"));
    QCOMPARE(scene.root->property("changes").toInt(), changes + 1);
    QCOMPARE(ShownText::bound(QString(ShownText::most, u'x')), QString(ShownText::most, u'x'));
    QVERIFY2(w.all().isEmpty(), qPrintable(w.all().join(u'\n')));
}

void TestKitText::editorsHoldALongText_data()
{
    QTest::addColumn<int>("letters");
    QTest::addColumn<bool>("held");
    QTest::newRow("within the bound") << int(ShownText::editorMost) << false;
    QTest::newRow("past it") << int(ShownText::editorMost + 1) << true;
    QTest::newRow("10 MB") << (5 << 20) << true;
}

void TestKitText::editorsHoldALongText()
{
    QFETCH(int, letters);
    QFETCH(bool, held);
    KitTest::Warnings w;
    KitTest::Scene scene;
    fake::ThreadCpu cpu;
    QVERIFY(scene.load(QStringLiteral(R"(
import Teravo.UI
import QtQuick
import Teravo.UI
Column {
    width: 400; spacing: 8
    property string whole: "ميم ".repeat(%1 / 4) + "م".repeat(%1 % 4)
    Field { objectName: "field"; width: 400; text: whole }
    TextArea { objectName: "area"; width: 400; text: whole }
})").arg(letters).toUtf8(), QSize(400, 400)));
    QVERIFY(KitTest::still(scene.root));
    QVERIFY2(cpu.elapsedMs() < fake::patient(1000), qPrintable(QString::number(cpu.elapsedMs())));
    const QString whole = scene.root->property("whole").toString();
    QCOMPARE(whole.size(), letters);
    for (const char *name : {"field", "area"}) {
        QQuickItem *editor = scene.find<QQuickItem>(QString::fromLatin1(name));
        QVERIFY(editor);
        QVERIFY2(editor->property("text").toString() == whole, name);
        QQuickItem *input = nullptr;
        for (QQuickItem *item : editor->findChildren<QQuickItem *>())
            if (item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit"))
                input = item;
        QVERIFY(input);
        QCOMPARE(input->property("readOnly").toBool(), held);
        QCOMPARE(input->property("held").toBool(), held);
        QVERIFY(input->property("text").toString() == whole);
        const QString note = QString::fromLatin1(name) == QLatin1String("field") ? QStringLiteral("fieldHeld") : QStringLiteral("textAreaHeld");
        QCOMPARE(editor->findChild<QQuickItem *>(note)->isVisible(), held);
    }
    // A text short enough to edit makes the fields editable again.
    scene.root->setProperty("whole", QStringLiteral("قصير"));
    for (const char *name : {"field", "area"}) {
        QQuickItem *editor = scene.find<QQuickItem>(QString::fromLatin1(name));
        QCOMPARE(editor->property("text").toString(), QStringLiteral("قصير"));
        for (QQuickItem *item : editor->findChildren<QQuickItem *>())
            if (item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit"))
                QVERIFY(!item->property("readOnly").toBool());
    }
    QVERIFY2(w.all().isEmpty(), qPrintable(w.all().join(u'\n')));
}

void TestKitText::heldFieldShowsItsStart()
{
    KitTest::Warnings w;
    KitTest::Scene scene;
    QVERIFY(scene.load(QStringLiteral(R"(
import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.UI
Item {
    width: 420; height: 420
    // As the program's window lays the fields out.
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true
    property string whole: "عنوان " + "ميم ".repeat(%1)
    Column {
        width: 400; spacing: 8
        Field { objectName: "field"; width: 400; text: whole }
        // Callers that give the field a height of one line.
        Field { objectName: "fixed"; width: 400; height: 38; text: whole }
        Captioned { caption: "صفته"; width: 400; SuggestField { objectName: "suggest"; width: parent.width; text: whole } }
        SearchField { objectName: "search"; width: 400; text: whole }
    }
})").arg(ShownText::editorMost / 4 + 10).toUtf8(), QSize(420, 420)));
    QVERIFY(KitTest::still(scene.root));
    for (const char *name : {"field", "fixed", "suggest", "search"}) {
        QQuickItem *field = scene.find<QQuickItem>(QString::fromLatin1(name));
        QVERIFY2(field, name);
        QQuickItem *input = nullptr;
        for (QQuickItem *item : field->findChildren<QQuickItem *>())
            if (item->inherits("QQuickTextInput"))
                input = item;
        QVERIFY2(input && input->property("held").toBool(), name);
        // The head's first letters are in the field's sight.
        QRectF first;
        QMetaObject::invokeMethod(input, "positionToRectangle", Q_RETURN_ARG(QRectF, first), Q_ARG(int, 0));
        QVERIFY2(first.x() >= -1 && first.x() <= input->width() + 1,
                 qPrintable(QStringLiteral("%1: the head's start at %2 in a field %3 wide").arg(name).arg(first.x()).arg(input->width())));
        // The note is under the text, never over it.
        QQuickItem *note = field->findChild<QQuickItem *>(QStringLiteral("fieldHeld"));
        QVERIFY2(note && note->isVisible(), name);
        const QRectF text = KitTest::sceneRect(input);
        const QRectF noteRect = KitTest::sceneRect(note);
        QVERIFY2(noteRect.top() >= text.bottom(),
                 qPrintable(QStringLiteral("%1: the note from %2, the text down to %3").arg(name).arg(noteRect.top()).arg(text.bottom())));
    }
    // A field that sizes itself makes room for its note, so what follows it starts under it.
    for (const char *name : {"field", "suggest", "search"}) {
        QQuickItem *field = scene.find<QQuickItem>(QString::fromLatin1(name));
        const QRectF note = KitTest::sceneRect(field->findChild<QQuickItem *>(QStringLiteral("fieldHeld")));
        QVERIFY2(note.bottom() <= KitTest::sceneRect(field).bottom() + 0.5, name);
    }
    QVERIFY2(w.all().isEmpty(), qPrintable(w.all().join(u'\n')));
}

void TestKitText::metricsMeasureWhatIsDrawn()
{
    KitTest::Warnings w;
    KitTest::Scene scene;
    fake::ThreadCpu cpu;
    QVERIFY(scene.load(R"(
import Teravo.UI
import QtQuick
import Teravo.UI
Item {
    width: 400; height: 100
    property string whole: "ميم ".repeat(2500000)
    property string brief: "ميم"
    FontMetrics { id: fm; font: Font.plex(13, Font.Regular) }
    TextMetrics { id: tm; objectName: "tm"; font: fm.font; text: whole }
    property font face: fm.font
    // A column as wide as its widest label, as a list sizes its status column.
    property real widest: [whole, brief].reduce((w, t) => Math.max(w, fm.advanceWidth(t)), 0)
    property real tight: fm.tightBoundingRect(whole).width
    property real box: fm.boundingRect(whole).width
    property string elided: fm.elidedText(whole, Qt.ElideRight, 100)
    property real shortWidth: fm.advanceWidth(brief)
    property real measured: tm.advanceWidth
})", QSize(400, 100)));
    // Each measure of ten million units takes seconds whole.
    QVERIFY2(cpu.elapsedMs() < fake::patient(1000), qPrintable(QString::number(cpu.elapsedMs())));
    const QFontMetricsF metrics(scene.root->property("face").value<QFont>());
    const QString whole = scene.root->property("whole").toString();
    const qreal drawn = metrics.horizontalAdvance(ShownText::bound(whole));
    QCOMPARE(scene.root->property("widest").toReal(), drawn);
    QCOMPARE(scene.root->property("measured").toReal(), drawn);
    QCOMPARE(scene.root->property("box").toReal(), metrics.boundingRect(ShownText::bound(whole)).width());
    QCOMPARE(scene.root->property("tight").toReal(), metrics.tightBoundingRect(ShownText::bound(whole)).width());
    QVERIFY(scene.root->property("elided").toString().size() < 100);
    // A text within the bound measures as Qt measures it, and the metrics give the text back whole.
    QCOMPARE(scene.root->property("shortWidth").toReal(), metrics.horizontalAdvance(QStringLiteral("ميم")));
    QCOMPARE(scene.find<QObject>(QStringLiteral("tm"))->property("text").toString(), whole);
    QVERIFY2(w.all().isEmpty(), qPrintable(w.all().join(u'\n')));
}

void TestKitText::escapedPartsKeepTheMarkup_data()
{
    QTest::addColumn<QString>("part");
    QTest::addColumn<bool>("cut");
    QTest::newRow("short, escaped") << QStringLiteral("<b>Tom & \"Jerry\"</b>") << false;
    QTest::newRow("bound of plain letters") << QString(ShownText::most, QChar(0x0645)) << false;
    QTest::newRow("a letter past it") << QString(ShownText::most + 1, QChar(0x0645)) << true;
    QTest::newRow("1,000 ampersands") << QString(1000, u'&') << true;
    QTest::newRow("quotes and letters") << QStringLiteral("\"م").repeated(1000) << true;
    QTest::newRow("10 MB of <") << QString(5 << 20, u'<') << true;
}

// A styled line of two escaped parts (as the late page's awaiting bar and the sale page's lines
// build one) stays within what a styled Text keeps, so its closing tags are drawn.
void TestKitText::escapedPartsKeepTheMarkup()
{
    QFETCH(QString, part);
    QFETCH(bool, cut);
    const QString shown = ShownText::escaped(part);
    QVERIFY(shown.size() <= ShownText::most);
    QCOMPARE(shown.endsWith(QChar(0x2026)), cut);
    if (!cut)
        QCOMPARE(shown, part.toHtmlEscaped());
    else
        QVERIFY(part.toHtmlEscaped().startsWith(shown.chopped(1)));

    KitTest::Warnings w;
    KitTest::Scene scene;
    QVERIFY(scene.load(R"(
import Teravo.UI
import QtQuick
import Teravo.UI
Text { width: 400; textFormat: Text.StyledText; wrapMode: Text.Wrap }
)", QSize(400, 100)));
    const QString line = QStringLiteral("<font color=\"#7A8498\"><b>") + shown + QStringLiteral("</b></font> ")
        + shown + QStringLiteral("<b>") + shown + QStringLiteral("</b>");
    scene.root->setProperty("text", line);
    QCOMPARE(scene.root->property("text").toString(), line);
    QVERIFY2(w.all().isEmpty(), qPrintable(w.all().join(u'\n')));
}

QTEST_MAIN(TestKitText)
#include "tst_kittext.moc"
