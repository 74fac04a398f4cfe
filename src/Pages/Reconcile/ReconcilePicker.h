#pragma once

#include "controls/FilePicker.h"

#include <QtQml/qqmlregistration.h>

// The reconciliation page's file picker: while one lives, the page's open and save panels
// (ReconcileFiles) go to the kit's file chooser that holds it.
class ReconcilePicker : public FilePicker
{
    Q_OBJECT
    QML_ELEMENT
public:
    explicit ReconcilePicker(QObject *parent = nullptr);
};
