/*
 * Checks the kit's theme from C++ and then through QML: colour parsing, palette colours and
 * gradients, the font face chosen for a weight, and a card's size and look. Fonts are registered
 * once before the other tests, and the font tests look up faces from that registration. The hex
 * and plex tests run once for each row of their data slots. The last two tests load a QML scene
 * and compare its properties, and for the card a grabbed picture, with values from the C++ side,
 * so both sides must agree.
 */
#include "KitTest.h"

#include "Theme/Font.h"
#include "Theme/Theme.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QRawFont>

class TstTheme : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this slot before the others and skips them all if it fails, so no font test
    // runs on a half-registered set.
    void initTestCase() { QCOMPARE(Kit::registerFonts(), QStringList()); }

    void hex_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("r");
        QTest::addColumn<int>("g");
        QTest::addColumn<int>("b");
        QTest::addColumn<int>("a");
        QTest::newRow("six digits") << "#0E1A2E" << 14 << 26 << 46 << 255;
        QTest::newRow("no sign") << "0E1A2E" << 14 << 26 << 46 << 255;
        // Spaces and tabs at either end are dropped before the digits are counted; the line break
        // further down is not.
        QTest::newRow("blanks around") << " \t#0E1A2E\t " << 14 << 26 << 46 << 255;
        // Eight characters put alpha in front: 40 is the alpha (64), then 14, 41 and 7E are red,
        // green and blue.
        QTest::newRow("alpha first") << "#4014417E" << 0x14 << 0x41 << 0x7E << 64;
        // The length decides whether there is an alpha, even when reading stops early: eight
        // characters with a value of 0 give alpha 0, while six unreadable ones below stay opaque.
        QTest::newRow("reading stops at G") << "#0000GG00" << 0 << 0 << 0 << 0;
        QTest::newRow("no digit") << "#GGGGGG" << 0 << 0 << 0 << 255;
        QTest::newRow("empty") << "" << 0 << 0 << 0 << 255;
        QTest::newRow("sign alone") << "#" << 0 << 0 << 0 << 255;
        // Only one sign is taken off; the second is no hex digit, so reading stops at once with 0.
        QTest::newRow("two signs") << "##0E1A2E" << 0 << 0 << 0 << 255;
        // The digits read before the junk form a number of their own, not the leading channels:
        // 12AB is 0x0012AB, so red is 0, green 0x12 and blue 0xAB.
        QTest::newRow("digits then junk") << "#12ABXY" << 0 << 0x12 << 0xAB << 255;
        // The line break makes nine characters, so the 80 is not taken as alpha; the lowest six
        // digits, FF0000, still give the colour.
        QTest::newRow("line break counts") << "#80FF0000\n" << 255 << 0 << 0 << 255;
        // Three digits are read as the number 0x000FFF, giving 0, 15 and 255 rather than white.
        QTest::newRow("no short form") << "#FFF" << 0 << 15 << 255 << 255;
        QTest::newRow("lower case") << "#e2b13c" << 0xE2 << 0xB1 << 0x3C << 255;
        QTest::newRow("shadow ink") << "#0D0E1A2E" << 14 << 26 << 46 << 13;
    }

    void hex()
    {
        QFETCH(QString, text);
        QFETCH(int, r);
        QFETCH(int, g);
        QFETCH(int, b);
        QFETCH(int, a);
        const QColor c = Color::fromHex(text);
        // The spec is checked as well, since the channel getters would also answer for a colour
        // held in another model.
        QCOMPARE(c.spec(), QColor::Rgb);
        QCOMPARE(c.red(), r);
        QCOMPARE(c.green(), g);
        QCOMPARE(c.blue(), b);
        QCOMPARE(c.alpha(), a);
    }

    void palette()
    {
        QCOMPARE(Palette::surface(), QColor(255, 255, 255));
        QCOMPARE(Palette::ink(), QColor(0x0E, 0x1A, 0x2E));
        // name() leaves the alpha out, so this and the next two checks compare red, green and blue
        // only.
        QCOMPARE(Palette::primary().name(), QStringLiteral("#14417e"));
        QCOMPARE(Palette::violetBg().name(), QStringLiteral("#f0e9fe"));
        QCOMPARE(Palette::sideIcon().name(), QStringLiteral("#8394b3"));

        const QRectF r(0, 0, 100, 50);
        const QLinearGradient gold = Palette::gradient(QStringLiteral("gold"), r);
        QCOMPARE(gold.stops().size(), 3);
        QCOMPARE(gold.stops().at(1).first, 0.55);
        QCOMPARE(gold.stops().at(0).second.name(), QStringLiteral("#fbe3a0"));
        // Gold runs straight down the middle of the 100 × 50 rectangle, so it needs no direction
        // argument.
        QCOMPARE(gold.start(), QPointF(50, 0));
        QCOMPARE(gold.finalStop(), QPointF(50, 50));
        // Right to left: trailing is the left edge, so the hero runs top-left to bottom-right.
        const QLinearGradient hero = Palette::gradient(QStringLiteral("hero"), r, true);
        QCOMPARE(hero.start(), QPointF(0, 0));
        QCOMPARE(hero.finalStop(), QPointF(100, 50));
        QCOMPARE(hero.stops().first().second, Palette::primaryHover());
        // Left to right, the trailing edge is x = 100, so the same gradient starts at the top
        // right.
        QCOMPARE(Palette::gradient(QStringLiteral("hero"), r, false).start(), QPointF(100, 0));
        // The avatar's runs the other way: from the top-leading (right) corner.
        const QLinearGradient avatar = Palette::gradient(QStringLiteral("avatar"), r, true);
        QCOMPARE(avatar.start(), QPointF(100, 0));
        QCOMPARE(avatar.finalStop(), QPointF(0, 50));
        QCOMPARE(avatar.stops().first().second, Palette::blue500());
        QCOMPARE(avatar.stops().last().second, Palette::navy800());
    }

    void facesRegister()
    {
        for (const QString &name : Kit::faceNames()) {
            const Kit::Face face = Kit::fontFace(name);
            QVERIFY2(QFontDatabase::families().contains(face.family), qPrintable(name));
            // plex() tells the weights apart by style name, which an empty style would defeat.
            QVERIFY2(!face.style.isEmpty(), qPrintable(name + " has no style of its own"));
        }
    }

    void plex_data()
    {
        QTest::addColumn<int>("weight");
        QTest::addColumn<QString>("face");
        // The cast matches the int column: Qt Test requires the type streamed in to be the
        // column's own. Weights lighter than regular fall back to Regular, and those heavier than
        // bold to Bold.
        QTest::newRow("ultra-light") << int(Font::UltraLight) << "IBMPlexSansArabic-Regular";
        QTest::newRow("thin") << int(Font::Thin) << "IBMPlexSansArabic-Regular";
        QTest::newRow("light") << int(Font::Light) << "IBMPlexSansArabic-Regular";
        QTest::newRow("regular") << int(Font::Regular) << "IBMPlexSansArabic-Regular";
        QTest::newRow("medium") << int(Font::Medium) << "IBMPlexSansArabic-Medium";
        QTest::newRow("semibold") << int(Font::SemiBold) << "IBMPlexSansArabic-SemiBold";
        QTest::newRow("bold") << int(Font::Bold) << "IBMPlexSansArabic-Bold";
        QTest::newRow("heavy") << int(Font::Heavy) << "IBMPlexSansArabic-Bold";
        QTest::newRow("black") << int(Font::Black) << "IBMPlexSansArabic-Bold";
    }

    // The font resolves to the registered face file itself, not a synthesised weight.
    void plex()
    {
        QFETCH(int, weight);
        QFETCH(QString, face);
        QCOMPARE(Font::face(weight), face);
        const QFont font = Font::font(14, weight);
        QCOMPARE(font.pixelSize(), 14);
        // QRawFont stands for the physical font that was matched, whereas QFont only holds the
        // request, so a substituted face shows up here.
        const QRawFont raw = QRawFont::fromFont(font);
        QVERIFY(raw.isValid());
        QCOMPARE(raw.familyName(), Kit::fontFace(face).family);
        QCOMPARE(raw.styleName(), Kit::fontFace(face).style);
    }

    void halfSizesAreLogicalPixels()
    {
        const QFont font = Font::font(12.5);
        QCOMPARE(QFontInfo(font).pixelSize(), 13); // QFontInfo rounds; the request is exact
        // A QFont's pixel size is a whole number, so the fraction is read back from the point
        // size. At 96 dots per inch, 12.5 pixels are 9.375 points, and 9.375 × 96 / 72 × 10 is
        // 125; rounding to tenths absorbs floating-point error.
        QCOMPARE(qRound(font.pointSizeF() * QGuiApplication::primaryScreen()->logicalDotsPerInchY() / 72 * 10), 125);
    }

    // With the page header of docs/KIT.md the kit's Font, C and Color are the ones seen.
    void qmlNames()
    {
        KitTest::Warnings warnings;
        KitTest::Scene scene;
        // QML looks names up in the later import first, so the kit imported again after QtQuick
        // wins over QtQuick's own Font.
        QVERIFY(scene.load(R"(
            import Teravo.UI
            import QtQuick
            import Teravo.UI
            Item {
                width: 200; height: 100
                property color primary: C.primary
                property color translucent: Color.hex("#4014417E")
                property string hero: C.heroGradient
                Text { objectName: "title"; font: Font.plex(13, Font.SemiBold); text: "عنوان" }
                H1 { objectName: "h1"; text: "الصفحة" }
                Muted { objectName: "muted"; text: "x" }
            }
        )", QSize(200, 100)));
        const QFont title = scene.find<QQuickItem>("title")->property("font").value<QFont>();
        QCOMPARE(title.pixelSize(), 13);
        QCOMPARE(QRawFont::fromFont(title).styleName(),
                 Kit::fontFace(QStringLiteral("IBMPlexSansArabic-SemiBold")).style);
        QCOMPARE(scene.root->property("primary").value<QColor>(), Palette::primary());
        QCOMPARE(scene.root->property("translucent").value<QColor>().alpha(), 64);
        // The QML side holds the gradient's name, the same string that Palette::gradient() takes.
        QCOMPARE(scene.root->property("hero").toString(), QStringLiteral("hero"));
        QCOMPARE(scene.find<QQuickItem>("h1")->property("font").value<QFont>().pixelSize(), 22);
        QCOMPARE(scene.find<QQuickItem>("h1")->property("color").value<QColor>(), Palette::ink());
        QCOMPARE(scene.find<QQuickItem>("muted")->property("color").value<QColor>(), Palette::muted());
        QCOMPARE(warnings.all(), QStringList());
    }

    // Insets grow the card (and a Margin); in the right-to-left window the leading inset is on the right.
    void cardFrame()
    {
        KitTest::Warnings warnings;
        KitTest::Scene scene;
        QVERIFY(scene.load(R"(
            import Teravo.UI
            import QtQuick
            import Teravo.UI
            Item {
                width: 400; height: 200
                LayoutMirroring.enabled: true
                LayoutMirroring.childrenInherit: true
                Card { objectName: "plain"
                    Item { objectName: "plainContent"; implicitWidth: 100; implicitHeight: 50; anchors.fill: parent }
                }
                Card { objectName: "padded"; y: 80
                    topPadding: 10; bottomPadding: 10; leadingPadding: 16; trailingPadding: 8
                    Item { objectName: "content"; implicitWidth: 100; implicitHeight: 50; anchors.fill: parent }
                }
                Margin { objectName: "margin"; x: 200; topMargin: 10; bottomMargin: 10; leadingMargin: 16; trailingMargin: 8
                    Item { objectName: "inset"; implicitWidth: 100; implicitHeight: 50; anchors.fill: parent }
                }
            }
        )", QSize(400, 200)));
        auto *plain = scene.find<QQuickItem>("plain");
        // With no padding set, the card takes exactly its content's implicit size.
        QCOMPARE(QSizeF(plain->width(), plain->height()), QSizeF(100, 50));
        QCOMPARE(plain->property("radius").toReal(), 14.0);
        auto *card = scene.find<QQuickItem>("padded");
        auto *content = scene.find<QQuickItem>("content");
        // 100 + 16 + 8 is 124 wide, and 50 + 10 + 10 is 70 high.
        QCOMPARE(QSizeF(card->width(), card->height()), QSizeF(124, 70));
        const QPointF at = content->mapToItem(card, QPointF(0, 0));
        // Mirrored, the trailing inset of 8 lies on the left, so the content starts at x = 8 and
        // not 16.
        QCOMPARE(at, QPointF(8, 10));
        QCOMPARE(content->width(), 100.0);
        auto *margin = scene.find<QQuickItem>("margin");
        QCOMPARE(QSizeF(margin->width(), margin->height()), QSizeF(124, 70));
        QCOMPARE(scene.find<QQuickItem>("inset")->mapToItem(margin, QPointF(0, 0)), QPointF(8, 10));

        // White inside, the border colour on the edge, and the shadow below the card.
        const QImage img = scene.grab();
        QCOMPARE(img.pixelColor(50, 25), Palette::surface());
        // x = 50 is the middle of the top edge, well away from the corners rounded by 14.
        QCOMPARE(img.pixelColor(50, 0).name(), Palette::line().name());
        // The plain card ends at y = 50 and the padded one starts at 80, so a darker pixel at 52
        // lies in the gap between them.
        QVERIFY(img.pixelColor(50, 52).lightness() < 255);
        QCOMPARE(warnings.all(), QStringList());
    }
};

// The macro writes a main() that creates the application object before any slot runs; the font
// database and the primary screen need one.
QTEST_MAIN(TstTheme)
#include "tst_theme.moc"
