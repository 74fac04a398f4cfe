// Checks one run of the screenshot tour: every shot its list names was saved, every PNG decodes
// and is not one flat colour, every "saved" line has its file, every line the list gives after
// "= " was printed exactly so, and the run logged no QML warning.
//
//   teravo-tour-check <folder> <expected list> <log>
//
// Prints one line per fault and ends with status 1 when there is any.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QSet>
#include <QTextStream>

#include <cstdio>

namespace {

QStringList linesOf(const QString &path, bool *ok)
{
    QFile file(path);
    *ok = file.open(QIODevice::ReadOnly);
    if (!*ok)
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
}

// A picture of one colour is a window that drew nothing.
bool flat(const QImage &image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    const QRgb first = rgb.pixel(0, 0);
    for (int y = 0; y < rgb.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            if (row[x] != first)
                return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4) {
        std::fputs("usage: teravo-tour-check <folder> <expected list> <log>\n", stderr);
        return 2;
    }
    const QDir folder(args.at(1));
    QStringList faults;
    bool ok = false;

    QSet<QString> expected;
    QStringList printed;
    for (const QString &line : linesOf(args.at(2), &ok)) {
        if (line.startsWith(QLatin1String("= "))) {
            printed.append(line.mid(2));
            continue;
        }
        const QString name = line.trimmed();
        if (!name.isEmpty() && !name.startsWith(QLatin1Char('#')))
            expected.insert(name);
    }
    if (!ok)
        faults.append(QStringLiteral("cannot read the list ") + args.at(2));

    const QStringList log = linesOf(args.at(3), &ok);
    if (!ok)
        faults.append(QStringLiteral("cannot read the log ") + args.at(3));
    QSet<QString> announced;
    static const QRegularExpression qmlWarning(QStringLiteral("\\.qml:\\d+(:\\d+)?: "));
    for (const QString &line : log) {
        if (line.startsWith(QLatin1String("saved ")))
            announced.insert(line.mid(6).trimmed());
        if (qmlWarning.match(line).hasMatch())
            faults.append(QStringLiteral("QML warning: ") + line);
    }

    for (const QString &line : printed) {
        if (!log.contains(line))
            faults.append(QStringLiteral("line not printed: ") + line);
    }
    for (const QString &name : expected) {
        if (!announced.contains(name))
            faults.append(QStringLiteral("shot not saved: ") + name);
    }
    const QStringList files = folder.entryList({QStringLiteral("*.png")}, QDir::Files);
    for (const QString &name : announced) {
        if (!files.contains(name + QStringLiteral(".png")))
            faults.append(QStringLiteral("\"saved ") + name + QStringLiteral("\" without its file"));
    }
    for (const QString &file : files) {
        const QImage image(folder.filePath(file));
        if (image.isNull())
            faults.append(QStringLiteral("does not decode: ") + file);
        else if (flat(image))
            faults.append(QStringLiteral("blank: ") + file);
    }

    QTextStream out(stdout);
    for (const QString &fault : faults)
        out << "tour-check: " << folder.dirName() << ": " << fault << '\n';
    out << "tour-check: " << folder.dirName() << ": " << files.size() << " shot(s), "
        << (faults.isEmpty() ? "ok" : "FAILED") << '\n';
    return faults.isEmpty() ? 0 : 1;
}
