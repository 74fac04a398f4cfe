// A hostile server: every text of a page's reply 100,000 letters longer, every number 1e308.
// At 1180 x 760 the page still keeps each text inside its card, shows "—" where a figure
// means nothing, and never a run of digits such as a 64-bit integer's limit.

#include "ShellScene.h"

#include <QQuickItem>
#include <QQuickStyle>
#include <QRegularExpression>

Q_IMPORT_QML_PLUGIN(Teravo_ViewsPlugin)
Q_IMPORT_QML_PLUGIN(Teravo_PagesPlugin)

namespace {

// The reply as the hostile server sends it: texts with 100,000 letters more, numbers at 1e308.
J hostile(const J &value)
{
    switch (value.kind()) {
    case J::Kind::Str:
        return J(value.rawStr() + QString(100000, QChar(0x0645)));
    case J::Kind::Num:
        return J(1e308);
    case J::Kind::Arr: {
        J::Array out;
        for (const J &v : value.rawArr())
            out.append(hostile(v));
        return J(out);
    }
    case J::Kind::Obj: {
        J::Object out;
        for (auto i = value.rawObj().begin(); i != value.rawObj().end(); ++i)
            out.insert(i.key(), hostile(i.value()));
        return J(out);
    }
    default:
        return value;
    }
}

// Cards wider than the page area, texts past their card, figures cut, and any text that shows
// a run of 13 digits or more (past a trillion: no figure a reply can mean).
QStringList faults(QQuickItem *view)
{
    QStringList out;
    KitTest::layoutFaults(view, nullptr, QRectF(), &out);
    static const QRegularExpression digits(QStringLiteral("\\d{13,}"));
    const QRectF area = KitTest::sceneRect(view);
    std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
        if (!item->isVisible() || item->opacity() <= 0)
            return;
        const QVariant text = item->property("text");
        // A field the user edits shows what it holds; its bound is the form's own check.
        bool editable = item->inherits("QQuickTextInput") && !item->property("readOnly").toBool();
        for (const QObject *input : item->findChildren<QObject *>())   // a kit field around its input
            editable = editable || (input->inherits("QQuickTextInput") && input->property("text") == text);
        if (!editable && text.typeId() == QMetaType::QString && digits.match(text.toString()).hasMatch())
            out << QStringLiteral("a figure past any meaning: \"%1\" (%2)").arg(text.toString().left(80), item->objectName());
        if (KitTest::isCard(item)) {
            const QRectF r = KitTest::sceneRect(item);
            if (r.left() < area.left() - 1 || r.right() > area.right() + 1)
                out << QStringLiteral("a card past the page area: %1 to %2").arg(r.left()).arg(r.right());
        }
        for (QQuickItem *child : item->childItems())
            walk(child);
    };
    walk(view);
    out.removeDuplicates();
    return out;
}

} // namespace

class TestLongTexts : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QQuickStyle::setStyle(QStringLiteral("Basic")); }
    void pagesHold_data();
    void pagesHold();
};

void TestLongTexts::pagesHold_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QStringList>("paths");
    QTest::addColumn<QString>("first");   // shown once the reply is drawn
    QTest::newRow("dashboard") << QStringLiteral("dash") << QStringList{QStringLiteral("api/dashboard")}
                               << QStringLiteral("dashBuckets");
    QTest::newRow("attendance") << QStringLiteral("att") << QStringList{QStringLiteral("api/staff/day")}
                                << QStringLiteral("attRow0");
    QTest::newRow("shops set-up") << QStringLiteral("shops") << QStringList{QStringLiteral("api/setup/shops")}
                                  << QStringLiteral("shopTabs");
}

void TestLongTexts::pagesHold()
{
    QFETCH(QString, key);
    QFETCH(QStringList, paths);
    QFETCH(QString, first);
    KitTest::Warnings w;
    Screen s;
    s.size = QSize(1180, 760);
    for (const QString &path : paths)
        s.server.spoil(path, hostile);
    QVERIFY(s.start(QStringLiteral("admin"), QStringLiteral("admin123")));
    s.shell()->navigate(key);
    QVERIFY2(s.pageSettled(first, fake::patient(30000)), qPrintable(key));
    s.save(QStringLiteral("longtexts-") + key);
    QStringList found;
    for (const QString &fault : faults(s.pageView()))
        found << fault.left(60) + QStringLiteral("…") + fault.right(40);
    QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));
    NO_WARNINGS(w);
}

QTEST_MAIN(TestLongTexts)
#include "tst_longtexts.moc"
