// The kit's controls in a live scene: the gallery rendered to PNG (any QML warning fails),
// the key monitor ahead of the focused field, the pager's typed jump, the column layout in
// both directions, the drop area's switches, and a button enabled while hidden.

#include "ButtonLook.h"
#include "Fmt.h"
#include "FileDrop.h"
#include "KeyMonitor.h"
#include "KitTest.h"
#include "XInput.h"

#include <QFile>
#include <QQmlProperty>
#include <QStyleHints>
#include <QSignalSpy>

using KitTest::Scene;
using KitTest::Warnings;

namespace {

QByteArray scene(const QByteArray &body)
{
    return "import Teravo.UI\nimport QtQuick\nimport Teravo.UI\n" + body;
}

// Every item under `top` in the visual tree (delegates of a Repeater have no QObject parent).
QList<QQuickItem *> allItems(QQuickItem *top)
{
    QList<QQuickItem *> out;
    for (QQuickItem *c : top->childItems()) {
        out << c;
        out << allItems(c);
    }
    return out;
}

QQuickItem *item(const Scene &s, const char *name)
{
    for (QQuickItem *i : allItems(s.window->contentItem())) {
        if (i->objectName() == QLatin1String(name))
            return i;
    }
    qWarning("no item %s", name);
    return nullptr;
}

QPoint centre(QQuickItem *i)
{
    return i->mapToScene(QPointF(i->width() / 2, i->height() / 2)).toPoint();
}

} // namespace

class TestControlsScene : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void gallery();
    void keyMonitor();
    void pagerTyping();
    void colsLayout_data();
    void colsLayout();
    void rowsMadeAtTheirHeight();
    void keyboard();
    void hiddenLayerTakesNoKeyboard();
    void markedTextStaysJoined();
    void disabledButtonsHover();
    void dropArea();
    void comboAndSwitches();
    void shapes();
    void buttonEnabledLater();
    void passwordDotsMatchTheText();
    void toolTipsArePlainText();
    void tipGoesWithItsItem();
    void cursorRestsWithoutInput();
    void softGoldButton();
    void noteTakesAClickAnywhere();
    void avatarShowsWholeCharacters_data();
    void avatarShowsWholeCharacters();
    void avatarCutsALongCharacterBetweenCodePoints();
};

