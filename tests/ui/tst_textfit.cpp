// The check that every text and every control that takes the keyboard stays inside what holds
// it, on a small scene of each way one runs out: past its card, past its table cell, cut by a
// clip without an ellipsis, across past the page, and pushed out of a list's row card, where the
// list's clip hides it; and the ways it does not: elided, scrolled out of a list, in a sideways
// table.

#include "HolderFit.h"

class TestTextFit : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void findsWhatRunsPast();
    // The kit's row text: whole where its row has room for it, a fraction of a point included;
    // squeezed, it ends in an ellipsis and what follows it stays in the row.
    void fitTextGivesWayOnlyWhenSqueezed_data();
    void fitTextGivesWayOnlyWhenSqueezed();
    // The kit's icon button in a row that lets it give way: its own width and a whole title
    // where the row has room; squeezed, its title ends in an ellipsis and the icon stays whole
    // inside the button.
    void iconButtonTitleGivesWayOnlyWhenSqueezed_data();
    void iconButtonTitleGivesWayOnlyWhenSqueezed();
    // The kit's badge with a long label gives way to what holds it by itself: a table cell
    // (its margin kept clear on both sides) and a column layout; a row layout keeps it whole,
    // and a short label keeps its own width everywhere.
    void badgeGivesWayToItsCell_data();
    void badgeGivesWayToItsCell();
    // Texts drawn over one another and rows shorter than their texts are found; texts stacked
    // one under another, a text on each side of one wide box and a list row clipped to its
    // height are not.
    void findsCrowdedTexts();
};

void TestTextFit::fitTextGivesWayOnlyWhenSqueezed_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("whole");
    QTest::newRow("room to spare") << 274 << true;
    QTest::newRow("squeezed") << 110 << false;
}

