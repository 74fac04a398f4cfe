#pragma once

#include "controls/FilePicker.h"

#include <QtQml/qqmlregistration.h>

// A page's file picker for both panels: while one lives, FilePicks::pickFiles and
// FilePicks::saveFile reach the kit's picker seam and so the page's file chooser.
class PagePicker : public FilePicker
{
    Q_OBJECT
    QML_ELEMENT
public:
    explicit PagePicker(QObject *parent = nullptr);
};