void TestControlsScene::gallery()
{
    Warnings warnings;
    QFile file(QStringLiteral(TERAVO_GALLERY));
    QVERIFY(file.open(QIODevice::ReadOnly));
    Scene s;
    QVERIFY(s.load(file.readAll(), QSize(1280, 1560)));
    QTest::qWait(50);
    QVERIFY(s.grab().save(KitTest::shot(u"controls-gallery"_qs)));

    // Close-ups of the finer parts, twice the size.
    for (const char *name : {"zoom-fields", "zoom-pager", "zoom-buttons", "zoom-marks"}) {
        QQuickItem *part = item(s, name);
        QVERIFY(part);
        const QImage close = s.grab().copy(part->mapRectToScene(part->boundingRect()).toRect());
        QVERIFY(close.scaled(close.size() * 2, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                    .save(KitTest::shot(u"controls-"_qs + QString::fromLatin1(name))));
    }

    // Hover: one button kind at a time, and a clickable table row.
    for (const char *name : {"button-normal", "button-primary", "button-gold", "button-danger", "button-nav", "button-ghost", "row0"}) {
        QQuickItem *target = item(s, name);
        QVERIFY(target);
        QTest::mouseMove(s.window.get(), centre(target));
        QTest::qWait(200); // past the 0.12 s colour change
        const QRect area = target->mapRectToScene(target->boundingRect()).toRect().adjusted(-12, -12, 12, 12);
        QVERIFY(s.grab().copy(area).save(KitTest::shot(u"controls-hover-"_qs + QString::fromLatin1(name))));
    }

    // The open drop-down over the page.
    QQuickItem *combo = item(s, "combo");
    QVERIFY(combo);
    QTest::mouseClick(s.window.get(), Qt::LeftButton, {}, centre(combo));
    QTRY_VERIFY(combo->property("open").toBool());
    QTest::qWait(50);
    const QRect around = combo->mapRectToScene(combo->boundingRect()).toRect().adjusted(-60, -10, 60, 160);
    QVERIFY(s.grab().copy(around).save(KitTest::shot(u"controls-combo-open"_qs)));

    // The drop highlight, as the screenshot mode forces it.
    FileDrop::setForceHover(true);
    QTest::qWait(20);
    QVERIFY(s.grab().save(KitTest::shot(u"controls-gallery-drop"_qs)));
    FileDrop::setForceHover(false);

    QVERIFY2(warnings.all().isEmpty(), qPrintable(warnings.all().join(u'\n')));
}

void TestControlsScene::keyMonitor()
{
    Warnings warnings;
    Scene s;
    QVERIFY(s.load(scene(R"(
Item {
    width: 400; height: 200
    property var seen: []
    property int submits: 0
    property bool swallowReturn: true
    Field { objectName: "field"; focus: true; width: 300; onSubmit: parent.submits++ }
    KeyMonitor {
        objectName: "monitor"
        active: true
        handle: (key, modifiers) => {
            seen.push([key, modifiers])
            if (key === Qt.Key_K && (modifiers & Qt.ControlModifier))
                return true
            return key === Qt.Key_Return && swallowReturn
        }
    }
})"), QSize(400, 200)));
    QQuickItem *field = item(s, "field");
    auto *monitor = s.find<KeyMonitor>(u"monitor"_qs);
    QVERIFY(field && monitor);
    QTRY_VERIFY(field->hasActiveFocus());
    QVERIFY(monitor->installed());
    QQuickWindow *w = s.window.get();

    // Seen first and swallowed: the field never gets Return; other keys go on, once each.
    QTest::keyClick(w, Qt::Key_Return);
    QCOMPARE(s.root->property("submits").toInt(), 0);
    QTest::keyClick(w, Qt::Key_A);
    QTest::keyClick(w, Qt::Key_K, Qt::ControlModifier);
    QTest::keyClick(w, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(field->property("text").toString(), u"a"_qs);
    // The keypad's Enter is its own key, and the field takes it as a submit.
    QCOMPARE(s.root->property("submits").toInt(), 1);
    const QVariantList seen = s.root->property("seen").toList();
    // The Control key itself is a press of its own.
    QCOMPARE(seen.size(), 5);
    QCOMPARE(seen[0].toList()[0].toInt(), int(Qt::Key_Return));
    QCOMPARE(seen[1].toList()[0].toInt(), int(Qt::Key_A));
    QCOMPARE(seen[2].toList()[0].toInt(), int(Qt::Key_Control));
    QCOMPARE(seen[3].toList()[0].toInt(), int(Qt::Key_K));
    QCOMPARE(seen[3].toList()[1].toInt(), int(Qt::ControlModifier));
    QCOMPARE(seen[4].toList()[0].toInt(), int(Qt::Key_Enter));

    // Switched off: nothing is seen, Return reaches the field.
    monitor->setActive(false);
    QVERIFY(!monitor->installed());
    QTest::keyClick(w, Qt::Key_Return);
    QCOMPARE(s.root->property("submits").toInt(), 2);
    QCOMPARE(s.root->property("seen").toList().size(), 5);

    // On again, then hidden with its view: removed.
    monitor->setActive(true);
    QVERIFY(monitor->installed());
    monitor->setVisible(false);
    QVERIFY(!monitor->installed());
    monitor->setVisible(true);
    QVERIFY(monitor->installed());
    delete monitor;
    QTest::keyClick(w, Qt::Key_Return);
    QCOMPARE(s.root->property("submits").toInt(), 3);

    QVERIFY2(warnings.all().isEmpty(), qPrintable(warnings.all().join(u'\n')));
}

void TestControlsScene::pagerTyping()
{
    Warnings warnings;
    Scene s;
    QVERIFY(s.load(scene(R"(
Item {
    width: 700; height: 100
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true
    property var asked: []
    Pager { objectName: "pager"; width: 700; page: 1; size: 10; total: 50; onGo: (p) => parent.asked.push(p) }
    Rectangle { objectName: "elsewhere"; y: 70; width: 50; height: 20; Field { anchors.fill: parent; objectName: "other" } }
})"), QSize(700, 100)));
    QQuickItem *pager = item(s, "pager");
    QQuickItem *box = item(s, "pagerBox");
    QQuickItem *next = item(s, "pagerNext");
    QQuickItem *previous = item(s, "pagerPrevious");
    QVERIFY(pager && box && next && previous);
    QCOMPARE(box->property("text").toString(), u"1"_qs);
    QVERIFY(!previous->isEnabled());
    QVERIFY(next->isEnabled());
    QQuickWindow *w = s.window.get();
    auto asked = [&] { return s.root->property("asked").toList(); };

    // The Arabic-Indic three, confirmed with Return: page 3 asked, plain digits in the box.
    box->forceActiveFocus();
    box->setProperty("text", QString());
    QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, u"٣"_qs, Qt::NoModifier);
    QTest::keyClick(w, Qt::Key_Return);
    QCOMPARE(asked(), (QVariantList{3}));
    QCOMPARE(box->property("text").toString(), u"3"_qs);

    // Typed but not confirmed: leaving the box puts the current page back.
    box->setProperty("text", QString());
    QTest::keyClick(w, Qt::Key_4);
    item(s, "other")->forceActiveFocus();
    QCOMPARE(box->property("text").toString(), u"1"_qs);
    QCOMPARE(asked().size(), 1);

    // The caller moves to the last page: the box follows and the next button turns off.
    pager->setProperty("page", 5);
    QCOMPARE(box->property("text").toString(), u"5"_qs);
    QVERIFY(!next->isEnabled());
    QTest::mouseClick(w, Qt::LeftButton, {}, centre(previous));
    QCOMPARE(asked(), (QVariantList{3, 4}));

    // A list that fits one page: no pager, no room.
    pager->setProperty("total", 10);
    QVERIFY(!pager->isVisible());
    QCOMPARE(pager->implicitHeight(), 0.0);

    QVERIFY2(warnings.all().isEmpty(), qPrintable(warnings.all().join(u'\n')));
}

void TestControlsScene::colsLayout_data()
{
    QTest::addColumn<bool>("rtl");
    QTest::addColumn<QString>("alignment");
    QTest::addColumn<QList<qreal>>("xs");
    QTest::addColumn<QList<qreal>>("ys");
    // Cells: 10 high; 60 wide and 20 high (auto); 30 high. Row 400 × 40, spec 100,auto,*.
    QTest::newRow("rtl centre") << true << "Qt.AlignVCenter" << QList<qreal>{300, 240, 0} << QList<qreal>{15, 10, 5};
    QTest::newRow("ltr centre") << false << "Qt.AlignVCenter" << QList<qreal>{0, 100, 160} << QList<qreal>{15, 10, 5};
    QTest::newRow("top") << true << "Qt.AlignTop" << QList<qreal>{300, 240, 0} << QList<qreal>{0, 0, 0};
    QTest::newRow("bottom") << true << "Qt.AlignBottom" << QList<qreal>{300, 240, 0} << QList<qreal>{30, 20, 10};
}

void TestControlsScene::colsLayout()
{
    QFETCH(bool, rtl);
    QFETCH(QString, alignment);
    QFETCH(QList<qreal>, xs);
    QFETCH(QList<qreal>, ys);
    Warnings warnings;
    Scene s;
    const QByteArray qml = scene(QStringLiteral(R"(
Item {
    width: 400; height: 40
    LayoutMirroring.enabled: %1
    LayoutMirroring.childrenInherit: true
    Cols {
        objectName: "cols"
        width: 400; height: 40
        spec: "100,auto,*"
        alignment: %2
        Rectangle { objectName: "c0"; implicitHeight: 10 }
        Rectangle { objectName: "c1"; implicitWidth: 60; implicitHeight: 20 }
        Rectangle { objectName: "c2"; implicitWidth: 5; implicitHeight: 30 }
    }
})").arg(rtl ? u"true"_qs : u"false"_qs, alignment).toUtf8());
    QVERIFY(s.load(qml, QSize(400, 40)));
    QQuickItem *cols = item(s, "cols");
    QVERIFY(cols);
    QTRY_COMPARE(item(s, "c2")->width(), 240.0);
    const QList<qreal> widths{100, 60, 240};
    for (int i = 0; i < 3; ++i) {
        QQuickItem *c = item(s, qPrintable(u"c"_qs + QString::number(i)));
        QCOMPARE(c->x(), xs[i]);
        QCOMPARE(c->y(), ys[i]);
        QCOMPARE(c->width(), widths[i]);
    }
    // Measured alone: the sum of the ideal widths, as tall as the tallest cell.
    QCOMPARE(cols->implicitWidth(), 65.0);
    QCOMPARE(cols->implicitHeight(), 30.0);

    // Mirroring switched at run time moves the columns.
    QQmlProperty(s.root, u"LayoutMirroring.enabled"_qs, qmlContext(s.root)).write(!rtl);
    QTRY_COMPARE(item(s, "c0")->x(), rtl ? 0.0 : 300.0);

    QVERIFY2(warnings.all().isEmpty(), qPrintable(warnings.all().join(u'\n')));
}

// A list makes rows until its height is full, reading each row's height as the row is made:
// a row laid out by the kit has its height then, so the list makes only the rows it shows (a
// row still 0 high inside would have it make every row of a page several times over).
void TestControlsScene::rowsMadeAtTheirHeight()
{
    Warnings warnings;
    Scene s;
    const QByteArray qml = scene(QStringLiteral(R"(
Item {
    id: root
    width: 400; height: 400
    property int made: 0
    property real shortest: 1e9
    ListView {
        objectName: "list"
        anchors.fill: parent
        cacheBuffer: 0
        model: 1000
        delegate: Rectangle {
            required property int index
            width: ListView.view.width
            height: cells.implicitHeight + 24
            Component.onCompleted: { root.made += 1; root.shortest = Math.min(root.shortest, height) }
            Cols {
                id: cells
                anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter }
                spec: "*,*"
                Item {
                    implicitHeight: lines.implicitHeight
                    Stack {
                        id: lines
                        anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter }
                        spacing: 2
                        Rectangle { implicitHeight: 20 }
                        Rectangle { implicitHeight: 16 }
                    }
                }
                Rectangle { implicitHeight: 12 }
            }
        }
    }
})").toUtf8());
    QVERIFY(s.load(qml, QSize(400, 400)));
    QQuickItem *list = item(s, "list");
    QVERIFY(list);
    QTRY_VERIFY(list->property("count").toInt() == 1000);
    // Rows of 20 + 2 + 16 + 24 = 62: seven fill the 400 high list.
    QCOMPARE(s.root->property("shortest").toReal(), 62.0);
    QCOMPARE(s.root->property("made").toInt(), 7);
    QVERIFY2(warnings.all().isEmpty(), qPrintable(warnings.all().join(u'\n')));
}

void TestControlsScene::dropArea()
{
    Warnings warnings;
    Scene s;
    QVERIFY(s.load(scene(R"(
Item {
    width: 300; height: 100
    DropArea { objectName: "taking"; width: 100; height: 50; onFiles: (urls) => {} }
    DropArea { objectName: "deaf"; width: 100; height: 50 }
    DropArea { objectName: "off"; active: false; width: 100; height: 50; onFiles: (urls) => {} }
})"), QSize(300, 100)));
    QQuickItem *taking = item(s, "taking");
    QQuickItem *deaf = item(s, "deaf");
    QQuickItem *off = item(s, "off");
    QVERIFY(FileDrop::listens(taking, u"files"_qs));
    QVERIFY(!FileDrop::listens(deaf, u"files"_qs));
    QCOMPARE(taking->property("allowed").toStringList(), FileDrop::allowedList());

    QVERIFY(!taking->property("hovering").toBool());
    FileDrop::setForceHover(true);
    QVERIFY(taking->property("hovering").toBool());
    QVERIFY(deaf->property("hovering").toBool());
    QVERIFY(!off->property("hovering").toBool());
    FileDrop::setForceHover(false);
    QVERIFY(!taking->property("hovering").toBool());

    QVERIFY2(warnings.all().isEmpty(), qPrintable(warnings.all().join(u'\n')));
}

// The soft gold button in its two sizes: icon, title, insets and corners; the keyboard clicks it.
void TestControlsScene::softGoldButton()
{
    Warnings warnings;
    Scene s;
    QVERIFY(s.load(scene(R"(
Item {
    width: 600; height: 200
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true
    property int clicks: 0
    SoftGoldButton { objectName: "big"; title: "وضع التجربة"; icon: "flask-conical"; onClicked: parent.clicks++ }
    SoftGoldButton { objectName: "small"; y: 80; small: true; title: "وضع التجربة"; icon: "flask-conical" }
})"), QSize(600, 200)));
    struct Want { const char *name; qreal icon; int title; qreal across; qreal down; };
    for (const Want &want : {Want{"big", 16, 13, 16, 9}, Want{"small", 14, 12, 10, 6}}) {
        QQuickItem *b = item(s, want.name);
        QVERIFY(b);
        QQuickItem *icon = nullptr, *title = nullptr;
        for (QQuickItem *c : allItems(b)) {
            if (c->objectName() == QLatin1String("softGoldIcon"))
                icon = c;
            if (c->objectName() == QLatin1String("softGoldTitle"))
                title = c;
        }
        QVERIFY(icon && title);
        QCOMPARE(icon->property("size").toReal(), want.icon);
        QCOMPARE(title->property("font").value<QFont>().pixelSize(), want.title);
        QQuickItem *row = icon->parentItem();
        QCOMPARE(b->implicitWidth(), row->implicitWidth() + 2 * want.across);
        QCOMPARE(b->implicitHeight(), row->implicitHeight() + 2 * want.down);
        // The icon stands first: on the right in a right-to-left window.
        QVERIFY(icon->mapToScene(QPointF()).x() > title->mapToScene(QPointF()).x());
    }
    QQuickItem *big = item(s, "big");
    big->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(s.window.get(), Qt::Key_Space);
    QTest::keyClick(s.window.get(), Qt::Key_Return);
    QTest::mouseClick(s.window.get(), Qt::LeftButton, {}, centre(big));
    QTRY_COMPARE(s.root->property("clicks").toInt(), 3);
}

void TestControlsScene::comboAndSwitches()
{
    Warnings warnings;
    Scene s;
    QVERIFY(s.load(scene(R"(
Item {
    width: 600; height: 300
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true
    property var written: []
    Combo {
        objectName: "combo"
        selection: "b"
        options: [["a", "أول"], ["b", "ثان"], ["b", "مكرر"]]
        onEdited: (v) => written.push(v)
    }
    Segmented {
        objectName: "seg"; y: 60
        selection: "none"
        items: [["x", "الكل"], ["y", "المفتوحة"]]
        onEdited: (k) => written.push(k)
    }
    Check { objectName: "check"; y: 120; title: "تذكرني"; on: false; onEdited: (v) => written.push(v) }
    Combo { objectName: "narrow"; y: 180; width: 110; selection: "n"; options: [["n", "Nom et prénom du titulaire"]] }
})"), QSize(600, 300)));
    QQuickItem *combo = item(s, "combo");
    QVERIFY(combo);
    QQuickWindow *w = s.window.get();
    auto written = [&] { return s.root->property("written").toList(); };

    // The first matching option names the choice; none matching reads "—".
    QCOMPARE(combo->property("chosen").toString(), u"ثان"_qs);
    combo->setProperty("selection", u"zz"_qs);
    QCOMPARE(combo->property("chosen").toString(), u"—"_qs);
    combo->setProperty("selection", u"b"_qs);

    // Narrower than its label, a drop-down shortens the label and keeps its chevron inside.
    {
        QQuickItem *narrow = item(s, "narrow");
        auto inside = [&](const char *name) -> QQuickItem * {
            for (QQuickItem *i : allItems(narrow))
                if (i->objectName() == QLatin1String(name))
                    return i;
            return nullptr;
        };
        QQuickItem *label = inside("comboLabel");
        QQuickItem *chevron = inside("comboChevron");
        QVERIFY(label && chevron);
        QTRY_VERIFY(label->property("truncated").toBool());
        const QRectF box = narrow->mapRectToScene(QRectF(0, 0, narrow->width(), narrow->height()));
        QVERIFY(box.contains(chevron->mapRectToScene(QRectF(0, 0, chevron->width(), chevron->height()))));
        QVERIFY(box.contains(label->mapRectToScene(QRectF(0, 0, label->width(), label->height()))));
    }

    // A click opens the list, another closes it without writing anything; so does Escape.
    QTest::mouseClick(w, Qt::LeftButton, {}, centre(combo));
    QTRY_VERIFY(combo->property("open").toBool());
    QTest::mouseClick(w, Qt::LeftButton, {}, centre(combo));
    QTRY_VERIFY(!combo->property("open").toBool());
    QTest::mouseClick(w, Qt::LeftButton, {}, centre(combo));
    QTRY_VERIFY(combo->property("open").toBool());
    QTest::keyClick(w, Qt::Key_Escape);
    QTRY_VERIFY(!combo->property("open").toBool());
    QVERIFY(written().isEmpty());

    // Picking the first row writes its value and closes the list.
    QTest::mouseClick(w, Qt::LeftButton, {}, centre(combo));
    QTRY_VERIFY(combo->property("open").toBool());
    QList<QQuickItem *> rows;
    for (QQuickItem *i : allItems(w->contentItem())) {
        if (QString::fromLatin1(i->metaObject()->className()).startsWith(u"ComboRow"))
            rows << i;
    }
    QCOMPARE(rows.size(), 3);
    // Laid out before the next frame, as a user first sees them.
    QTRY_VERIFY(rows[2]->y() > rows[1]->y() && rows[1]->y() > rows[0]->y());
    // Both rows of the repeated value carry the check mark.
    QCOMPARE(rows[1]->property("selected").toBool(), true);
    QCOMPARE(rows[2]->property("selected").toBool(), true);
    QTest::mouseClick(w, Qt::LeftButton, {}, centre(rows[0]));
    QTRY_VERIFY(!combo->property("open").toBool());
    QCOMPARE(written(), (QVariantList{u"a"_qs}));

    // A segment writes its key; the check box writes the flipped flag.
    QQuickItem *seg = item(s, "seg");
    const QPointF first = seg->mapToScene(QPointF(seg->width() - 20, seg->height() / 2));
    QTest::mouseClick(w, Qt::LeftButton, {}, first.toPoint());
    QCOMPARE(written().last().toString(), u"x"_qs);
    QTest::mouseClick(w, Qt::LeftButton, {}, centre(item(s, "check")));
    QCOMPARE(written().last().toBool(), true);

    QVERIFY2(warnings.all().isEmpty(), qPrintable(warnings.all().join(u'\n')));
}

// Every focusable control is one stop of the Tab chain in reading order (right to left, then
// down); hidden and disabled ones are skipped; Space and Return click, the arrows move a switch
// and walk a drop-down's or a suggestion list's rows.
void TestControlsScene::keyboard()
{
    Warnings warnings;
    Scene s;
    QVERIFY(s.load(scene(R"(
Column {
    width: 700; height: 700
    spacing: 8
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true
    property var written: []
    function note(v) { written = written.concat([v]) }
    Row {
        spacing: 8
        Field { objectName: "field" }
        MoneyField { objectName: "money" }
        SearchField { objectName: "search"; width: 150 }
    }
    Row {
        spacing: 8
        QButton { objectName: "button"; onClicked: note("button"); Text { text: "حفظ" } }
        QButton { objectName: "off"; enabled: false; Text { text: "معطل" } }
        QButton { objectName: "hidden"; visible: false; Text { text: "مخفي" } }
        IconButton { objectName: "iconButton"; icon: "plus"; title: "إضافة"; onClicked: note("icon") }
        SquareButton { objectName: "square"; icon: "x"; onClicked: note("square") }
    }
    Check { objectName: "check"; title: "تذكرني"; on: false; onEdited: (v) => note(v) }
    OptionCard { objectName: "card"; width: 300; title: "نقداً"; icon: "wallet"; onClicked: note("card") }
    Segmented {
        objectName: "seg"; selection: "x"
        items: [["x", "الكل"], ["y", "المفتوحة"], ["z", "المغلقة"]]
        onEdited: (k) => { note(k); selection = k }
    }
    TabStrip {
        objectName: "tabs"; selection: "a"
        items: [["a", "الأقساط"], ["b", "الدفعات"]]
        onEdited: (k) => { note(k); selection = k }
    }
    Combo {
        objectName: "combo"; selection: "b"
        options: [["a", "أول"], ["b", "ثان"], ["c", "ثالث"]]
        onEdited: (v) => { note(v); selection = v }
    }
    SuggestField {
        objectName: "suggest"; width: 250
        options: ["أخ", "أب", "جار"]
        onEdited: (t) => { note(t); text = t }
    }
    TextArea { objectName: "note" }
}
)"), QSize(700, 700)));
    QQuickWindow *w = s.window.get();
    auto written = [&] { return s.root->property("written").toList(); };
    auto key = [&](Qt::Key k) { QTest::keyClick(w, k); };

    item(s, "field")->forceActiveFocus();
    const QStringList chain{u"field"_qs, u"money"_qs, u"search"_qs, u"button"_qs, u"iconButton"_qs,
                            u"square"_qs, u"check"_qs, u"card"_qs, u"seg"_qs, u"tabs"_qs,
                            u"combo"_qs, u"suggest"_qs, u"note"_qs};
    for (qsizetype i = 1; i < chain.size(); ++i)
        QCOMPARE(KitTest::tab(w), chain[i]);
    for (qsizetype i = chain.size() - 2; i >= 0; --i)
        QCOMPARE(KitTest::tab(w, true), chain[i]);

    // Reading order: each stop of a row lies left of the one before it.
    for (int i = 0; i < 2; ++i)
        QVERIFY(item(s, qPrintable(chain[i + 1]))->mapToScene({0, 0}).x() < item(s, qPrintable(chain[i]))->mapToScene({0, 0}).x());

    auto focus = [&](const char *name) { item(s, name)->forceActiveFocus(Qt::TabFocusReason); };
    focus("button");
    key(Qt::Key_Space);
    key(Qt::Key_Return);
    focus("square");
    key(Qt::Key_Enter);
    focus("check");
    key(Qt::Key_Space);
    focus("card");
    key(Qt::Key_Return);
    QCOMPARE(written(), (QVariantList{u"button"_qs, u"button"_qs, u"square"_qs, true, u"card"_qs}));

    // The arrows point the way they move: left is the next choice in a right-to-left window.
    focus("seg");
    key(Qt::Key_Left);
    key(Qt::Key_Left);
    key(Qt::Key_Left);
    key(Qt::Key_Right);
    focus("tabs");
    key(Qt::Key_Left);
    QCOMPARE(written().mid(5), (QVariantList{u"y"_qs, u"z"_qs, u"y"_qs, u"b"_qs}));

    // Return opens the drop-down on the chosen row; Down and Return pick the next one and the
    // focus comes back to the control; Escape closes without a choice.
    QQuickItem *combo = item(s, "combo");
    focus("combo");
    key(Qt::Key_Return);
    QTRY_VERIFY(combo->property("open").toBool());
    key(Qt::Key_Down);
    key(Qt::Key_Return);
    QTRY_VERIFY(!combo->property("open").toBool());
    QCOMPARE(written().last().toString(), u"c"_qs);
    QTRY_COMPARE(KitTest::focusedName(w), u"combo"_qs);
    key(Qt::Key_Space);
    QTRY_VERIFY(combo->property("open").toBool());
    key(Qt::Key_Escape);
    QTRY_VERIFY(!combo->property("open").toBool());
    QTRY_COMPARE(KitTest::focusedName(w), u"combo"_qs);
    QCOMPARE(written().size(), 10);

    // The suggestion list: Down opens it and walks it, Return takes the row, and typing stays in
    // the field.
    QQuickItem *suggest = item(s, "suggest");
    focus("suggest");
    key(Qt::Key_Down);
    QTRY_VERIFY(suggest->property("open").toBool());
    key(Qt::Key_Down);
    key(Qt::Key_Return);
    QTRY_VERIFY(!suggest->property("open").toBool());
    QCOMPARE(written().last().toString(), u"أب"_qs);
    QCOMPARE(KitTest::focusedName(w), u"suggest"_qs);

    // Tab leaves the note instead of typing a tab into it.
    focus("note");
    QTest::keyClick(w, Qt::Key_A);
    QTest::keyClick(w, Qt::Key_B);
    QCOMPARE(KitTest::tab(w, true), u"suggest"_qs);
    QCOMPARE(item(s, "note")->property("text").toString().size(), 2);

    QVERIFY2(warnings.all().isEmpty(), qPrintable(warnings.all().join(u'\n')));
}

// A mark inside a word leaves the word shaped as one: the line is exactly as wide as the same
// text unmarked, which it is not when the marked letters take their separate forms. A line too
// long for its width ends in an ellipsis inside it (never scrolled to show a piece of it), and
// the mark stays on the letters it marks, inside what is drawn.
// A modal layer hidden in a page takes nothing of the page's keyboard as the page opens: the
// field the page gives it to keeps it. Shown, the layer takes it; closed, it gives it back.
void TestControlsScene::hiddenLayerTakesNoKeyboard()
{
    Warnings warnings;
    Scene s;
    QVERIFY(s.load(scene(R"(
Item {
    width: 400; height: 200
    property bool open: false
    FocusScope {
        objectName: "page"
        anchors.fill: parent
        // Made before the field: a layer that asked for its scope's focus would keep it.
        ModalLayer {
            objectName: "layer"
            visible: parent.parent.open
            onDismissed: parent.parent.open = false
            QButton { objectName: "inside"; anchors.centerIn: parent; Text { text: "×" } }
        }
        Field { objectName: "first"; width: 200; focus: true }
    }
})"), QSize(400, 200)));
    QQuickWindow *w = s.window.get();
    QQuickItem *first = item(s, "first");
    item(s, "page")->forceActiveFocus();
    QVERIFY2(first->hasActiveFocus(), qPrintable(KitTest::focusedName(w)));
    s.root->setProperty("open", true);
    QTRY_COMPARE(KitTest::focusedName(w), QStringLiteral("layer"));
    QTest::keyClick(w, Qt::Key_Tab);
    QCOMPARE(KitTest::focusedName(w), QStringLiteral("inside"));
    QTest::keyClick(w, Qt::Key_Escape);
    QCOMPARE(s.root->property("open").toBool(), false);
    QTRY_VERIFY2(first->hasActiveFocus(), qPrintable(KitTest::focusedName(w)));
    QVERIFY2(warnings.all().isEmpty(), qPrintable(warnings.all().join(u'\n')));
}

void TestControlsScene::markedTextStaysJoined()
{
    Warnings warnings;
    Scene s;
    QVERIFY(s.load(scene(R"(
Column {
    width: 500; height: 200
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true
    Text { objectName: "plain"; text: "ثلاجة بوعلام"; font: Font.plex(15, Font.Bold) }
    MarkedText { objectName: "lamAlef"; text: "ثلاجة بوعلام"; markFrom: 0; markLength: 2; font: Font.plex(15, Font.Bold) }
    MarkedText { objectName: "middle"; text: "ثلاجة بوعلام"; markFrom: 6; markLength: 4; font: Font.plex(15, Font.Bold) }
    MarkedText { objectName: "start"; width: 60; text: "ثلاجة برايت 420 لتر"; markFrom: 0; markLength: 5; font: Font.plex(15, Font.Bold) }
    MarkedText { objectName: "cutAway"; width: 60; text: "ثلاجة برايت 420 لتر"; markFrom: 16; markLength: 3; font: Font.plex(15, Font.Bold) }
    MarkedText { objectName: "latin"; width: 60; text: "Bright fridge 420"; markFrom: 0; markLength: 6; font: Font.plex(15, Font.Bold) }
}
)"), QSize(500, 200)));
    const qreal plain = item(s, "plain")->implicitWidth();
    auto markOf = [&](QQuickItem *t) -> QQuickItem * {
        for (QQuickItem *c : t->childItems()) {
            if (c->objectName() == QLatin1String("mark"))
                return c;
        }
        return nullptr;
    };
    for (const char *name : {"lamAlef", "middle"}) {
        QQuickItem *marked = item(s, name);
        QVERIFY(markOf(marked) && markOf(marked)->isVisible() && markOf(marked)->width() > 4);
        QVERIFY(!marked->property("truncated").toBool());
        QVERIFY2(qAbs(marked->property("contentWidth").toReal() - plain) < 0.5,
                 qPrintable(QStringLiteral("%1: %2 against %3").arg(QLatin1String(name)).arg(marked->property("contentWidth").toReal()).arg(plain)));
    }
    // Right to left, the first letters stand at the right-hand edge; the second word is marked
    // to their left.
    const QRectF first = markOf(item(s, "lamAlef"))->mapRectToItem(item(s, "lamAlef"), QRectF(0, 0, markOf(item(s, "lamAlef"))->width(), 1));
    QVERIFY2(qAbs(first.right() - item(s, "lamAlef")->width()) < 1.5, qPrintable(QString::number(first.right())));
    QVERIFY(markOf(item(s, "middle"))->x() + markOf(item(s, "middle"))->width() < first.left());
    for (const char *name : {"start", "cutAway", "latin"}) {
        QQuickItem *cut = item(s, name);
        QVERIFY2(cut->property("truncated").toBool(), name);
        QVERIFY2(cut->property("contentWidth").toReal() <= cut->width() + 0.5,
                 qPrintable(QStringLiteral("%1: %2 drawn in %3").arg(QLatin1String(name)).arg(cut->property("contentWidth").toReal()).arg(cut->width())));
        QQuickItem *m = markOf(cut);
        QVERIFY(m);
        if (m->isVisible())
            QVERIFY2(m->x() >= -0.5 && m->x() + m->width() <= cut->width() + 0.5,
                     qPrintable(QStringLiteral("%1: mark %2 to %3 in %4").arg(QLatin1String(name)).arg(m->x()).arg(m->x() + m->width()).arg(cut->width())));
    }
    // The start of a cut name keeps its mark at its own edge; a mark on letters cut away shows nothing.
    QQuickItem *start = item(s, "start");
    QVERIFY(markOf(start)->isVisible() && markOf(start)->width() > 10);
    QVERIFY2(qAbs(markOf(start)->x() + markOf(start)->width() - start->width()) < 2,
             qPrintable(QStringLiteral("%1 to %2 in %3").arg(markOf(start)->x()).arg(markOf(start)->x() + markOf(start)->width()).arg(start->width())));
    QVERIFY(!markOf(item(s, "cutAway"))->isVisible());
    QQuickItem *latin = item(s, "latin");
    QVERIFY(markOf(latin)->isVisible() && markOf(latin)->width() > 10);
    QVERIFY2(warnings.all().isEmpty(), qPrintable(warnings.all().join(u'\n')));
}

// The gold, danger, nav and ghost kinds look the same enabled or not, hover included: the
// pointer over a disabled one still gives it its hover colours.
void TestControlsScene::disabledButtonsHover()
{
    Warnings warnings;
    Scene s;
    QVERIFY(s.load(scene(R"(
Row {
    width: 400; height: 60
    spacing: 20
    QButton { objectName: "gold"; kind: "gold"; enabled: false; Text { text: "ذهبي" } }
    QButton { objectName: "primary"; kind: "primary"; enabled: false; Text { text: "أساسي" } }
}
)"), QSize(400, 60)));
    QQuickWindow *w = s.window.get();
    QQuickItem *gold = item(s, "gold");
    QQuickItem *primary = item(s, "primary");
    QTest::mouseMove(w, centre(gold));
    QTRY_VERIFY(gold->property("hovered").toBool());
    const QVariantMap goldLook = gold->property("look").toMap();
    QCOMPARE(goldLook.value(u"background"_qs).value<QColor>(), QColor(0xD9, 0xA6, 0x33));
    // A disabled primary button keeps its disabled colours under the pointer.
    auto background = [&] { return primary->property("look").toMap().value(u"background"_qs).value<QColor>(); };
    const QColor before = background();
    QTest::mouseMove(w, centre(primary));
    QTRY_VERIFY(primary->property("hovered").toBool());
    QCOMPARE(background(), before);
    QVERIFY2(warnings.all().isEmpty(), qPrintable(warnings.all().join(u'\n')));
}

void TestControlsScene::shapes()
{
    Warnings warnings;
    Scene s;
    QVERIFY(s.load(scene(R"(
Item {
    width: 400; height: 400
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true
    property int clicks: 0
    Column {
        objectName: "column"
        width: 400
        ErrorBanner { objectName: "emptyBanner"; width: 400; text: "" }
        Toast { objectName: "noToast"; width: 400; text: undefined }
        ErrorBanner { objectName: "banner"; width: 400; text: "خطأ" }
    }
    Bar { objectName: "bar"; y: 100; width: 200; value: 37.5 }
    Bar { objectName: "fullBar"; y: 110; width: 200; value: 250 }
    Bar { objectName: "emptyBar"; y: 120; width: 200; value: -5 }
    TR { objectName: "rowWith"; y: 150; width: 400; action: () => clicks++ }
    TR { objectName: "rowWithout"; y: 200; width: 400 }
    StatusBadge { objectName: "badge"; y: 260; status: "Late"; text: "نص" }
    Segmented { objectName: "seg"; y: 300; items: [["a", "أ"]] }
})"), QSize(400, 400)));

    // An empty banner or toast takes no room: the real banner stands at the top.
    QCOMPARE(item(s, "banner")->y(), 0.0);
    QVERIFY(item(s, "banner")->height() > 0);

    // 37.5 % of the track, from the right-hand edge; limits at 0 and 100 %.
    auto fill = [&](const char *name) {
        QQuickItem *bar = item(s, name);
        return bar->childItems().at(1);
    };
    QCOMPARE(fill("bar")->width(), 75.0);
    QCOMPARE(fill("bar")->x(), 125.0);
    QCOMPARE(fill("fullBar")->width(), 200.0);
    QCOMPARE(fill("emptyBar")->width(), 0.0);

    // A row takes clicks only with an action.
    QTest::mouseClick(s.window.get(), Qt::LeftButton, {}, centre(item(s, "rowWith")));
    QTest::mouseClick(s.window.get(), Qt::LeftButton, {}, centre(item(s, "rowWithout")));
    QCOMPARE(s.root->property("clicks").toInt(), 1);
    QVERIFY(!item(s, "rowWithout")->property("clickable").toBool());

    // A given text replaces the label and keeps the code's colours.
    QQuickItem *badge = item(s, "badge");
    QCOMPARE(badge->property("shown").toString(), u"نص"_qs);
    QCOMPARE(badge->property("color").value<QColor>(), QColor(u"#FCEAE7"_qs));

    // A switch keeps its own size.
    QQuickItem *seg = item(s, "seg");
    QCOMPARE(seg->width(), seg->implicitWidth());

    QVERIFY2(warnings.all().isEmpty(), qPrintable(warnings.all().join(u'\n')));
}

// A button enabled while it is out of sight shows its enabled colours the moment it appears,
// not a fade that starts from the disabled ones.
void TestControlsScene::buttonEnabledLater()
{
    Warnings warnings;
    Scene s;
    QVERIFY(s.load(scene(R"(
Item {
    width: 300; height: 100
    property bool busy: true
    property bool open: false
    Item {
        visible: parent.open
        QButton {
            id: button
            objectName: "button"
            kind: "primary"
            enabled: !parent.parent.busy
            Text { text: "حفظ"; color: button.fg; font: button.font }
        }
    }
})"), QSize(300, 100)));
    QQuickItem *button = item(s, "button");
    QQuickItem *body = nullptr;
    for (QQuickItem *c : button->childItems()) {
        if (QString::fromLatin1(c->metaObject()->className()).startsWith(u"Box"))
            body = c;
    }
    QVERIFY(body);
    const ButtonColors on = ButtonLook::colors(BtnKind::primary, true, false);
    const ButtonColors off = ButtonLook::colors(BtnKind::primary, false, false);
    QCOMPARE(body->property("fill").value<QColor>(), off.background);

    QTest::qWait(50);
    s.root->setProperty("busy", false);
    s.root->setProperty("open", true);
    QCOMPARE(body->property("fill").value<QColor>(), on.background);
    QCOMPARE(body->property("stroke").value<QColor>(), on.border);
    QCOMPARE(button->property("fg").value<QColor>(), on.foreground);
    QCOMPARE(s.grab().pixelColor(button->mapToScene(QPointF(6, button->height() / 2)).toPoint()), on.background);

    QVERIFY2(warnings.all().isEmpty(), qPrintable(warnings.all().join(u'\n')));
}

// A password's dots are no wider than the letters they hide: the field's own text size, not a
// larger fallback glyph.
void TestControlsScene::passwordDotsMatchTheText()
{
    Warnings warnings;
    Scene s;
    QVERIFY(s.load(scene(R"(
Item {
    width: 400; height: 120
    Field { objectName: "plain"; width: 300; size: 14; text: "abcdefgh" }
    Field { objectName: "secret"; y: 60; width: 300; size: 14; secure: true; text: "abcdefgh" }
})"), QSize(400, 120)));
    auto input = [&](const char *name) {
        QQuickItem *found = nullptr;
        for (QQuickItem *i : allItems(item(s, name))) {
            if (i->inherits("QQuickTextInput"))
                found = i;
        }
        return found;
    };
    QQuickItem *plain = input("plain");
    QQuickItem *secret = input("secret");
    QVERIFY(plain && secret);
    const qreal letters = plain->property("contentWidth").toReal();
    const qreal dots = secret->property("contentWidth").toReal();
    QVERIFY2(dots > 0 && dots <= letters, qPrintable(QStringLiteral("%1 > %2").arg(dots).arg(letters)));
    QVERIFY2(warnings.all().isEmpty(), qPrintable(warnings.all().join(u'\n')));
}

// A tip shows a name from the server as written: markup in it is neither styled nor followed
// (an image tag would make the program fetch an address the server chose).
void TestControlsScene::toolTipsArePlainText()
{
    Warnings warnings;
    Scene s;
    QVERIFY(s.load(scene(R"(
import QtQuick.Controls as QC
Item {
    width: 300; height: 200
    property bool tipShown: false
    Rectangle {
        objectName: "tipped"
        x: 100; y: 100; width: 40; height: 20
        QC.ToolTip.text: "<b>سعيد</b><img src=nonexistent.png>"
        QC.ToolTip.visible: tipShown
    }
})"), QSize(300, 200)));
    s.root->setProperty("tipShown", true);   // shown once in its window
    // The tip every `ToolTip.text` shares belongs to the engine.
    const auto sharedTip = [&s]() -> QObject * {
        for (QObject *c : s.engine.children())
            if (c->inherits("QQuickToolTip"))
                return c;
        return nullptr;
    };
    QTRY_VERIFY(sharedTip());
    QObject *tip = sharedTip();
    QTRY_VERIFY(tip->property("visible").toBool());
    auto *text = tip->property("contentItem").value<QQuickItem *>();
    QVERIFY(text);
    QCOMPARE(text->property("text").toString(), u"<b>سعيد</b><img src=nonexistent.png>"_qs);
    QCOMPARE(text->property("textFormat").toInt(), int(Qt::PlainText));
    QVERIFY2(warnings.all().isEmpty(), qPrintable(warnings.all().join(u'\n')));
}

// A tip opens over its item after its delay; when the item leaves the window or goes while the
// tip waits, the tip opens nowhere and says nothing. Its text is shown as written.
void TestControlsScene::tipGoesWithItsItem()
{
    Warnings warnings;
    Scene s;
    QVERIFY(s.load(scene(R"(
Item {
    width: 300; height: 200
    property bool tipShown: false
    property alias there: loader.active
    property Item moved: null
    Item { id: away }
    Loader {
        id: loader
        sourceComponent: Rectangle {
            objectName: "tipped"
            x: 100; y: 100; width: 40; height: 20
            Tip { objectName: "tip"; shown: tipShown; wait: 50; text: "<b>سعيد</b>" }
        }
    }
    property alias fresh: freshLoader.active
    Loader {
        id: freshLoader
        active: false
        sourceComponent: Rectangle {
            x: 10; y: 10; width: 40; height: 20
            Tip { objectName: "freshTip"; shown: tipShown; wait: 0; text: "جديد" }
        }
    }
})"), QSize(300, 200)));
    const auto tip = [&s] { return s.root->findChild<QObject *>(QStringLiteral("tip")); };
    s.root->setProperty("tipShown", true);
    QTRY_VERIFY(tip()->property("opened").toBool());
    auto *text = tip()->property("contentItem").value<QQuickItem *>();
    QCOMPARE(text->property("textFormat").toInt(), int(Qt::PlainText));

    // Out of the window while it waits: it does not open.
    s.root->setProperty("tipShown", false);
    QTRY_VERIFY(!tip()->property("visible").toBool());
    auto *tipped = s.root->findChild<QQuickItem *>(QStringLiteral("tipped"));
    tipped->setParentItem(nullptr);
    s.root->setProperty("tipShown", true);
    fake::pastDelay(50);
    QVERIFY(!tip()->property("opened").toBool());
    tipped->setParentItem(s.root);
    QTRY_VERIFY(tip()->property("opened").toBool());

    // The item goes while the tip waits.
    s.root->setProperty("tipShown", false);
    QTRY_VERIFY(!tip()->property("visible").toBool());
    s.root->setProperty("tipShown", true);
    s.root->setProperty("there", false);
    fake::pastDelay(50);
    QVERIFY(!tip());

    // An item made under a tip already due (a row rebuilt under the pointer) opens its own.
    s.root->setProperty("fresh", true);
    QTRY_VERIFY(s.root->findChild<QObject *>(QStringLiteral("freshTip"))
                && s.root->findChild<QObject *>(QStringLiteral("freshTip"))->property("opened").toBool());
    QVERIFY2(warnings.all().isEmpty(), qPrintable(warnings.all().join(u'\n')));
}

// A cursor left in a field blinks until no input has come for a while, then is drawn steady and
// the window draws nothing more; a key wakes the blinking, and the key's text is drawn.
void TestControlsScene::cursorRestsWithoutInput()
{
    Scene s;
    QVERIFY(s.load(scene(R"(
Item {
    width: 300; height: 100
    TextInput { objectName: "field"; x: 10; y: 10; width: 200; height: 30; focus: true }
})"), QSize(300, 100)));
    auto *field = s.find<QQuickItem>(QStringLiteral("field"));
    QVERIFY(field);
    field->forceActiveFocus();
    QTRY_VERIFY(field->hasActiveFocus());
    const int flash = QGuiApplication::styleHints()->cursorFlashTime();
    QVERIFY(flash >= 2);
    KitTest::Frames drawn(s.window.get());
    int from = 0;
    const auto frames = [&] { return drawn.count() - from; };

    Kit::restCursorAfter(3 * flash);
    QTRY_VERIFY(frames() >= 3);                      // blinking
    QTRY_COMPARE(QGuiApplication::styleHints()->cursorFlashTime(), 0);
    from = drawn.count();
    fake::pastDelay(2 * flash);                      // four blinks' time: at most the frame that steadied it
    QVERIFY2(frames() <= 1, qPrintable(QString::number(frames())));

    QTest::keyClick(s.window.get(), Qt::Key_A);
    QCOMPARE(QGuiApplication::styleHints()->cursorFlashTime(), flash);
    QCOMPARE(field->property("text").toString(), QStringLiteral("a"));
    QTRY_VERIFY(frames() >= 2);
    Kit::restCursorAfter(Kit::cursorRestAfterMs);
}

// A click through the X server anywhere in a note's box (on its one line, under it down to the
// box's foot, in the margin inside the border) puts the keyboard in the note, and the typing lands
// there rather than in the field that had it.
void TestControlsScene::noteTakesAClickAnywhere()
{
    Warnings warnings;
    Scene s;
    QVERIFY(s.load(scene(R"(
Column {
    width: 400; height: 300
    spacing: 8
    Field { objectName: "field" }
    TextArea { objectName: "note"; width: 300; height: 120; text: "سطر" }
}
)"), QSize(400, 300)));
    XINPUT_REQUIRED();
    QQuickWindow *w = s.window.get();
    QQuickItem *field = item(s, "field");
    QQuickItem *note = item(s, "note");
    QVERIFY(field && note);
    const QList<QPointF> places{{0.5, 0.15}, {0.5, 0.6}, {0.3, 0.92}, {0.5, 0.985}, {0.015, 0.5}};
    for (const QPointF &p : places) {
        field->forceActiveFocus(Qt::TabFocusReason);
        QTRY_VERIFY(field->hasActiveFocus());
        QVERIFY(XInput::click(w, note->mapToScene(QPointF(note->width() * p.x(), note->height() * p.y()))));
        QTRY_VERIFY2(note->hasActiveFocus(), qPrintable(QStringLiteral("a click at %1,%2 left the keyboard on %3").arg(p.x()).arg(p.y()).arg(KitTest::focusedName(w))));
    }
    QVERIFY(XInput::type(w, QStringLiteral("x")));
    QTRY_COMPARE(note->property("text").toString(), QStringLiteral("سطرx"));
    QVERIFY(field->property("text").toString().isEmpty());
    QVERIFY2(warnings.all().isEmpty(), qPrintable(warnings.all().join(u'\n')));
}

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    TestControlsScene t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_controls_scene.moc"

void TestControlsScene::avatarShowsWholeCharacters_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("initials");
    QTest::newRow("plain") << u"Karim Salah"_qs << u"KS"_qs;
    QTest::newRow("joined emoji") << u"\U0001F468\u200D\U0001F469\u200D\U0001F467 Salah"_qs
                                  << u"\U0001F468\u200D\U0001F469\u200D\U0001F467S"_qs;
    QTest::newRow("flag") << u"\U0001F1E9\U0001F1FF Karim"_qs << u"\U0001F1E9\U0001F1FFK"_qs;
    QTest::newRow("two flags") << u"\U0001F1E9\U0001F1FF \U0001F1EB\U0001F1F7"_qs
                               << u"\U0001F1E9\U0001F1FF\U0001F1EB\U0001F1F7"_qs;
    QTest::newRow("tone modifier") << u"\U0001F44D\U0001F3FD Ali"_qs << u"\U0001F44D\U0001F3FDA"_qs;
    QTest::newRow("arabic with marks") << u"\u0645\u064F\u062D\u064E\u0645\u0651\u064E\u062F \u0639\u064E\u0644\u064A"_qs
                                       << u"\u0645\u064F\u0639\u064E"_qs;
    QTest::newRow("emoji then a flag") << u"\U0001F600 \U0001F1E9\U0001F1FF"_qs << u"\U0001F600\U0001F1E9\U0001F1FF"_qs;
    QTest::newRow("flag then an emoji") << u"\U0001F1E9\U0001F1FF \U0001F600"_qs << u"\U0001F1E9\U0001F1FF\U0001F600"_qs;
}

// The avatar shows the initials of a name whole: a joined emoji is one character, not its first
// person; a flag is one, and the second initial stays beside it. Initials a server sends of
// more characters show their first two, whole.
void TestControlsScene::avatarShowsWholeCharacters()
{
    QFETCH(QString, name);
    QFETCH(QString, initials);
    Warnings warnings;
    Scene s;
    QVERIFY(s.load(scene("Avatar { objectName: \"avatar\" }"), QSize(60, 60)));
    QQuickItem *avatar = item(s, "avatar");
    QVERIFY(avatar);
    QQuickItem *shown = nullptr;
    for (QQuickItem *i : allItems(avatar))
        shown = i->property("text").isValid() ? i : shown;
    QVERIFY(shown);
    QCOMPARE(Fmt::initials(name), initials);
    avatar->setProperty("text", initials);
    QCOMPARE(shown->property("text").toString(), initials);
    // A server's text of more characters: its first two, each whole.
    avatar->setProperty("text", initials + initials);
    QCOMPARE(shown->property("text").toString(), initials);
}

// A character past the avatar's bound (a letter under 100,000 marks outside the basic plane) is
// cut between two of its code points, never inside a surrogate pair.
void TestControlsScene::avatarCutsALongCharacterBetweenCodePoints()
{
    Warnings warnings;
    Scene s;
    QVERIFY(s.load(scene("Avatar { objectName: \"avatar\"; text: \"b\" }"), QSize(60, 60)));
    QQuickItem *avatar = item(s, "avatar");
    QVERIFY(avatar);
    QQuickItem *shown = nullptr;
    for (QQuickItem *i : allItems(avatar))
        shown = i->property("text").toString() == u"b"_qs ? i : shown;
    QVERIFY(shown);
    avatar->setProperty("text", u"ba"_qs + QString(u"\U0001D167"_qs).repeated(100'000));
    const QString cut = shown->property("text").toString();
    QVERIFY2(cut.startsWith(u"ba"_qs) && cut.size() > 2 && !cut.back().isHighSurrogate(), qPrintable(QString::number(cut.size())));
    QVERIFY2(warnings.all().isEmpty(), qPrintable(warnings.all().join(u'\n')));
}
