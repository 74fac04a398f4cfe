#pragma once

// A route behind an HTTP login, as a recorder's clock page is: Basic or Digest (MD5, qop
// "auth"). Without the right credentials the route answers 401 with a fresh challenge.

#include "FakeServer.h"

#include <QString>

namespace fake {

enum class Login { Basic, Digest };

// The handler that answers `ok` once the request carries the user's credentials.
Handler behindLogin(Login scheme, QString user, QString password, Reply ok);

} // namespace fake
