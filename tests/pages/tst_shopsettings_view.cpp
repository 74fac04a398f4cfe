// The shop sale rules page in the shell against the sample server: the rows and the summary, a
// switch by mouse and one by keyboard that move when the server has answered, with the
// confirmation. Any QML warning fails the test; a screenshot goes to the build folder.

#include "ShellScene.h"

#include "Bidi.h"
#include "ShopSettingsModel.h"

#include <QQuickStyle>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(Teravo_ViewsPlugin)
Q_IMPORT_QML_PLUGIN(Teravo_PagesPlugin)

namespace {

// Items as they stand on the page, from the top.
QList<QQuickItem *> topDown(QList<QQuickItem *> items)
{
    std::sort(items.begin(), items.end(), [](QQuickItem *a, QQuickItem *b) {
        return a->mapToScene(QPointF()).y() < b->mapToScene(QPointF()).y();
    });
    return items;
}

} // namespace

class TestShopSettingsView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QQuickStyle::setStyle(QStringLiteral("Basic")); }
    void rules();
};

void TestShopSettingsView::rules()
{
    KitTest::Warnings w;
    Screen s;
    s.size = QSize(1180, 760);
    QVERIFY(s.start(QStringLiteral("admin"), QStringLiteral("admin123")));
    s.window()->requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(s.window()));
    s.shell()->navigate(QStringLiteral("shopstmt"));
    auto *m = qobject_cast<ShopSettingsModel *>(s.shell()->page().get());
    QVERIFY(m);
    QTRY_VERIFY(s.shown(QStringLiteral("shopSettingsView")) && !m->isBusy());
    QTRY_COMPARE(Screen::allShown(s.scene.root, QStringLiteral("ruleRow")).size(), 5);
    // The fifth shop's rule is the text "1".
    QCOMPARE(Bidi::bare(textOf(s.item(QStringLiteral("summary")))), QStringLiteral("2 من 5 محلات مسموح لها بالإرسال دون كشف الحساب"));
    QVERIFY(!s.shown(QStringLiteral("shopSettingsToast")) || m->toastText().isEmpty());

    const auto switches = topDown(Screen::allShown(s.scene.root, QStringLiteral("ruleSwitch")));
    s.click(switches.at(0));
    QTRY_VERIFY(m->allow(QStringLiteral("5a0e0c1d-0000-4000-8000-000000000001")));
    QTRY_COMPARE(Bidi::bare(textOf(s.item(QStringLiteral("shopSettingsToast"))).trimmed()).isEmpty(), false);
    QCOMPARE(Bidi::bare(m->toastText()), QStringLiteral("محل باب الزوار: يمكنه إرسال طلب البيع دون كشف الحساب"));
    QTRY_COMPARE(Bidi::bare(textOf(s.item(QStringLiteral("summary")))), QStringLiteral("3 من 5 محلات مسموح لها بالإرسال دون كشف الحساب"));
    QCOMPARE(textOf(topDown(Screen::allShown(s.scene.root, QStringLiteral("ruleLine"))).at(0)), QStringLiteral("يُرسل الطلب دون كشف الحساب (الكشف اختياري)"));

    // By keyboard: Space on the second shop's switch stops its rule.
    switches.at(1)->childItems().last()->forceActiveFocus(Qt::TabFocusReason);
    s.key(Qt::Key_Space);
    QTRY_VERIFY(!m->allow(QStringLiteral("5a0e0c1d-0000-4000-8000-000000000002")));
    QTRY_COMPARE(Bidi::bare(m->toastText()), QStringLiteral("محل القبة: لا يُرسل طلب البيع إلا مع كشف الحساب"));
    QVERIFY(KitTest::still(s.item(QStringLiteral("shopSettingsView"))));
    s.save(QStringLiteral("shop-settings"));
    NO_WARNINGS(w);
}

QTEST_MAIN(TestShopSettingsView)
#include "tst_shopsettings_view.moc"
