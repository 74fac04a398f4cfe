#include "TeravoApp.h"

#include <QGuiApplication>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Teravo_UIPlugin)
Q_IMPORT_QML_PLUGIN(Teravo_ViewsPlugin)
Q_IMPORT_QML_PLUGIN(Teravo_PagesPlugin)

int main(int argc, char *argv[])
{
    TeravoApp::configure();
    QGuiApplication application(argc, argv);
    TeravoApp program;
    if (!program.open())
        return 1;
    return application.exec();
}
