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
        Item { StatusBadge { objectName: "chip"; status: "active"; text: lengthy } }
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
    // The chip's label spills across the next column; the elided cell beside it does not.
    QVERIFY2(one(QStringLiteral("chip"), QStringLiteral("cell")) && !all.contains(QStringLiteral("(name)")), qPrintable(all));
    // Each line holds the text's head and the overflow: the wide text, elided at 300, is 100 px
    // past its card of 200 (1 px of the card's edge is its own).
    const QString wide = found.filter(QStringLiteral("(wide)")).value(0);
    QVERIFY2(wide.startsWith(QStringLiteral("\"ميمميم")) && wide.endsWith(QStringLiteral("by 99 px")), qPrintable(wide));
    QVERIFY2(w.all().isEmpty(), qPrintable(w.all().join(u'\n')));
}

QTEST_MAIN(TestTextFit)
#include "tst_textfit.moc"
