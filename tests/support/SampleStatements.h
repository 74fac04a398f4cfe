#pragma once

// The purchases and returns a supplier's statement (suppliers.json) links to that the purchases
// page does not list (older documents): made from the statement's own lines, so that every link
// of a statement opens something. The purchases area serves the purchases, the returns area the
// returns and what those purchases can still send back.

#include "JSON.h"

#include <QRegularExpression>

namespace SampleStatements {

inline QString docNo(const QString &text, const QString &prefix)
{
    const QRegularExpression no(prefix + QStringLiteral("-\\d{4}-\\d{4}"));
    return no.match(text).captured(0);
}

// kind "Purchase" or "Return"; `known` the ids served already.
inline J::Array documents(const J &suppliers, const QString &kind, const QSet<QString> &known)
{
    J::Array out;
    const J::Object files = suppliers["files"].rawObj();
    for (auto it = files.begin(); it != files.end(); ++it) {
        const J supplier = it.value()["supplier"];
        const J::Array moves = it.value()["moves"].arr();
        for (const J &m : moves) {
            const QString id = m["docId"].str();
            if (m["kind"].str() != kind || id.isEmpty() || known.contains(id))
                continue;
            J::Object doc{{"id", J(id)}, {"status", J("Approved")}, {"legacy", J(false)},
                          {"supplierId", supplier["id"]}, {"supplierName", supplier["name"]},
                          {"date", m["date"]}, {"note", J("")}};
            if (kind == QLatin1String("Purchase")) {
                const double total = m["credit"].num();
                doc.insert(QStringLiteral("no"), J(docNo(m["text"].str(), QStringLiteral("ACH"))));
                doc.insert(QStringLiteral("supplierRef"), m["ref"]);
                doc.insert(QStringLiteral("warehouseId"), J("a1f0c3d2-1111-4a00-9000-000000000001"));
                doc.insert(QStringLiteral("transportCost"), J(0));
                doc.insert(QStringLiteral("lines"), J(J::Array{J(J::Object{
                    {"itemId", J("")}, {"itemName", J("بضاعة متنوعة")}, {"tracksSerial", J(false)},
                    {"quantity", J(1)}, {"unitCost", J(total)}, {"serials", J(J::Array{})}})}));
            } else {
                const double total = m["debit"].num();
                const QString from = docNo(m["ref"].str(), QStringLiteral("ACH"));
                QString purchaseId;
                for (const J &other : moves)
                    if (other["kind"].str() == QLatin1String("Purchase") && !from.isEmpty() && other["text"].str().contains(from))
                        purchaseId = other["docId"].str();
                doc.insert(QStringLiteral("no"), J(docNo(m["text"].str(), QStringLiteral("RET"))));
                doc.insert(QStringLiteral("purchaseId"), J(purchaseId));
                doc.insert(QStringLiteral("purchaseNo"), J(from));
                doc.insert(QStringLiteral("reason"), J(""));
                doc.insert(QStringLiteral("total"), J(total));
                doc.insert(QStringLiteral("lines"), J(J::Array{J(J::Object{
                    {"purchaseLineId", J(purchaseId + QStringLiteral("-L1"))}, {"itemName", J("بضاعة متنوعة")},
                    {"quantity", J(1)}, {"unitCost", J(total)}, {"unitIds", J(J::Array{})}, {"serials", J(J::Array{})}})}));
            }
            out.append(J(doc));
        }
    }
    return out;
}

} // namespace SampleStatements
