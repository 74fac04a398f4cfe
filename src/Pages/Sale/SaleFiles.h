#pragma once

#include "JSON.h"
#include "SaleLines.h"
#include "Write.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QUuid>
#include <QVariantList>

#include <memory>

class API;
class SaleModel;

// The sale order's postal-account statement: the files picked and waiting for the next save,
// those already on the server, and their uploads, removals and opening. Owned by the page, which
// it reads for the order's plan, shop and identity; it says what changed through the page's one
// `changed` signal.
class SaleFiles : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QVariantList statement READ statementList NOTIFY changed)
    Q_PROPERTY(bool statementShown READ statementShown NOTIFY changed)
    Q_PROPERTY(bool statementRequired READ statementRequired NOTIFY changed)
    Q_PROPERTY(QString statementState READ statementState NOTIFY changed)
    // The status code of the statement card's badge.
    Q_PROPERTY(QString statementBadge READ statementBadge NOTIFY changed)

public:
    explicit SaleFiles(SaleModel &page);

    const QList<StatementFile> &statement() const { return statement_; }
    // A picked file waits for the next save.
    bool pending() const;
    bool statementShown() const;
    bool statementRequired() const;
    QString statementState() const;
    QString statementBadge() const;
    QVariantList statementList() const;

    Q_INVOKABLE void addStatement();
    Q_INVOKABLE void addStatementFiles(const QList<QUrl> &urls);
    Q_INVOKABLE void removeStatement(const QString &fileId);
    Q_INVOKABLE void openStatement(const QString &fileId);

    // The files of the order as the server holds them, with the picked ones still waiting.
    void showStatement(const J &order);
    // Sends the waiting files to the stored order, one after another; answers the last reply
    // (`reply` when none was waiting).
    QCoro::Task<J> upload(std::shared_ptr<API> client, J reply);

Q_SIGNALS:
    void changed();

private:
    static QCoro::Task<> pickingFiles(std::shared_ptr<SaleModel> page);
    QCoro::Task<> removeWork(StatementFile file);
    QCoro::Task<> openWork(StatementFile file);
    const StatementFile *findStatement(const QString &fileId) const;

    SaleModel &page_;
    QList<StatementFile> statement_;
    QHash<QUuid, std::shared_ptr<WriteOnce>> statementWrites_; // each statement file's upload
};
