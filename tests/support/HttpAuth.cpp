/*
 * Answers a request with a given reply only once its Authorization header proves the user and
 * password. The handler that behindLogin builds checks each request by its scheme and otherwise
 * sends a 401 whose challenge names the realm and nonce. digestPasses then expects that same pair
 * back, so both sides read the same two constants. Nothing is remembered between requests.
 */
#include "HttpAuth.h"

#include <QCryptographicHash>
#include <QHash>
#include <QRegularExpression>

namespace fake {

namespace {

const QByteArray realm = "recorder";
const QByteArray nonce = "5f0c2a7e9b1d4c38";

QByteArray md5(const QByteArray &text)
{
    return QCryptographicHash::hash(text, QCryptographicHash::Md5).toHex();
}

// The name="value" and name=value pairs of a Digest header.
QHash<QByteArray, QByteArray> fields(const QByteArray &header)
{
    QHash<QByteArray, QByteArray> out;
    // Group 2 takes a quoted value, group 3 a bare one that ends at a comma or space: nc=00000001,
    // gives 00000001. A quoted empty value is empty but not null, so the null test still picks
    // group 2.
    static const QRegularExpression pair(QStringLiteral("(\\w+)=(?:\"([^\"]*)\"|([^,\\s]*))"));
    auto it = pair.globalMatch(QString::fromLatin1(header));
    while (it.hasNext()) {
        const auto m = it.next();
        out.insert(m.captured(1).toLatin1(), (m.captured(2).isNull() ? m.captured(3) : m.captured(2)).toUtf8());
    }
    return out;
}

bool digestPasses(const Request &r, const QByteArray &user, const QByteArray &password)
{
    const QByteArray header = r.header("Authorization");
    if (!header.startsWith("Digest "))
        return false;
    const auto f = fields(header.mid(7));
    if (f.value("username") != user || f.value("realm") != realm || f.value("nonce") != nonce)
        return false;
    const QByteArray ha1 = md5(user + ':' + realm + ':' + password);
    // The method is part of the hash, so a response computed for GET does not pass for POST.
    const QByteArray ha2 = md5(r.method + ':' + f.value("uri"));
    // Without qop="auth" the client hashes the shorter form, which has no nc or cnonce.
    const QByteArray expected = f.value("qop") == "auth"
        ? md5(ha1 + ':' + nonce + ':' + f.value("nc") + ':' + f.value("cnonce") + ":auth:" + ha2)
        : md5(ha1 + ':' + nonce + ':' + ha2);
    return f.value("response") == expected;
}

bool basicPasses(const Request &r, const QByteArray &user, const QByteArray &password)
{
    return r.header("Authorization") == "Basic " + (user + ':' + password).toBase64();
}

} // namespace

Handler behindLogin(Login scheme, QString user, QString password, Reply ok)
{
    const QByteArray u = user.toUtf8();
    const QByteArray p = password.toUtf8();
    return [scheme, u, p, ok](const Request &r) {
        const bool passes = scheme == Login::Basic ? basicPasses(r, u, p) : digestPasses(r, u, p);
        if (passes)
            return ok;
        Reply challenge = Reply::raw("unauthorized", 401, "text/plain");
        challenge.headers.append({"WWW-Authenticate",
                                  scheme == Login::Basic
                                      ? "Basic realm=\"" + realm + "\""
                                      : "Digest realm=\"" + realm + "\", qop=\"auth\", nonce=\"" + nonce
                                            + "\", algorithm=MD5"});
        return challenge;
    };
}

} // namespace fake
