#pragma once

#include "Figures.h"
#include "JRows.h"
#include "JSON.h"
#include "PageModel.h"
#include "StockRecords.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <memory>
#include <optional>

class ShellModel;

// The stock page: one page of items for all warehouses or one, narrowed by a search text, a
// category and a low-stock switch, with the figures of the whole stock and the serial-numbered
// units of the item picked. It only reads.
class StockModel : public PageModel
{
    Q_OBJECT
    Q_PROPERTY(bool hasData READ hasData NOTIFY changed)
    Q_PROPERTY(QString warehouse READ warehouseText WRITE setWarehouseText NOTIFY changed)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY changed)
    Q_PROPERTY(QString category READ category WRITE setCategory NOTIFY changed)
    Q_PROPERTY(bool lowOnly READ lowOnly WRITE setLowOnly NOTIFY changed)
    Q_PROPERTY(int page READ page WRITE setPage NOTIFY changed)
    Q_PROPERTY(int totalItems READ totalItems NOTIFY changed)
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    Q_PROPERTY(QVariantList warehouseOptions READ warehouseOptions NOTIFY changed)
    Q_PROPERTY(QVariantList categoryItems READ categoryItems NOTIFY changed)
    Q_PROPERTY(bool hasSelection READ hasSelection NOTIFY changed)
    Q_PROPERTY(QString selectedId READ selectedId NOTIFY changed)
    Q_PROPERTY(QString selectedName READ selectedName NOTIFY changed)
    Q_PROPERTY(QObject *units READ unitRows CONSTANT)
    Q_PROPERTY(QString unitsCount READ unitsCount NOTIFY changed)
    Q_PROPERTY(QString totalUnits READ totalUnits NOTIFY changed)
    Q_PROPERTY(QString totalValue READ totalValue NOTIFY changed)
    Q_PROPERTY(QString lowCount READ lowCount NOTIFY changed)
    Q_PROPERTY(QString inTransit READ inTransit NOTIFY changed)
    Q_PROPERTY(QString reserved READ reserved NOTIFY changed)
    Q_PROPERTY(bool showEmptyNote READ showEmptyNote NOTIFY changed)

public:
    static inline int searchDelayMs = 250;

    explicit StockModel(ShellModel *shell);

    // The whole reply last applied; none before the first.
    const std::optional<J> &data() const { return data_; }
    bool hasData() const { return data_.has_value(); }

    const std::optional<QString> &warehouse() const { return warehouse_; }
    void setWarehouse(std::optional<QString> id);
    QString warehouseText() const { return warehouse_.value_or(QString()); }
    void setWarehouseText(const QString &id);   // empty: all warehouses

    QString query() const { return query_; }
    void setQuery(const QString &text);
    QString category() const { return category_; }
    void setCategory(const QString &name);
    bool lowOnly() const { return lowOnly_; }
    void setLowOnly(bool on);

    // Setting the page loads nothing: whoever sets it calls load().
    int page() const { return page_; }
    void setPage(int page);
    int totalItems() const { return totalItems_; }
    const J::Array &items() const { return items_; }
    const J::Array &warehouses() const { return warehouses_; }
    const QStringList &categories() const { return categories_; }
    const J::Array &units() const { return units_; }
    const std::optional<J> &selected() const { return selected_; }
    bool loaded() const { return loaded_; }

    Q_INVOKABLE void load();
    // Selects an item row and loads its units.
    void pick(const J &item);
    Q_INVOKABLE void pickRow(int index);
    // Closes the units panel; the units stay.
    Q_INVOKABLE void closeUnits();

    // The table's rows as they show, the selected one marked.
    QVariantList rows() const;
    QVariantList warehouseOptions() const;
    QVariantList categoryItems() const;
    bool hasSelection() const { return selected_.has_value(); }
    QString selectedId() const;
    QString selectedName() const;
    JRows *unitRows() const { return unitRows_.get(); }
    QString unitsCount() const;

    QString totalUnits() const;
    QString totalValue() const;
    // The three tile counts as sent, "—" past any meaning.
    QString lowCount() const { return data_ ? Fmt::figure((*data_)["lowCount"]) : QString(); }
    QString inTransit() const { return data_ ? Fmt::figure((*data_)["inTransit"]) : QString(); }
    QString reserved() const { return data_ ? Fmt::figure((*data_)["reserved"]) : QString(); }
    bool showEmptyNote() const { return data_ && items_.isEmpty() && !isBusy(); }

    // Texts of one item row and of one unit line.
    static QVariantMap rowOf(const J &item);
    static QVariantMap unitOf(const J &unit);
    static QString unitsCountText(qsizetype n);
    static QString millions(double value);

    QUrl view() const override;

Q_SIGNALS:
    void changed();

protected:
    void start() override;

private:
    void reload();
    QCoro::Task<> fetch(QString path, int page, qint64 token);
    QCoro::Task<> fetchUnits(QString path, qint64 token);

    QPointer<ShellModel> shell_;   // not owned
    std::optional<J> data_;
    std::optional<QString> warehouse_;
    QString query_;
    QString category_;
    bool lowOnly_ = false;
    std::optional<J> selected_;
    J::Array items_;
    int page_ = 1;
    int totalItems_ = 0;
    J::Array warehouses_;
    QStringList categories_;
    J::Array units_;
    bool loaded_ = false;
    // The units of the item picked last win over a slower reply for an earlier pick.
    const std::shared_ptr<Latest> unitsLatest_ = std::make_shared<Latest>();
    std::unique_ptr<JRows> unitRows_ = std::make_unique<JRows>();
};
