#include "Kit.h"
#include "Layout/FocusInView.h"

#include <QChildEvent>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>
#include <QPointer>
#include <QQmlEngine>
#include <QResource>
#include <QStyleHints>
#include <QTimer>

namespace {

const QString family = QStringLiteral("IBM Plex Sans Arabic");

QHash<QString, Kit::Face> &faces()
{
    static QHash<QString, Kit::Face> table;
    return table;
}

// The tool tip that every `ToolTip.text` of an engine shares is made by Qt Quick Controls from
// the style's ToolTip, whose text reads markup (AutoText); tips show names and notes from the
// server, so it is made plain text as soon as the engine takes it as its child.
class PlainToolTips : public QObject
{
public:
    explicit PlainToolTips(QObject *engine) : QObject(engine) { engine->installEventFilter(this); }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::ChildAdded) {
            QObject *child = static_cast<QChildEvent *>(event)->child();
            if (child && child != this && child->inherits("QQuickToolTip")) {
                if (QObject *text = child->property("contentItem").value<QObject *>();
                    text && text->property("textFormat").isValid())
                    text->setProperty("textFormat", int(Qt::PlainText));
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

// A text cursor blinks while the user works and rests, drawn steady, once no key, click or
// typed text has come for a while, as desktops do: each blink draws a whole frame of the
// window, so a cursor left in a field kept the program drawing twice a second for as long as
// the window stayed open. One per application; the first input wakes the blinking again.
class CursorRest : public QObject
{
public:
    explicit CursorRest(QObject *app) : QObject(app), flash_(QGuiApplication::styleHints()->cursorFlashTime())
    {
        rest_.setSingleShot(true);
        rest_.setInterval(Kit::cursorRestAfterMs);
        connect(&rest_, &QTimer::timeout, this, [] { QGuiApplication::styleHints()->setCursorFlashTime(0); });
        app->installEventFilter(this);
        rest_.start();
    }
    ~CursorRest() override
    {
        // Made a child of the application, it goes after the application's platform has gone.
        if (QCoreApplication::instance() && QGuiApplication::styleHints()->cursorFlashTime() != flash_)
            QGuiApplication::styleHints()->setCursorFlashTime(flash_);
    }

    void setInterval(int ms)
    {
        rest_.setInterval(ms);
        wake();
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Input reaches the window first, then each item it passes through: the window's copy
        // is enough.
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::InputMethod:
        case QEvent::TouchBegin:
            if (watched->isWindowType())
                wake();
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void wake()
    {
        if (QGuiApplication::styleHints()->cursorFlashTime() != flash_)
            QGuiApplication::styleHints()->setCursorFlashTime(flash_);
        rest_.start();
    }

    const int flash_;
    QTimer rest_;
};

QPointer<CursorRest> &cursorRest()
{
    static QPointer<CursorRest> rest;
    return rest;
}

QPointer<FocusInView> &focusInView()
{
    static QPointer<FocusInView> keeper;
    return keeper;
}

} // namespace

void Kit::restCursorAfter(int ms)
{
    if (!qApp)
        return;
    if (!cursorRest())
        cursorRest() = new CursorRest(qApp);
    cursorRest()->setInterval(ms);
}

QStringList Kit::faceNames()
{
    return {QStringLiteral("IBMPlexSansArabic-Regular"), QStringLiteral("IBMPlexSansArabic-Medium"),
            QStringLiteral("IBMPlexSansArabic-SemiBold"), QStringLiteral("IBMPlexSansArabic-Bold")};
}

QStringList Kit::registerFonts()
{
    static const int weights[] = {400, 500, 600, 700};
    QStringList failed;
    const QStringList names = faceNames();
    for (int i = 0; i < names.size(); ++i) {
        const QString &name = names.at(i);
        if (faces().contains(name))
            continue;
        // The faces are stored uncompressed in the program: the font engine reads them where
        // they lie instead of a copy.
        const QResource file(QStringLiteral(":/teravo/fonts/%1.ttf").arg(name));
        const QByteArray data = file.compressionAlgorithm() == QResource::NoCompression
            ? QByteArray::fromRawData(reinterpret_cast<const char *>(file.data()), qsizetype(file.size()))
            : file.uncompressedData();
        const int id = data.isEmpty() ? -1 : QFontDatabase::addApplicationFontFromData(data);
        const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
        if (families.isEmpty()) {
            failed << name;
            continue;
        }
        // The face's own style name ("SemiBold") selects it within the family exactly.
        Face face{families.first(), QString(), weights[i]};
        const QStringList styles = QFontDatabase::styles(face.family);
        const QString wanted = name.section(u'-', 1);
        for (const QString &style : styles) {
            if (style.compare(wanted, Qt::CaseInsensitive) == 0)
                face.style = style;
        }
        faces().insert(name, face);
    }
    return failed;
}

Kit::Face Kit::fontFace(const QString &faceName)
{
    const auto it = faces().constFind(faceName);
    if (it != faces().constEnd())
        return *it;
    return Face{family, QString(), 400};
}

void Kit::setup(QQmlEngine &engine)
{
    registerFonts();
    // The static module's qmldir lives under this resource prefix.
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    new PlainToolTips(&engine);
    if (!cursorRest() && qApp)
        cursorRest() = new CursorRest(qApp);
    if (!focusInView() && qApp)
        focusInView() = new FocusInView(qApp);
}
