#include "Rtsp.h"

#include <QLocale>
#include <QRegularExpression>
#include <QTextBoundaryFinder>
#include <QUrl>

#include <algorithm>
#include <optional>

namespace Rtsp {

const QTimeZone &recorderZone()
{
    static const QTimeZone zone(3600);
    return zone;
}

QString local(const QDateTime &date, const QString &pattern, qint64 offsetMinutes)
{
    // Held to what a recorder can have, so that minutes as seconds never overflow.
    const qint64 minutes = std::clamp(offsetMinutes, -DvrConfig::maxOffsetMinutes, DvrConfig::maxOffsetMinutes);
    const QDateTime moved = date.addSecs(minutes * 60).toTimeZone(recorderZone());
    return QLocale::c().toString(moved, pattern);
}

QString encode(const QString &text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

QString url(const DvrConfig &cfg, qint64 channel, const QDateTime &start, const QDateTime &end,
            qint64 offsetMinutes)
{
    const QString credentials = cfg.user.isEmpty()
        ? QString()
        : encode(cfg.user) + QLatin1Char(':') + encode(cfg.password) + QLatin1Char('@');
    const QString port = QString::number(cfg.effectivePort());
    const QString ch = QString::number(channel);
    const QString brand = cfg.brand.toLower();
    if (brand == QLatin1String("hikvision")) {
        const QString pattern = QStringLiteral("yyyyMMdd'T'HHmmss");
        return QStringLiteral("rtsp://") + credentials + cfg.host + QLatin1Char(':') + port
             + QStringLiteral("/Streaming/tracks/") + ch + QStringLiteral("01?starttime=")
             + local(start, pattern, offsetMinutes) + QStringLiteral("Z&endtime=")
             + local(end, pattern, offsetMinutes) + QLatin1Char('Z');
    }
    if (brand == QLatin1String("dahua")) {
        const QString pattern = QStringLiteral("yyyy_MM_dd_HH_mm_ss");
        return QStringLiteral("rtsp://") + credentials + cfg.host + QLatin1Char(':') + port
             + QStringLiteral("/cam/playback?channel=") + ch + QStringLiteral("&subtype=0&starttime=")
             + local(start, pattern, offsetMinutes) + QStringLiteral("&endtime=")
             + local(end, pattern, offsetMinutes);
    }
    const QString pattern = QStringLiteral("yyyyMMdd'T'HHmmss");
    const qsizetype slash = cfg.host.indexOf(QLatin1Char('/'));
    const QString hostName = slash < 0 ? cfg.host : cfg.host.left(slash);
    const QString path = slash < 0 ? QString() : cfg.host.mid(slash);
    QString address = QStringLiteral("rtsp://") + credentials + hostName + QLatin1Char(':') + port + path;
    address.replace(QStringLiteral("{ch}"), ch);
    address.replace(QStringLiteral("{start}"), local(start, pattern, offsetMinutes));
    address.replace(QStringLiteral("{end}"), local(end, pattern, offsetMinutes));
    return address;
}

QString mask(const QString &text, const DvrConfig &cfg)
{
    // The user-info of any address: from "scheme://" to the last "@" before the host's end.
    static const QRegularExpression userInfo(QStringLiteral("([a-z][a-z0-9+.-]*://)[^/?#\\s'\"]*@"),
                                             QRegularExpression::CaseInsensitiveOption);
    QString out = text;
    out.replace(userInfo, QStringLiteral("\\1****@"));
    // A login written without its scheme, as typed or as it goes into the address. The password
    // alone is left where it stands: a short one ("on") is part of ordinary words.
    if (!cfg.user.isEmpty()) {
        for (const QString &login : {cfg.user + QLatin1Char(':') + cfg.password + QLatin1Char('@'),
                                     encode(cfg.user) + QLatin1Char(':') + encode(cfg.password) + QLatin1Char('@')})
            out.replace(login, QStringLiteral("****@"));
    }
    return out;
}

namespace {

struct Rule
{
    QStringList needles;
    const char *kind;
    bool gone;
    QString message;
};

const QList<Rule> &rules()
{
    static const QList<Rule> list{
        {{QStringLiteral("انتهت مهلة")}, "timeout", false,
         QStringLiteral("جهاز التسجيل لم يرسل التسجيل في الوقت المحدد. تأكد من الشبكة أو جرّب مدة أقصر.")},
        {{QStringLiteral("401"), QStringLiteral("Unauthorized"), QStringLiteral("authorization failed")}, "auth", false,
         QStringLiteral("اسم المستخدم أو كلمة مرور جهاز التسجيل خاطئة، أو الحساب لا يملك صلاحية التشغيل عن بُعد.")},
        {{QStringLiteral("404"), QStringLiteral("not found"), QStringLiteral("454"), QStringLiteral("Session Not Found")},
         "notfound", true,
         QStringLiteral("لا يوجد تسجيل لهذه الكاميرا في هذا الوقت (رد الجهاز 404). تأكد من رقم القناة، أو أن الجهاز كان يسجّل ساعتها.")},
        {{QStringLiteral("Connection refused")}, "refused", false,
         QStringLiteral("جهاز التسجيل يرفض الاتصال على هذا المنفذ. تأكد أن RTSP مفعّل في الجهاز وأن المنفذ صحيح (غالباً 554).")},
        {{QStringLiteral("timed out"), QStringLiteral("No route"), QStringLiteral("unreachable"),
          QStringLiteral("Network is unreachable")},
         "unreachable", false,
         QStringLiteral("جهاز التسجيل لا يرد. تأكد أن هذا الكمبيوتر على شبكة المحل وأن العنوان صحيح.")},
        {{QStringLiteral("Invalid data"), QStringLiteral("does not contain any stream"), QStringLiteral("Output file is empty"),
          QStringLiteral("could not find codec parameters")},
         "empty", true,
         QStringLiteral("الجهاز ردّ لكن بلا فيديو في هذا الوقت. ربما لا يوجد تسجيل، أو أن صيغة الجهاز غير مدعومة.")},
    };
    return list;
}

Explanation answer(const Rule &r)
{
    return {QString::fromLatin1(r.kind), r.message, r.gone};
}

// The last `n` characters as a reader counts them (a letter with its marks is one).
QString lastCharacters(const QString &text, int n)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.toEnd();
    int count = 0;
    qsizetype at = text.size();
    while (count < n) {
        const qsizetype previous = finder.toPreviousBoundary();
        if (previous < 0)
            return text;
        at = previous;
        ++count;
    }
    return text.mid(at);
}

// The kind "other", quoting `text`.
Explanation other(const QString &text, int status)
{
    const QString trimmed = text.trimmed();
    const QString quoted = lastCharacters(trimmed, 200);
    const QString message = quoted.isEmpty()
        ? QStringLiteral("تعذّر السحب (رمز ffmpeg ") + QString::number(status) + QStringLiteral(").")
        : QStringLiteral("تعذّر السحب: ") + quoted;
    return {QStringLiteral("other"), message, false};
}

// A reply code counts only where it stands as a number of its own. ffmpeg's lines also carry
// the address (port, channel "tracks/401", playback times such as T140100) and its log
// prefixes ("[rtsp @ 0x55d401…]"): a 404 there must not read as a refused login.
bool holdsCode(const QString &text, const QString &code)
{
    const auto joins = [](QChar c) {
        return c.isLetterOrNumber() || c == u'_' || c == u'/' || c == u'=' || c == u'-' || c == u'@' || c == u'?'
            || c == u'&';
    };
    // A port (":401") or a dotted figure ("1.401") before; a sentence may end after the code.
    const auto joinsBefore = [&joins](QChar c) { return joins(c) || c == u':' || c == u'.'; };
    for (qsizetype at = text.indexOf(code); at >= 0; at = text.indexOf(code, at + 1)) {
        const qsizetype after = at + code.size();
        if ((at == 0 || !joinsBefore(text.at(at - 1))) && (after == text.size() || !joins(text.at(after))))
            return true;
    }
    return false;
}

bool holds(const QString &text, const QString &needle)
{
    const bool code = !needle.isEmpty()
        && std::all_of(needle.cbegin(), needle.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    return code ? holdsCode(text, needle) : text.contains(needle, Qt::CaseInsensitive);
}

std::optional<Explanation> matched(const QString &text, int status)
{
    if (status == -1)
        return answer(rules().first());
    for (const Rule &r : rules()) {
        for (const QString &needle : r.needles) {
            if (holds(text, needle))
                return answer(r);
        }
    }
    return std::nullopt;
}

} // namespace

Explanation explain(const QString &text, int status)
{
    return matched(text, status).value_or(other(text, status));
}

Explanation explain(const QString &text, int status, const DvrConfig &cfg)
{
    // Judged on ffmpeg's own words; only the quote, the one part that shows them, is masked.
    if (const auto found = matched(text, status))
        return *found;
    return other(mask(text, cfg), status);
}

} // namespace Rtsp

const QList<Rtsp::OffsetChoice> &Rtsp::offsets()
{
    static const QList<OffsetChoice> choices{
        {0, QStringLiteral("بلا فرق (موصى به)")},
        {-60, QStringLiteral("\u22121 ساعة")},
        {60, QStringLiteral("+1 ساعة")},
        {-120, QStringLiteral("\u22122 ساعة")},
        {120, QStringLiteral("+2 ساعة")},
    };
    return choices;
}
