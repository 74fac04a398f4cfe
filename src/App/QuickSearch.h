#pragma once

#include "Cancel.h"
#include "JSON.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class ShellModel;

// The top bar's customer search: five customers as the user types, picked with the arrow keys
// and Return. The shell owns it; its pending search holds it only weakly.
class QuickSearch : public QObject, public std::enable_shared_from_this<QuickSearch>
{
    Q_OBJECT
    Q_PROPERTY(bool open READ isOpen NOTIFY changed)
    Q_PROPERTY(int index READ index NOTIFY changed)
    Q_PROPERTY(int total READ total NOTIFY changed)
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    Q_PROPERTY(QString header READ header NOTIFY changed)
    Q_PROPERTY(QString allResultsText READ allResultsText NOTIFY queryChanged)

public:
    explicit QuickSearch(ShellModel *shell);

    const QPointer<ShellModel> shell;
    // The quiet time before a request goes out; tests shorten it.
    int delayMs = 180;
    // The rows asked for, and the most kept whatever the server sends.
    static constexpr int pageSize = 5;

    const QList<J> &hits() const { return hits_; }
    bool isOpen() const { return open_; }
    int index() const { return index_; }
    int total() const { return total_; }

    // The shell's search text with spaces and tabs trimmed.
    QString query() const;
    // "أفضل 5 من 1,234 نتيجة"; empty while there is no hit to show.
    QString header() const;
    QString allResultsText() const;
    // One map per hit: id, name (as written), markFrom and markLength (the typed text in the name;
    // -1 and 0 when absent), sub, balance, status, statusLabel.
    QVariantList rows() const;

    void textChanged();
    Q_INVOKABLE void move(int step);
    Q_INVOKABLE void close();
    Q_INVOKABLE void openSelected();
    // A click on row i: opens that customer whatever the highlight.
    Q_INVOKABLE void openAt(int i);
    Q_INVOKABLE void hover(int i);
    // The action row: the full customer list for the text.
    Q_INVOKABLE void showAll();

    // Where the query first occurs in the name as shown (ShownText::head), ignoring case and
    // diacritics: start and length.
    std::optional<std::pair<qsizetype, qsizetype>> mark(const J &hit) const;
    // The grey second line: place (area, else employer), phone, account number, joined by " · ".
    static QString sub(const J &hit);

Q_SIGNALS:
    void changed();
    void queryChanged();

private:
    static QCoro::Task<> searching(std::weak_ptr<QuickSearch> model, quint64 generation, QString q, Cancel cancel);
    void cancelPending();
    // By value: close() empties the list the hit came from.
    void openHit(J hit);

    QList<J> hits_;
    bool open_ = false;
    int total_ = 0;
    int index_ = 0;
    quint64 generation_ = 0;
    Cancel pending_;
};
