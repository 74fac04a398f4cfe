// The sign-in screen: the company cards' rules, and the screen itself over a sign-in model
// against the fake server — cards, fields, Return, the busy button, the error banner and the
// server editor. Any QML warning fails a test.

#include "Harness.h"
#include "Bidi.h"
#include "KitTest.h"
#include "SignIn/LoginScreen.h"

#include <QQmlContext>
#include <QQmlProperty>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Teravo_ViewsPlugin)

using KitTest::Scene;
using KitTest::Warnings;

namespace {

J company(const QString &id, const QString &name, const J &code)
{
    J::Object o{{"name", J(name)}};
    if (!id.isEmpty())
        o.insert(QStringLiteral("id"), J(id));
    if (code.kind() != J::Kind::Null)
        o.insert(QStringLiteral("code"), code);
    return J(o);
}

QList<QQuickItem *> allItems(QQuickItem *top)
{
    QList<QQuickItem *> out;
    for (QQuickItem *c : top->childItems()) {
        out << c;
        out << allItems(c);
    }
    return out;
}

QQuickItem *item(const Scene &s, const QString &name)
{
    for (QQuickItem *i : allItems(s.window->contentItem())) {
        if (i->objectName() == name)
            return i;
    }
    return nullptr;
}

// Latin text typed key by key into the focused item.
void typeText(QWindow *window, const QString &text)
{
    for (const QChar c : text)
        QTest::keyClick(window, c.toLatin1());
}

QPoint at(QQuickItem *i, qreal fx = 0.5, qreal fy = 0.5)
{
    return i->mapToScene(QPointF(i->width() * fx, i->height() * fy)).toPoint();
}

// Shown: visible itself and in every parent.
bool shown(QQuickItem *i)
{
    return i && i->isVisible() && i->opacity() > 0;
}

// A sign-in page against a fake server, on screen in a right-to-left window of the program's size.
struct Page
{
    fake::FakeServer server;
    Harness h;
    std::shared_ptr<LoginModel> held;
    Scene scene;
    QSize size = QSize(1440, 900);

    bool start(const J &companies, const std::optional<QString> &lastCompany = std::nullopt,
               fake::Reply login = fake::Reply::json(J(J::Object{{"accessToken", J("a")}, {"refreshToken", J("r")},
                                                                 {"user", user({QStringLiteral("customers.view")})}})))
    {
        if (server.port() == 0 && !server.listen())   // a test that needs the address listens first
            return false;
        server.on("GET", "api/health", fake::Reply::json(J("ok")));
        server.on("GET", "api/auth/companies", fake::Reply::json(companies));
        server.on("POST", "api/auth/login", login);
        h.start(AppSettings{server.baseUrl(), {}, lastCompany});
        // The window keeps a replaced page a moment for its fade; so does this stand-in.
        held = h.app->login();
        scene.engine.rootContext()->setContextProperty(QStringLiteral("loginPage"), h.app->login().get());
        const bool ok = scene.load("import Teravo.UI\nimport QtQuick\nimport Teravo.Views\nimport Teravo.UI\n"
                                   "Item { width: " + QByteArray::number(size.width()) + "; height: " + QByteArray::number(size.height()) + "\n"
                                   "  LayoutMirroring.enabled: true; LayoutMirroring.childrenInherit: true\n"
                                   "  LoginView { objectName: \"view\"; anchors.fill: parent; page: loginPage } }",
                                   size);
        if (!ok)
            return false;
        scene.window->requestActivate();
        return QTest::qWaitForWindowActive(scene.window.get());
    }

    LoginModel *model() const { return h.app->login().get(); }
    QQuickItem *find(const QString &name) const { return item(scene, name); }
    void click(const QString &name, qreal fx = 0.5, qreal fy = 0.5)
    {
        QQuickItem *i = find(name);
        QVERIFY2(i, qPrintable(name));
        QTest::mouseClick(scene.window.get(), Qt::LeftButton, {}, at(i, fx, fy));
    }
    void type(const QString &field, const QString &text)
    {
        click(field);
        typeText(scene.window.get(), text);
    }
    void key(Qt::Key k) { QTest::keyClick(scene.window.get(), k); }
    int logins() const { return int(server.requests("POST", "api/auth/login").size()); }
};

const J twoCompanies = J(J::Array{company("c1", "تيرافو للتقسيط", J("001")),
                                  company("c2", "تيرافو للأجهزة الكهرومنزلية", J("002"))});

} // namespace

