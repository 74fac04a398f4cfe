#pragma once

// A signed-in shell against a scripted server, and sale pages made on it. The delays of the
// sale page are cut down so that the tests wait tens of milliseconds, not seconds.

#include "../app/Harness.h"
#include "Await.h"
#include "SaleModel.h"

#include <QTest>

#include <memory>

namespace sale {

inline const QString shopA = QStringLiteral("shop-a");
inline const QString shopB = QStringLiteral("shop-b");
inline const QString seller = QStringLiteral("بائع المحل");

inline J obj(std::initializer_list<std::pair<QString, J>> members)
{
    J::Object o;
    for (const auto &[k, v] : members)
        o.insert(k, v);
    return J(o);
}

inline J arr(std::initializer_list<J> items)
{
    return J(J::Array(items));
}

inline J item(const QString &id, double cash, std::initializer_list<std::pair<int, double>> prices, const QString &code = {})
{
    J::Array p;
    for (const auto &[m, price] : prices)
        p.append(obj({{"months", J(m)}, {"price", J(price)}}));
    return obj({{"id", J(id)}, {"code", J(code.isEmpty() ? id : code)}, {"name", J(QStringLiteral("صنف ") + id)},
                {"cashPrice", J(cash)}, {"prices", J(p)}});
}

inline J setup(J durations = arr({J(6), J(9), J(12), J(15), J(18), J(24)}))
{
    return obj({{"shops", arr({obj({{"id", J(shopA)}, {"name", J("باب الزوار")}}),
                               obj({{"id", J(shopB)}, {"name", J("القبة")}, {"allowOrderWithoutStatement", J(true)}})})},
                {"agreements", arr({obj({{"id", J("ag-all")}, {"name", J("البريد")}, {"shopIds", arr({})}}),
                                    obj({{"id", J("ag-b")}, {"name", J("سونلغاز")}, {"shopIds", arr({J(shopB)})}})})},
                {"sale", obj({{"durations", durations}, {"deductionDay", J(25)}, {"discountPct", J(10)}})}});
}

inline J customer(const QString &id, const QString &name = QStringLiteral("أمين سعدي"))
{
    return obj({{"id", J(id)}, {"fullName", J(name)}, {"accountNo", J("A-1")}, {"employerName", J("البريد")}});
}

inline J preview(double total, std::initializer_list<int> months = {6, 12, 24})
{
    J::Array t;
    for (int m : months)
        t.append(obj({{"months", J(m)}}));
    return obj({{"total", J(total)}, {"financed", J(total)}, {"monthly", J(total / 12)}, {"totalsByMonths", J(t)}});
}

struct Fixture
{
    Signed s;
    // With the dashboard the shell lands on a page that sends nothing, so the counts below are the sale page's own.
    QStringList permissions{QStringLiteral("orders.create"), QStringLiteral("customers.view"), QStringLiteral("dashboard.view")};
    QString shopId = shopA;

    fake::FakeServer &server() { return s.server; }
    ShellModel *shell() const { return s.shell(); }

    // The routes every sale page needs; a test replaces those it scripts.
    bool start()
    {
        SaleModel::delays = {25, 22, 20, 120};
        server().on("GET", "api/setup", fake::Reply::json(setup()));
        server().on("GET", "api/items", fake::Reply::json(arr({item("i1", 1000, {{12, 1200}}), item("i2", 500, {{12, 600}, {6, 550}})})));
        server().on("GET", "api/orders", fake::Reply::json(arr({})));
        server().on("POST", "api/orders/preview", fake::Reply::json(preview(1200)));
        const J u = obj({{"companyId", J("c1")}, {"permissions", strings(permissions)}, {"soon", strings({})},
                         {"fullName", J(seller)}, {"shopId", shopId.isEmpty() ? J() : J(shopId)}});
        return s.start(u);
    }

    // A sale page whose start-up has ended.
    std::shared_ptr<SaleModel> open(std::optional<QString> customerId = std::nullopt,
                                    std::optional<QString> draftId = std::nullopt)
    {
        auto m = PageModel::make<SaleModel>(shell(), customerId, draftId);
        // The tests look at the page's state themselves and fail on what they find.
        (void)QTest::qWaitFor([&] { return !m->isBusy(); }, 5000);
        QTest::qWait(60);   // the searches and preview that the start-up set off
        return m;
    }

    // A page with a customer, one line and a preview: ready to save.
    std::shared_ptr<SaleModel> ready()
    {
        server().on("GET", "api/customers/c1", fake::Reply::json(customer("c1")));
        auto m = open(QStringLiteral("c1"));
        m->cart()->addItem(item("i1", 1000, {{12, 1200}}));
        (void)QTest::qWaitFor([&] { return m->cart()->preview().has_value(); }, 3000);
        return m;
    }

    int count(const QByteArray &method, const QString &path) { return server().count(method, path); }
};

} // namespace sale
