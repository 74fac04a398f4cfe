/*
 * Hands the look that ReqType finds for a type key to QML as a map of named values.
 */
#include "ReqTypeLook.h"

#include "ReqType.h"

QVariantMap ReqTypeLook::meta(const QString &key)
{
    const ReqType::Look look = ReqType::meta(key);
    return {{QStringLiteral("label"), look.label},
            {QStringLiteral("icon"), look.icon},
            {QStringLiteral("fg"), look.fg},
            {QStringLiteral("bg"), look.bg}};
}
