#pragma once

#include "JRows.h"
#include "JSON.h"
#include "PTyping.h"
#include "PageModel.h"

#include <QPointer>
#include <QString>
#include <QVariantList>

#include <memory>
#include <optional>

class ShellModel;
class SupplierFormModel;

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
    // What the screen shows, worded here: the three lists as rows of texts, the choices, the
    // summary cards, the tabs, the count and pager lines.
    Q_PROPERTY(QObject *rowList READ rowList CONSTANT)
    Q_PROPERTY(QObject *returnList READ returnList CONSTANT)
    Q_PROPERTY(QObject *supplierList READ supplierList CONSTANT)
    Q_PROPERTY(QVariantList supplierOptions READ supplierOptions NOTIFY changed)
    Q_PROPERTY(QVariantList warehouseOptions READ warehouseOptions NOTIFY changed)
    Q_PROPERTY(QVariantList periodOptions READ periodOptions CONSTANT)
    Q_PROPERTY(QVariantList cards READ cards NOTIFY changed)
    Q_PROPERTY(QVariantMap draftsCard READ draftsCard NOTIFY changed)
    Q_PROPERTY(QVariantList tabItems READ tabItems NOTIFY changed)
    Q_PROPERTY(QString countText READ countText NOTIFY changed)
    Q_PROPERTY(QString sumText READ sumText NOTIFY changed)
    Q_PROPERTY(bool canPrev READ canPrev NOTIFY changed)
    Q_PROPERTY(bool canNext READ canNext NOTIFY changed)
    Q_PROPERTY(int supplierCount READ supplierCount NOTIFY changed)
    Q_PROPERTY(bool showRowsEmpty READ showRowsEmpty NOTIFY changed)
    Q_PROPERTY(bool showReturnsEmpty READ showReturnsEmpty NOTIFY changed)
    Q_PROPERTY(bool showSuppliersEmpty READ showSuppliersEmpty NOTIFY changed)
    Q_PROPERTY(QString footerLabel READ footerLabel NOTIFY changed)
    Q_PROPERTY(QString footerAmount READ footerAmount NOTIFY changed)
    Q_PROPERTY(QVariant toast READ toastVar NOTIFY changed)
    Q_PROPERTY(QObject *supplierForm READ supplierFormObject NOTIFY changed)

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
    void openReturn(const J &row);
    Q_INVOKABLE void openRowAt(int index);
    Q_INVOKABLE void openReturnAt(int index);
    Q_INVOKABLE void openSupplierAt(int index);
    Q_INVOKABLE void newSupplier();
    Q_INVOKABLE void newReturn();

    // The texts of one row of each list, as the screen shows them.
    static QVariantMap rowTexts(const J &row);
    static QVariantMap returnTexts(const J &row);
    static QVariantMap supplierTexts(const J &supplier, const QString &query);

    JRows *rowList() { return &rowList_; }
    JRows *returnList() { return &returnList_; }
    JRows *supplierList() { return &supplierList_; }
    QVariantList supplierOptions() const;
    QVariantList warehouseOptions() const;
    QVariantList periodOptions() const;
    QVariantList cards() const;
    QVariantMap draftsCard() const;
    QVariantList tabItems() const;
    QString countText() const;
    QString sumText() const;
    bool canPrev() const { return page_ >= 2; }
    bool canNext() const { return qint64(page_) * pageSize < total_; }
    int supplierCount() const { return int(suppliers_.size()); }
    // An empty list says so only once its reply has come.
    bool showRowsEmpty() const { return rowsLoaded_ && rows_.isEmpty(); }
    bool showReturnsEmpty() const { return rowsLoaded_ && returns_.isEmpty(); }
    bool showSuppliersEmpty() const { return suppliersLoaded_ && suppliers_.isEmpty(); }
    QString footerLabel() const { return suppliersFooter().first; }
    QString footerAmount() const { return suppliersFooter().second; }
    const std::optional<QString> &toast() const { return toast_; }
    QVariant toastVar() const { return toast_ ? QVariant(*toast_) : QVariant(); }
    const std::shared_ptr<SupplierFormModel> &supplierForm() const { return supplierForm_; }
    QObject *supplierFormObject() const;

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
    void onSupplierSaved(const J &saved);
    // The one way into a supplier's file from this page (a row, a new supplier).
    void openSupplierFile(const QString &id, std::optional<QString> toast);
    void refreshLists();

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
    std::shared_ptr<SupplierFormModel> supplierForm_;
    JRows rowList_;
    JRows returnList_;
    JRows supplierList_;
};