void TestTextFit::fitTextGivesWayOnlyWhenSqueezed()
{
    QFETCH(int, width);
    QFETCH(bool, whole);
    KitTest::Warnings w;
    KitTest::Scene scene;
    QVERIFY(scene.load(QStringLiteral(R"(
import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.UI
Item {
    width: 400; height: 100
    LayoutMirroring.enabled: true; LayoutMirroring.childrenInherit: true
    RowLayout {
        objectName: "row"
        width: %1
        spacing: 8
        FitText { objectName: "name"; text: "\u200f\u2068إذن\u2069 · \u2068ياسين مراد\u2069"; font: Font.plex(13.5, Font.Bold) }
        StatusBadge { objectName: "badge"; status: "Pending"; dot: true }
        Item { Layout.fillWidth: true }
    }
})").arg(width).toUtf8(), QSize(400, 100)));
    QVERIFY(KitTest::still(scene.root));
    QQuickItem *row = KitTest::findItem(scene.root, QStringLiteral("row"));
    QQuickItem *name = KitTest::findItem(scene.root, QStringLiteral("name"));
    QQuickItem *badge = KitTest::findItem(scene.root, QStringLiteral("badge"));
    QVERIFY(row && name && badge);
    QCOMPARE(name->property("truncated").toBool(), !whole);
    QVERIFY2(KitTest::sceneRect(row).adjusted(-0.5, 0, 0.5, 0).contains(KitTest::sceneRect(badge)),
             qPrintable(QStringLiteral("the badge at %1 to %2").arg(KitTest::sceneRect(badge).left()).arg(KitTest::sceneRect(badge).right())));
    QVERIFY(KitTest::textsPastHolders(scene.root).isEmpty());
    QVERIFY2(w.all().isEmpty(), qPrintable(w.all().join(u'\n')));
}

void TestTextFit::iconButtonTitleGivesWayOnlyWhenSqueezed_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("whole");
    QTest::newRow("room to spare") << 380 << true;
    QTest::newRow("squeezed") << 150 << false;
}

void TestTextFit::iconButtonTitleGivesWayOnlyWhenSqueezed()
{
    QFETCH(int, width);
    QFETCH(bool, whole);
    KitTest::Warnings w;
    KitTest::Scene scene;
    QVERIFY(scene.load(QStringLiteral(R"(
import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.UI
Item {
    width: 400; height: 100
    LayoutMirroring.enabled: true; LayoutMirroring.childrenInherit: true
    RowLayout {
        objectName: "row"
        width: %1
        spacing: 8
        Item { Layout.preferredWidth: 60 }
        IconButton {
            objectName: "button"
            Layout.fillWidth: true
            Layout.maximumWidth: Math.ceil(implicitWidth)
            kind: "primary"
            icon: "check-check"
            iconSize: 16
            title: "اعتماد نوفمبر 2026 · ⁨الدفعة الثانية⁩"
        }
    }
})").arg(width).toUtf8(), QSize(400, 100)));
    QVERIFY(KitTest::still(scene.root));
    QQuickItem *row = KitTest::findItem(scene.root, QStringLiteral("row"));
    QQuickItem *button = KitTest::findItem(scene.root, QStringLiteral("button"));
    QVERIFY(row && button);
    QQuickItem *title = nullptr;
    QQuickItem *icon = nullptr;
    const auto parts = button->findChildren<QQuickItem *>();
    for (QQuickItem *part : parts) {
        if (part->property("truncated").isValid())
            title = part;
        else if (part->property("kind").toString() == QStringLiteral("check-check") && part->isVisible())
            icon = part;
    }
    QVERIFY(title && icon);
    QCOMPARE(title->property("truncated").toBool(), !whole);
    if (whole)
        QCOMPARE(button->width(), std::ceil(button->implicitWidth()));
    QVERIFY(button->width() < button->implicitWidth() || whole);
    const QRectF box = KitTest::sceneRect(button).adjusted(-0.5, 0, 0.5, 0);
    QVERIFY(KitTest::sceneRect(row).adjusted(-0.5, 0, 0.5, 0).contains(KitTest::sceneRect(button)));
    QVERIFY2(box.contains(KitTest::sceneRect(title)) && box.contains(KitTest::sceneRect(icon)),
             qPrintable(QStringLiteral("the title at %1 to %2, the icon at %3 to %4, the button at %5 to %6")
                            .arg(KitTest::sceneRect(title).left()).arg(KitTest::sceneRect(title).right())
                            .arg(KitTest::sceneRect(icon).left()).arg(KitTest::sceneRect(icon).right())
                            .arg(box.left()).arg(box.right())));
    QVERIFY(KitTest::textsPastHolders(scene.root).isEmpty());
    QVERIFY2(w.all().isEmpty(), qPrintable(w.all().join(u'\n')));
}

void TestTextFit::findsWhatRunsPast()
{
    KitTest::Warnings w;
    KitTest::Scene scene;
    QVERIFY(scene.load(R"(
import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.UI
Item {
    width: 600; height: 400
    readonly property string lengthy: "ميم".repeat(200)
    Card {
        objectName: "card"; x: 10; y: 10; width: 200; height: 80
        Text { objectName: "wide"; width: 300; text: lengthy; elide: Text.ElideRight }
        Text { objectName: "elided"; y: 20; width: 180; text: lengthy; elide: Text.ElideRight }
        ListView {
            y: 40; width: 200; height: 40; clip: true
            model: 5
            delegate: Text { objectName: "row"; height: 30; text: "صف " + index }
        }
    }
    Cols {
        objectName: "cells"; x: 10; y: 100; width: 300; height: 30; spec: "150,150"
        Item { Text { objectName: "chip"; text: lengthy } }
        TD { objectName: "name"; text: lengthy }
    }
    Item {
        objectName: "clip"; x: 10; y: 140; width: 100; height: 30; clip: true
        Text { objectName: "cut"; text: lengthy }
    }
    Flickable {
        x: 10; y: 180; width: 200; height: 40; clip: true; contentWidth: 400
        Cols { width: 400; height: 30; spec: "200,200"; TD { text: "أول" } TD { text: "ثان" } }
        Item { objectName: "far"; x: 340; width: 50; height: 20; activeFocusOnTab: true }
    }
    // A row whose name keeps its whole width: the name and the button beside it are laid out
    // past the row's card, where the list's clip hides them.
    Card {
        x: 330; y: 10; width: 260; height: 80
        ListView {
            anchors.fill: parent; clip: true; model: 1
            delegate: Card {
                objectName: "rowCard"; width: ListView.view.width; height: 60
                RowLayout {
                    anchors.fill: parent
                    Text { objectName: "rowName"; text: lengthy }
                    Item { objectName: "decide"; implicitWidth: 60; implicitHeight: 30; activeFocusOnTab: true }
                }
            }
        }
    }
    Text { objectName: "across"; x: 500; y: 240; text: lengthy; maximumLineCount: 1 }
})", QSize(600, 400)));
    QVERIFY(KitTest::still(scene.root));
    const QStringList found = KitTest::textsPastHolders(scene.root);
    const QString all = found.join(u'\n');
    const auto one = [&](const QString &name, const QString &holder) {
        int n = 0;
        for (const QString &line : found)
            n += line.contains(QStringLiteral("(%1) past its %2").arg(name, holder)) ? 1 : 0;
        return n == 1;
    };
    QVERIFY2(found.size() == 6, qPrintable(all));
    QVERIFY2(one(QStringLiteral("wide"), QStringLiteral("card (card)")), qPrintable(all));
    QVERIFY2(one(QStringLiteral("cut"), QStringLiteral("clip (clip)")), qPrintable(all));
    QVERIFY2(one(QStringLiteral("across"), QStringLiteral("page")), qPrintable(all));
    QVERIFY2(one(QStringLiteral("rowName"), QStringLiteral("card (rowCard)")), qPrintable(all));
    QVERIFY2(one(QStringLiteral("decide"), QStringLiteral("card (rowCard)")), qPrintable(all));
    // The cell's own text spills across the next column; the elided cell beside it does not.
    QVERIFY2(one(QStringLiteral("chip"), QStringLiteral("cell")) && !all.contains(QStringLiteral("(name)")), qPrintable(all));
    // Each line holds the text's head and the overflow: the wide text, elided at 300, is 100 px
    // past its card of 200 (1 px of the card's edge is its own).
    const QString wide = found.filter(QStringLiteral("(wide)")).value(0);
    QVERIFY2(wide.startsWith(QStringLiteral("\"ميمميم")) && wide.endsWith(QStringLiteral("by 99 px")), qPrintable(wide));
    QVERIFY2(w.all().isEmpty(), qPrintable(w.all().join(u'\n')));
}

void TestTextFit::badgeGivesWayToItsCell_data()
{
    QTest::addColumn<QString>("holder");   // the badge's place, %1 its label
    QTest::addColumn<bool>("lengthy");
    QTest::addColumn<qreal>("room");       // the width it may take; 0: its own
    const QString cell = QStringLiteral("Item { width: 100; height: 30; StatusBadge { objectName: \"badge\"; anchors { left: parent.left; leftMargin: 12; verticalCenter: parent.verticalCenter } status: \"Pending\"; text: %1; dot: true } }");
    const QString column = QStringLiteral("ColumnLayout { width: 100; StatusBadge { objectName: \"badge\"; status: \"Pending\"; text: %1; dot: true } }");
    const QString row = QStringLiteral("RowLayout { width: 100; StatusBadge { objectName: \"badge\"; status: \"Pending\"; text: %1; dot: true } }");
    QTest::newRow("cell, long") << cell << true << 76.0;
    QTest::newRow("cell, short") << cell << false << 0.0;
    QTest::newRow("column, long") << column << true << 100.0;
    QTest::newRow("column, short") << column << false << 0.0;
    QTest::newRow("row, long") << row << true << 220.0;
}

void TestTextFit::badgeGivesWayToItsCell()
{
    QFETCH(QString, holder);
    QFETCH(bool, lengthy);
    QFETCH(qreal, room);
    KitTest::Warnings w;
    KitTest::Scene scene;
    const QString label = lengthy ? QStringLiteral("\"%1\"").arg(QString(60, QChar(0x0645))) : QStringLiteral("undefined");
    QVERIFY(scene.load(QStringLiteral(R"(
import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.UI
Item {
    width: 400; height: 100
    LayoutMirroring.enabled: true; LayoutMirroring.childrenInherit: true
    %1
})").arg(holder.arg(label)).toUtf8(), QSize(400, 100)));
    QVERIFY(KitTest::still(scene.root));
    QQuickItem *badge = KitTest::findItem(scene.root, QStringLiteral("badge"));
    QVERIFY(badge);
    QQuickItem *text = nullptr;
    for (QQuickItem *part : badge->findChildren<QQuickItem *>()) {
        if (part->property("truncated").isValid())
            text = part;
    }
    QVERIFY(text);
    if (room > 0) {
        QCOMPARE(badge->width(), room);
        QVERIFY(text->property("truncated").toBool());
    } else {
        // Its own width, which a layout gives in whole points.
        QVERIFY2(badge->width() >= badge->implicitWidth() && badge->width() <= std::ceil(badge->implicitWidth()),
                 qPrintable(QStringLiteral("%1 wide for %2").arg(badge->width()).arg(badge->implicitWidth())));
        QVERIFY(!text->property("truncated").toBool());
    }
    // Its label inside the pill, the pill inside what holds it.
    QVERIFY(KitTest::sceneRect(badge).adjusted(-0.5, 0, 0.5, 0).contains(KitTest::sceneRect(text)));
    if (room > 0 && room < 220)
        QVERIFY(KitTest::sceneRect(badge->parentItem()).contains(KitTest::sceneRect(badge)));
    QVERIFY2(w.all().isEmpty(), qPrintable(w.all().join(u'\n')));
}

void TestTextFit::findsCrowdedTexts()
{
    KitTest::Warnings w;
    KitTest::Scene scene;
    QVERIFY(scene.load(QByteArrayLiteral(R"(
import Teravo.UI
import QtQuick
import QtQuick.Layouts
import Teravo.UI
Item {
    width: 600; height: 400
    LayoutMirroring.enabled: true; LayoutMirroring.childrenInherit: true
    // A title laid out 10 lower than its line, over the line under it.
    Item {
        x: 10; y: 10; width: 200; height: 60
        Text { objectName: "title"; y: 10; text: "مردود · عبد القادر"; font: Font.plex(13.5, Font.Bold) }
        Text { objectName: "reason"; y: 20; text: "السبب: عيب في التصنيع"; font: Font.plex(13, Font.Regular) }
    }
    // Lines one under another, and a text at each end of one wide box: nothing crowded.
    ColumnLayout {
        x: 10; y: 100; width: 200; spacing: 0
        Text { text: "السطر الأول"; font: Font.plex(13, Font.Regular) }
        Text { text: "السطر الثاني"; font: Font.plex(13, Font.Regular) }
        Item {
            Layout.fillWidth: true; implicitHeight: 20
            Text { anchors.fill: parent; text: "يمين"; horizontalAlignment: Text.AlignLeft }
            Text { anchors.fill: parent; text: "يسار"; horizontalAlignment: Text.AlignRight }
        }
    }
    // A list row that fell to nothing under its text, and one clipped to its height.
    ListView {
        x: 300; y: 10; width: 250; height: 200
        model: 2
        spacing: 50
        delegate: Item {
            objectName: "listRow" + index
            width: ListView.view.width
            height: index === 0 ? 0 : 30
            clip: index === 1
            Text { text: "صف " + index; y: 0; height: 40; font: Font.plex(13, Font.Regular); verticalAlignment: Text.AlignBottom }
        }
    }
})"), QSize(600, 400)));
    QVERIFY(KitTest::still(scene.root));
    const QStringList found = KitTest::crowdedTexts(scene.root);
    const QString all = found.join(u'\n');
    QVERIFY2(found.size() == 2, qPrintable(all));
    QVERIFY2(found.filter(QStringLiteral("(title) over")).size() == 1 && found.filter(QStringLiteral("(reason)")).size() == 1, qPrintable(all));
    QVERIFY2(found.filter(QStringLiteral("a row (listRow0) 0 high")).size() == 1, qPrintable(all));
    QVERIFY2(w.all().isEmpty(), qPrintable(w.all().join(u'\n')));
}

QTEST_MAIN(TestTextFit)
#include "tst_textfit.moc"
