#pragma once

#include "JSON.h"
#include "PTyping.h"
#include "PageModel.h"

#include <QPointer>
#include <QString>
#include <QVariantList>

#include <optional>

class ShellModel;

// The purchases page: received invoices, drafts, purchase returns and suppliers, with the summary
// above them. Invoices, drafts and returns are paged by the server (30 a page); the supplier list
// comes whole and is paged here (20 a page).
class PurchasesModel : public PageModel
{
    Q_OBJECT
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString tab READ tab WRITE setTab NOTIFY changed)
    Q_PROPERTY(QVariant summary READ summaryVar NOTIFY changed)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY changed)
    Q_PROPERTY(QString supplierFilter READ supplierFilter WRITE setSupplierFilter NOTIFY changed)
    Q_PROPERTY(QString warehouseFilter READ warehouseFilter WRITE setWarehouseFilter NOTIFY changed)
    Q_PROPERTY(QString period READ period WRITE setPeriod NOTIFY changed)
    Q_PROPERTY(int page READ page NOTIFY changed)
    Q_PROPERTY(int total READ total NOTIFY changed)
    Q_PROPERTY(double sum READ sum NOTIFY changed)
    Q_PROPERTY(bool rowsLoaded READ rowsLoaded NOTIFY changed)
    Q_PROPERTY(QString supplierQuery READ supplierQuery WRITE setSupplierQuery NOTIFY changed)
    Q_PROPERTY(QString supplierFilterKey READ supplierFilterKey WRITE setSupplierFilterKey NOTIFY changed)
    Q_PROPERTY(int supplierPage READ supplierPage WRITE setSupplierPage NOTIFY changed)
    Q_PROPERTY(bool suppliersLoaded READ suppliersLoaded NOTIFY changed)
    Q_PROPERTY(double suppliersOwed READ suppliersOwed NOTIFY changed)
    Q_PROPERTY(QString rangeText READ rangeText NOTIFY changed)
    Q_PROPERTY(QString monthName READ monthName CONSTANT)

public:
    static constexpr int pageSize = 30;
    static constexpr int supplierPageSize = 20;

    PurchasesModel(ShellModel *shell, QString tab);

    QString title() const { return QStringLiteral("المشتريات والموردون"); }
    QUrl view() const override;

    QString tab() const { return tab_; }
    void setTab(const QString &tab);
    const J &summary() const { return summary_; }
    QVariant summaryVar() const { return summary_.toVariant(); }
    QString query() const { return query_; }
    void setQuery(const QString &text);
    QString supplierFilter() const { return supplierFilter_; }
    void setSupplierFilter(const QString &id);
    QString warehouseFilter() const { return warehouseFilter_; }
    void setWarehouseFilter(const QString &id);
    QString period() const { return period_; }
    void setPeriod(const QString &key);
    int page() const { return page_; }
    int total() const { return total_; }
    double sum() const { return sum_; }
    bool rowsLoaded() const { return rowsLoaded_; }
    const J::Array &rows() const { return rows_; }
    const J::Array &returns() const { return returns_; }
    const J::Array &supplierChoices() const { return supplierChoices_; }
    const J::Array &warehouseChoices() const { return warehouseChoices_; }
    const J::Array &suppliers() const { return suppliers_; }
    QString supplierQuery() const { return supplierQuery_; }
    void setSupplierQuery(const QString &text);
    QString supplierFilterKey() const { return supplierFilterKey_; }
    void setSupplierFilterKey(const QString &key);
    int supplierPage() const { return supplierPage_; }
    void setSupplierPage(int page);
    bool suppliersLoaded() const { return suppliersLoaded_; }
    double suppliersOwed() const { return suppliersOwed_; }

    // The period choices in the order the page offers them: key and label.
    static const QList<std::pair<QString, QString>> periods;
    // The first day of the listed invoices for a period key, "yyyy-MM-dd"; none for "all".
    static std::optional<QString> rangeFrom(const QString &period);
    // The suppliers named by name as Unicode scalars after NFC, stable (no collator).
    static J::Array sortedByName(J::Array suppliers);

    QString rangeText() const;
    QString monthName() const;
    J::Array supplierRows() const;
    std::pair<QString, QString> suppliersFooter() const;

    Q_INVOKABLE void nextPage();
    Q_INVOKABLE void prevPage();
    Q_INVOKABLE void supplierChanged();
    void openRow(const J &row);

    QCoro::Task<> loadTab();
    QCoro::Task<> loadRows();
    QCoro::Task<> loadReturns();
    QCoro::Task<> loadSummary();
    QCoro::Task<> searchSuppliers();

    Q_INVOKABLE void newInvoice();
    // Pushes a supplier's file with this page as its owner, showing `toast` when given.
    Q_INVOKABLE void openSupplier(const QString &id, const QString &toast = QString());

Q_SIGNALS:
    void changed();

protected:
    void start() override;

private:
    QCoro::Task<> firstLoad();
    QCoro::Task<> loadChoices();
    QCoro::Task<> suppliersThenSummary();
    static QCoro::Task<> typedRows(std::weak_ptr<PageModel> page);
    static QCoro::Task<> typedSuppliers(std::weak_ptr<PageModel> page);
    QCoro::Task<J> get(QString path);
    void tabChanged();
    void reloadPage();
    void reloadRows();
    // A filter of the rows changed: back to the first page, then reload; nothing when unchanged.
    void setRowsFilter(QString &field, const QString &value);
    void reloadSuppliers();
    void failed(const std::exception_ptr &e);

    QPointer<ShellModel> shell_; // not owned; null once the shell is gone
    QString tab_;
    J summary_;
    QString query_;
    QString supplierFilter_;
    QString period_ = QStringLiteral("all");
    QString warehouseFilter_;
    int page_ = 1;
    int total_ = 0;
    double sum_ = 0;
    J::Array rows_;
    bool rowsLoaded_ = false;
    J::Array supplierChoices_;
    J::Array warehouseChoices_;
    J::Array returns_;
    QString supplierQuery_;
    QString supplierFilterKey_ = QStringLiteral("all");
    J::Array suppliers_;
    bool suppliersLoaded_ = false;
    int supplierPage_ = 1;
    double suppliersOwed_ = 0;
    PTyping typing_{300};
    PTyping supplierTyping_{300};
    Latest supplierLatest_;
    Latest summaryLatest_;
};
