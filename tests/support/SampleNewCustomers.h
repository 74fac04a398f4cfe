#pragma once

// Customers made through the new-customer form, shared by the sample areas of one server: the
// review area creates them, the customers area lists them and serves their files.

#include "JSON.h"

#include <QHash>
#include <QMutex>
#include <QString>

#include <memory>

class SampleServer;

struct SampleNewCustomers
{
    QMutex mutex;
    J::Array rows;              // as the customer list shows them, newest first
    QHash<QString, J> files;    // the file of each, by id

    // The store of one server; made on first use.
    static std::shared_ptr<SampleNewCustomers> of(const SampleServer &server);
};