class TestSignIn : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { PageModel::debounceScale = 0.01; }

    void subtitle_data()
    {
        QTest::addColumn<J>("code");
        QTest::addColumn<QString>("sub");
        const QString head = QStringLiteral("الإدارة العامة · الجزائر");
        const QString other = QStringLiteral("الكهرومنزلية");
        QTest::newRow("001") << J("001") << head;
        QTest::newRow("1") << J("1") << other;
        QTest::newRow("leading space") << J(" 001") << other;
        QTest::newRow("number 1") << J(1) << other;
        QTest::newRow("missing") << J() << other;
        QTest::newRow("empty") << J("") << other;
    }
    void subtitle()
    {
        QFETCH(J, code);
        QFETCH(QString, sub);
        QCOMPARE(LoginScreen::subtitle(company("x", "n", code)), sub);
    }

    // First card a building whatever its code; ids by the row identity, also without "id".
    void cardsFollowTheList()
    {
        Warnings warnings;
        const J list(J::Array{company("b", "ب", J("002")), company("a", "أ", J("001")), company("", "ج", J())});
        Page p;
        QVERIFY(p.start(list));
        QTRY_COMPARE(p.model()->companies().size(), 3);
        const QVariantList cards = LoginScreen().cards(p.model());
        QCOMPARE(cards.size(), 3);
        const QStringList icons{cards[0].toMap()[QStringLiteral("icon")].toString(), cards[1].toMap()[QStringLiteral("icon")].toString(),
                                cards[2].toMap()[QStringLiteral("icon")].toString()};
        QCOMPARE(icons, (QStringList{QStringLiteral("building-2"), QStringLiteral("refrigerator"), QStringLiteral("refrigerator")}));
        QCOMPARE(cards[0].toMap()[QStringLiteral("id")].toString(), QStringLiteral("b"));
        QCOMPARE(cards[2].toMap()[QStringLiteral("id")].toString(), p.model()->companies()[2].id());
        QVERIFY(!cards[2].toMap()[QStringLiteral("id")].toString().isEmpty());

        // One card on screen per company, sharing the 400-point row.
        QTRY_VERIFY(p.find(QStringLiteral("companyCard-b")));
        QQuickItem *b = p.find(QStringLiteral("companyCard-b"));
        QQuickItem *a = p.find(QStringLiteral("companyCard-a"));
        QVERIFY(a);
        QTRY_VERIFY(qAbs(a->width() - b->width()) <= 1);
        QTRY_VERIFY(qAbs(3 * b->width() + 20 - 400) < 2);
        // Right to left: the first card stands rightmost.
        QVERIFY(b->mapToScene(QPointF()).x() > a->mapToScene(QPointF()).x());
        QCOMPARE(p.model()->selectedCompanyText(), QStringLiteral("b"));
        // Chosen or not, a card's border is one and a half points; only its colour changes.
        for (QQuickItem *card : {a, b})
            QCOMPARE(card->childItems().first()->property("strokeWidth").toReal(), 1.5);

        // A click on a card's empty corner selects it.
        p.click(QStringLiteral("companyCard-a"), 0.05, 0.9);
        QCOMPARE(p.model()->selectedCompanyText(), QStringLiteral("a"));
        QVERIFY2(warnings.all().isEmpty(), qPrintable(warnings.all().join('\n')));
    }

    // A name on two lines makes its card taller; the others take the same height, so the row
    // shows cards of one size.
    void cardsShareOneHeight()
    {
        Warnings warnings;
        const J list(J::Array{company("s", "تيرافو", J("001")),
                              company("l", "تيرافو للأجهزة الكهرومنزلية والإلكترونيات", J("002")),
                              company("m", "تيرافو للتقسيط", J("003"))});
        Page p;
        QVERIFY(p.start(list));
        QTRY_VERIFY(p.find(QStringLiteral("companyCard-m")));
        QQuickItem *shortName = p.find(QStringLiteral("companyCard-s"));
        QQuickItem *longName = p.find(QStringLiteral("companyCard-l"));
        QQuickItem *middle = p.find(QStringLiteral("companyCard-m"));
        QTRY_VERIFY(longName->implicitHeight() > shortName->implicitHeight());
        for (QQuickItem *card : {shortName, middle})
            QTRY_COMPARE(card->height(), longName->height());
        QVERIFY(longName->height() >= longName->implicitHeight());
        QCOMPARE(shortName->mapToScene(QPointF()).y(), longName->mapToScene(QPointF()).y());
        QVERIFY(p.scene.grab().save(KitTest::shot(QStringLiteral("signin-cards-one-height"))));
        QVERIFY2(warnings.all().isEmpty(), qPrintable(warnings.all().join('\n')));
    }

    void savedCompanyIsHighlighted()
    {
        Page p;
        QVERIFY(p.start(twoCompanies, QStringLiteral("c2")));
        QTRY_COMPARE(p.model()->selectedCompanyText(), QStringLiteral("c2"));
    }

    // Typed fields reach the model; Return in the password field signs in once, and neither
    // Return nor the button sends a second request while the first runs.
    void returnSignsInOnce()
    {
        Warnings warnings;
        Page p;
        const J reply(J::Object{{"accessToken", J("a")}, {"refreshToken", J("r")}, {"user", user({QStringLiteral("customers.view")})}});
        QVERIFY(p.start(twoCompanies, std::nullopt, fake::Reply::json(reply).delayed(400)));
        QTRY_VERIFY(p.model()->connected());
        QTRY_COMPARE(p.model()->selectedCompanyText(), QStringLiteral("c1"));

        p.type(QStringLiteral("usernameField"), QStringLiteral("admin"));
        p.type(QStringLiteral("passwordField"), QStringLiteral(" pw "));
        QCOMPARE(p.model()->username(), QStringLiteral("admin"));
        QCOMPARE(p.model()->password(), QStringLiteral(" pw "));

        p.key(Qt::Key_Return);
        QTRY_VERIFY(p.model()->isBusy());
        QVERIFY(shown(p.find(QStringLiteral("signInSpinner"))));
        QVERIFY(!p.find(QStringLiteral("signInButton"))->isEnabled());
        p.key(Qt::Key_Return);
        p.click(QStringLiteral("signInButton"));
        QVERIFY(p.server.waitForRequests(3));
        QTRY_VERIFY(p.h.app->shell() != nullptr);
        QCOMPARE(p.logins(), 1);
        const J body = p.server.requests("POST", "api/auth/login").first().json();
        QCOMPARE(body["password"].str(), QStringLiteral(" pw "));
        QCOMPARE(body["companyId"].str(), QStringLiteral("c1"));
        QVERIFY2(warnings.all().isEmpty(), qPrintable(warnings.all().join('\n')));
    }

    // At the window's smallest and at a large size every text of the page stays whole and in the
    // window, the server's address included.
    void holdsAtEverySize_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("smallest") << QSize(1180, 720);
        QTest::newRow("large") << QSize(1920, 1048);
    }
    void holdsAtEverySize()
    {
        QFETCH(QSize, size);
        Warnings warnings;
        Page p;
        p.size = size;
        QVERIFY(p.start(twoCompanies));
        QTRY_VERIFY(p.model()->connected());
        QVERIFY(KitTest::still(p.scene.root));   // laid out
        QStringList faults;
        KitTest::layoutFaults(p.scene.root, nullptr, QRectF(), &faults);
        for (QQuickItem *i : allItems(p.scene.root)) {
            if (!i->isVisible() || !i->inherits("QQuickText") || i->property("text").toString().isEmpty())
                continue;
            const QRectF ink = KitTest::inkRect(i);
            if (ink.left() < -1 || ink.right() > size.width() + 1)
                faults << QStringLiteral("out of the window: ") + i->property("text").toString();
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
        QVERIFY2(warnings.all().isEmpty(), qPrintable(warnings.all().join('\n')));
    }

    // The keyboard alone signs in: Tab walks user name, password, remember and the button in
    // reading order, Shift+Tab walks back to the company cards, which Space and Return choose,
    // Space toggles the check and Return on the focused button signs in. The hidden server
    // editor is never reached.
    void tabWalksTheForm()
    {
        Warnings warnings;
        Page p;
        QVERIFY(p.start(twoCompanies));
        QTRY_VERIFY(p.model()->connected());
        QQuickWindow *w = p.scene.window.get();
        QTRY_COMPARE(KitTest::focusedName(w), QStringLiteral("usernameField"));
        typeText(w, QStringLiteral("admin"));

        QCOMPARE(KitTest::tab(w), QStringLiteral("passwordField"));
        typeText(w, QStringLiteral("pw"));
        QCOMPARE(p.model()->username(), QStringLiteral("admin"));
        QCOMPARE(p.model()->password(), QStringLiteral("pw"));
        QCOMPARE(KitTest::tab(w), QStringLiteral("rememberCheck"));
        const bool remember = p.model()->remember();
        p.key(Qt::Key_Space);
        QCOMPARE(p.model()->remember(), !remember);
        QCOMPARE(KitTest::tab(w), QStringLiteral("signInButton"));
        QCOMPARE(KitTest::tab(w), QStringLiteral("changeServerButton"));

        QCOMPARE(KitTest::tab(w, true), QStringLiteral("signInButton"));
        QCOMPARE(KitTest::tab(w, true), QStringLiteral("rememberCheck"));
        QCOMPARE(KitTest::tab(w, true), QStringLiteral("passwordField"));
        QCOMPARE(KitTest::tab(w, true), QStringLiteral("usernameField"));
        QCOMPARE(p.model()->password(), QStringLiteral("pw"));

        // The company cards come before the user name, in reading order.
        QTRY_VERIFY(shown(p.find(QStringLiteral("companyCard-c2"))));
        QCOMPARE(KitTest::tab(w, true), QStringLiteral("companyCard-c2"));
        QVERIFY(p.find(QStringLiteral("companyCard-c2"))->findChild<QQuickItem *>(QStringLiteral("focusRing"))->isVisible());
        p.key(Qt::Key_Space);
        QTRY_COMPARE(p.model()->selectedCompanyText(), QStringLiteral("c2"));
        QCOMPARE(KitTest::tab(w, true), QStringLiteral("companyCard-c1"));
        p.key(Qt::Key_Return);
        QTRY_COMPARE(p.model()->selectedCompanyText(), QStringLiteral("c1"));
        QCOMPARE(p.logins(), 0);
        QCOMPARE(KitTest::tab(w), QStringLiteral("companyCard-c2"));
        QCOMPARE(KitTest::tab(w), QStringLiteral("usernameField"));

        // The focus ring shows on the button the keyboard is on.
        KitTest::tab(w);
        KitTest::tab(w);
        QCOMPARE(KitTest::tab(w), QStringLiteral("signInButton"));
        auto ring = [&](const QString &control) {
            return p.find(control)->findChild<QQuickItem *>(QStringLiteral("focusRing"))->isVisible();
        };
        QVERIFY(ring(QStringLiteral("signInButton")));
        QVERIFY(!ring(QStringLiteral("rememberCheck")));
        p.key(Qt::Key_Return);
        QTRY_VERIFY(p.h.app->shell() != nullptr);
        QCOMPARE(p.logins(), 1);
        QVERIFY2(warnings.all().isEmpty(), qPrintable(warnings.all().join('\n')));
    }

    // Return in the user name field is the page's default action too; the missing password
    // shows in the banner, which takes no room until then.
    void missingFieldsShowInTheBanner()
    {
        Warnings warnings;
        Page p;
        QVERIFY(p.start(twoCompanies));
        QQuickItem *banner = p.find(QStringLiteral("loginError"));
        QQuickItem *button = p.find(QStringLiteral("signInButton"));
        QQuickItem *remember = p.find(QStringLiteral("rememberCheck"));
        QVERIFY(banner && button && remember);
        QVERIFY(!banner->isVisible());
        const qreal gapBefore = button->mapToScene(QPointF()).y() - remember->mapToScene(QPointF(0, remember->height())).y();
        QCOMPARE(gapBefore, 18.0);

        p.type(QStringLiteral("usernameField"), QStringLiteral("admin"));
        p.key(Qt::Key_Return);
        QTRY_VERIFY(banner->isVisible());
        QCOMPARE(p.model()->errorText(), LoginModel::missingFieldsText());
        QCOMPARE(p.logins(), 0);
        QTRY_VERIFY(button->mapToScene(QPointF()).y() - remember->mapToScene(QPointF(0, remember->height())).y() > 18 + 14);

        // The check box writes the model.
        p.click(QStringLiteral("rememberCheck"));
        QVERIFY(!p.model()->remember());
        QVERIFY2(warnings.all().isEmpty(), qPrintable(warnings.all().join('\n')));
    }

    // A company name and a refusal message from the server show as written in the cards and the
    // banner; an image tag in them is never fetched.
    void serverTextsShownAsWritten()
    {
        Warnings warnings;
        Page p;
        QVERIFY(p.server.listen());
        const QString img = QStringLiteral("<img src=\"%1beacon.png\">").arg(p.server.baseUrl());
        const QString bold = QStringLiteral("<b>كلمة المرور غير صحيحة</b>");
        const J companies(J::Array{company("c1", img + QStringLiteral("<b>تيرافو</b>"), J("001"))});
        QVERIFY(p.start(companies, std::nullopt, fake::Reply::json(J(J::Object{{"message", J(img + bold)}}), 400)));
        QTRY_VERIFY(p.find(QStringLiteral("companyCard-c1")));
        p.type(QStringLiteral("usernameField"), QStringLiteral("admin"));
        p.type(QStringLiteral("passwordField"), QStringLiteral("pw"));
        p.key(Qt::Key_Return);
        QQuickItem *banner = p.find(QStringLiteral("loginError"));
        QTRY_VERIFY(banner->isVisible());
        QCOMPARE(banner->property("text").toString(), img + bold);
        QVERIFY(KitTest::still(banner));
        QStringList styled;
        QCOMPARE(KitTest::shownAsWritten(p.scene.root, QStringLiteral("</b>"), &styled), 2);
        QVERIFY2(styled.isEmpty(), qPrintable(styled.join('\n')));
        QVERIFY(p.scene.grab().save(KitTest::shot(QStringLiteral("signin-markup"))));
        QCOMPARE(p.server.count("GET", QStringLiteral("beacon.png")), 0);
        QVERIFY2(warnings.all().isEmpty(), qPrintable(warnings.all().join('\n')));
    }

    // Return in the server field applies the server and closes the editor; it does not sign in.
    void serverEditor()
    {
        Warnings warnings;
        Page p;
        QVERIFY(p.start(twoCompanies));
        QTRY_VERIFY(p.model()->connected());
        QQuickItem *editor = p.find(QStringLiteral("serverEditor"));
        QVERIFY(editor && !editor->isVisible());
        QCOMPARE(p.find(QStringLiteral("serverHost"))->property("text").toString(), p.model()->serverLine());
        QVERIFY(p.model()->serverLine().endsWith(
            QStringLiteral("127.0.0.1:") + QString::number(QUrl(p.server.baseUrl()).port()) + Bidi::PDI));

        p.type(QStringLiteral("usernameField"), QStringLiteral("admin"));
        p.type(QStringLiteral("passwordField"), QStringLiteral("pw"));
        p.click(QStringLiteral("changeServerButton"));
        QVERIFY(p.model()->showServer());
        QVERIFY(editor->isVisible());

        p.click(QStringLiteral("serverField"));
        QTest::keyClick(p.scene.window.get(), Qt::Key_End);
        typeText(p.scene.window.get(), QStringLiteral("  "));
        p.key(Qt::Key_Return);
        QTRY_VERIFY(!editor->isVisible());
        QVERIFY(!p.model()->showServer());
        QCOMPARE(p.h.savedSettings().serverUrl, p.server.baseUrl());
        QVERIFY(!p.model()->isBusy());   // the Return started no sign-in
        QCOMPARE(p.logins(), 0);

        // The button toggles the editor shut again.
        p.click(QStringLiteral("changeServerButton"));
        p.click(QStringLiteral("changeServerButton"));
        QVERIFY(!p.model()->showServer());
        QVERIFY2(warnings.all().isEmpty(), qPrintable(warnings.all().join('\n')));
    }

    // The server dot follows the last check; the Latin fields run left to right.
    void serverDotAndDirections()
    {
        Page p;
        QVERIFY(p.start(twoCompanies));
        QQuickItem *dot = p.find(QStringLiteral("serverDot"));
        QTRY_COMPARE(dot->property("color").value<QColor>(), QColor(0x15, 0x80, 0x3D));
        for (const char *name : {"usernameField", "passwordField", "serverField"}) {
            QQuickItem *field = p.find(QString::fromLatin1(name));
            QVERIFY(field);
            QCOMPARE(QQmlProperty::read(field, QStringLiteral("LayoutMirroring.enabled"), qmlContext(field)).toBool(), false);
        }
    }
};

QTEST_MAIN(TestSignIn)
#include "tst_signin.moc"
