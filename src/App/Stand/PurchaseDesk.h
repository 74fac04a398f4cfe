#pragma once

// Stand-in until the purchase invoice editor is built: the holder of its open drafts, which the
// shell keeps for its whole life.

#include "JSON.h"

#include <QList>

#include <optional>

struct PurchaseDraft
{
};

class PurchaseDesk
{
public:
    QList<PurchaseDraft> tabs;
    std::optional<PurchaseDraft> current;
    QList<J> warehouses;
};
