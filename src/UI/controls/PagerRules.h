#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

// What a list's pager shows and where a typed page number takes it. The pager keeps no
// page of its own: page, size and total are the caller's. A total below 0 is unknown (a server's
// count past any meaning): the pager stays on the page shown and reads "—".
class PagerRules : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    // Pages for `total` rows, `size` to a page; 0 when size is below 1.
    Q_INVOKABLE static int pages(int size, int total);
    // The page shown: `page` kept within 1 … pages.
    Q_INVOKABLE static int current(int page, int size, int total);
    // No pager at all for a list that fits one page.
    Q_INVOKABLE static bool shown(int size, int total);
    // "41 – 45 من 45"
    Q_INVOKABLE static QString range(int page, int size, int total);
    // "من 25"
    Q_INVOKABLE static QString of(int size, int total);

    // A reply's count of rows as the pager takes it: a figure of 0 or more, kept within an int;
    // anything else (past any count, below none, not a number) is unknown, -1.
    static int total(double written);
    // The page a reply says it served, read by the whole-number rule (`J::integer`): below 2 it
    // is page 1. A page that no list of `size` a page can reach (past the last page of the
    // largest total the pager holds) is no page, and the page asked for stays.
    static int served(qint64 written, int asked, int size);

    struct Jump {
        QString box;             // what the page-number box shows afterwards
        std::optional<int> go;   // the page to ask for, none when it is the current one
    };
    static Jump jump(const QString &typed, int page, int size, int total);
    // {box, go}; go is 0 when nothing is asked for.
    Q_INVOKABLE static QVariantMap jumpFor(const QString &typed, int page, int size, int total);
};
