#pragma once

#include "JSON.h"

#include <QList>
#include <QString>

#include <memory>

class PurchaseDraft;

// The shell's keeper of the open purchase invoice drafts, so that they outlive the editor page
// for as long as the user stays signed in (memory only). The editor mirrors its tabs here.
// The shell keeps one desk across company switches: every draft remembers its company, and so
// does the warehouse cache, so an editor works only with the current company's.
class PurchaseDesk
{
public:
    QList<std::shared_ptr<PurchaseDraft>> tabs;
    std::shared_ptr<PurchaseDraft> current;
    QList<J> warehouses;
    QString warehousesCompany;  // the company whose warehouses are cached
};
