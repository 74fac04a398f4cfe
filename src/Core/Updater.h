#pragma once

#include <QString>

// The installed program's version and, later, the update checks.
class Updater
{
public:
    // The version set once in the build; the client names it in every request.
    static QString currentText();
};
