// Release notes of any length never hold the window: a manifest whose one note is 500,000
// letters (within the manifest's bound of 1 MiB), offered by the check after start and shown
// after an update (`--updated`). The window's thread never spends a second of CPU at once until
// a second after the dialog shows, and the note is shown bounded while the manifest keeps it whole.

#include "KitTest.h"
#include "LoginModel.h"
#include "PageModel.h"
#include "ShellModel.h"
#include "SampleServer.h"
#include "Settings.h"
#include "ShownText.h"
#include "TeravoApp.h"
#include "ThreadCpu.h"
#include "UpdateModel.h"
#include "Updater.h"

#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Teravo_ViewsPlugin)
Q_IMPORT_QML_PLUGIN(Teravo_PagesPlugin)

namespace {

QList<QQuickItem *> allItems(QQuickItem *top)
{
    QList<QQuickItem *> out;
    for (QQuickItem *c : top->childItems())
        out << c << allItems(c);
    return out;
}

} // namespace

class TestUpdateNotes : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TeravoApp::configure(); }
    void aLongNoteShowsAtOnce_data();
    void aLongNoteShowsAtOnce();
};

void TestUpdateNotes::aLongNoteShowsAtOnce_data()
{
    QTest::addColumn<bool>("updated");
    QTest::newRow("the update offered") << false;
    QTest::newRow("what is new after an update") << true;
}

void TestUpdateNotes::aLongNoteShowsAtOnce()
{
    QFETCH(bool, updated);
    KitTest::Warnings w;
    SampleServer server;
    QVERIFY(server.listen());
    const QString note = QStringLiteral("تحسينات في صفحة البيع ").repeated(22728).left(500000);
    const QString version = updated ? Updater::currentText() : QStringLiteral("99.0.0");
    const J manifest(J::Object{{"version", J(version)}, {"date", J("2026-12-01")}, {"file", J("dl/teravo-99.0.0-linux.tar.gz")},
                               {"size", J(qint64(31'457'280))}, {"sha256", J(QString(64, u'0'))},
                               {"releases", J(J::Array{J(J::Object{{"version", J(version)}, {"date", J("2026-12-01")},
                                                                   {"notes", J(J::Array{J(note), J("إصلاحات صغيرة")})}})})}});
    QVERIFY(manifest.toJson().size() < (1 << 20));
    server.route("GET", QStringLiteral(TERAVO_UPDATE_MANIFEST),
                 [manifest](const fake::Request &, const SampleServer::Params &) { return fake::Reply::json(manifest); });

    QTemporaryDir dir;
    const QString settings = dir.filePath(QStringLiteral("com.teravo.desktop/settings.json"));
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("com.teravo.desktop"))));
    QStringList args{QStringLiteral("teravo")};
    if (updated)
        args << QStringLiteral("--updated");
    AppSettings{server.baseUrl(), QStringLiteral("admin"), {}}.save(args, settings);
    AppModel::Options o;
    o.arguments = args;
    o.settingsPath = settings;
    // The check (or the look for what is new) comes once the user has signed in.
    o.firstCheckDelayMs = 5000;
    o.openUrl = [](const QUrl &) { return true; };
    TeravoApp program(o);
    QVERIFY(program.open());
    QVERIFY(QTest::qWaitForWindowExposed(program.window()));
    // A dialog nobody asked for waits for the shell: sign in first.
    QVERIFY(QTest::qWaitFor([&] { return program.app()->login() && program.app()->login()->connected(); }, fake::patient(10000)));
    program.app()->login()->setUsername(QStringLiteral("admin"));
    program.app()->login()->setPassword(QStringLiteral("admin123"));
    program.app()->login()->login();
    QVERIFY(QTest::qWaitFor([&] { return program.app()->shell() && program.app()->shell()->page()
                                         && !program.app()->shell()->page()->isBusy(); }, fake::patient(10000)));
    const auto sheetOpen = [&] {
        QObject *sheet = program.window()->findChild<QObject *>(QStringLiteral("updateSheet"));
        return sheet && sheet->property("opened").toBool();
    };
    QVERIFY(!sheetOpen());

    // The window's thread is never held, from the start until a second after the dialog shows.
    fake::WindowHold hold;
    hold.start();
    QVERIFY(QTest::qWaitFor(sheetOpen, fake::patient(60000)));
    // A frame drawn with the dialog, then a second of what follows.
    QVERIFY(KitTest::frames(program.window(), 1));
    fake::pastDelay(1000);
    hold.stop();
    QVERIFY2(hold.atOnce(), qPrintable(hold.said()));

    // The dialog's model holds the note whole; what is drawn of it is bounded.
    QVERIFY(program.app()->updateDialog());
    qsizetype longest = 0;
    bool found = false;
    for (QQuickItem *item : allItems(program.window()->contentItem())) {
        if (item->objectName() != QLatin1String("updateNoteLine"))
            continue;
        const QString text = item->property("text").toString();
        longest = std::max(longest, text.size());
        found = found || (text.endsWith(QChar(0x2026)) && note.startsWith(text.chopped(1)));
    }
    QVERIFY(found);
    QVERIFY(longest <= ShownText::most);
    QVERIFY2(w.all().isEmpty(), qPrintable(w.all().join(u'\n')));
}

QTEST_MAIN(TestUpdateNotes)
#include "tst_updatenotes.moc"
