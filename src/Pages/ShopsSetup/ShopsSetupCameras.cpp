// The cameras tab's writes and the recorder check from this computer.
#include "ShopsSetupModel.h"

#include "API.h"
#include "APIError.h"
#include "AppModel.h"
#include "Rtsp.h"
#include "ShellModel.h"
#include "Write.h"

#include <QFile>
#include <QImage>

namespace {

QString camerasPath(const J &shop)
{
    return QStringLiteral("api/setup/shops/") + API::seg(shop.id()) + QStringLiteral("/cameras");
}

// What the saved record shows of a camera save. The server tells of the password only whether
// there is one: a removal shows, a new password never does.
Write::Seen holds(const J &record, const J &body)
{
    bool newPassword = false;
    for (auto it = body.rawObj().begin(); it != body.rawObj().end(); ++it) {
        const QString key = it.key();
        const J &value = it.value();
        if (key == QLatin1String("dvrPassword")) {
            if (value.kind() == J::Kind::Str && record["dvrHasPassword"].boolean() != !value.str().isEmpty())
                return Write::Seen::Lacking;
            newPassword = value.kind() == J::Kind::Str && !value.str().isEmpty();
            continue;
        }
        if (key == QLatin1String("dvrBrand") && value.kind() == J::Kind::Null) {
            if (!record["dvrBrand"].str().isEmpty())
                return Write::Seen::Lacking;
            continue;
        }
        if (!(record[key] == value))
            return Write::Seen::Lacking;
    }
    return newPassword ? Write::Seen::Unseen : Write::Seen::Held;
}

// The check's still, read once into memory; its file goes at once: the result's hold lets it go
// (a hold the program's end also keeps), and a still the caller was handed bare is removed.
QByteArray takeStill(RecorderPull::CheckResult &r)
{
    if (!r.snapshotPath)
        return {};
    QFile file(*r.snapshotPath);
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    file.close();
    r.still.reset();
    QFile::remove(*r.snapshotPath);
    if (bytes.isEmpty() || QImage::fromData(bytes, "JPEG").isNull())
        return {};
    return bytes;
}

} // namespace

// --- the camera body ---

J ShopsSetupModel::cameraBody() const
{
    J::Array rows;
    for (const CamRow &c : cameras)
        rows.append(J(J::Object{{QStringLiteral("channel"), J(c.channel)},
                                {QStringLiteral("name"), J(c.name)},
                                {QStringLiteral("enabled"), J(c.enabled)}}));
    // Blanks around the address or the user would reach the camera agent in its address.
    return J(J::Object{{QStringLiteral("dvrBrand"), brand.isEmpty() ? J() : J(brand)},
                       {QStringLiteral("dvrHost"), J(trimBlanks(host))},
                       {QStringLiteral("dvrPort"), J(portNumber(port))},
                       {QStringLiteral("dvrUser"), J(trimBlanks(user))},
                       {QStringLiteral("cameras"), J(rows)},
                       {QStringLiteral("mainCameraChannel"), J(mainChannel)},
                       {QStringLiteral("clipBeforeSeconds"), J(before)},
                       {QStringLiteral("clipAfterSeconds"), J(after)},
                       {QStringLiteral("clipAudio"), J(audio)},
                       {QStringLiteral("clipQuality"), J(quality)},
                       {QStringLiteral("dvrRetentionDays"), J(retention)},
                       {QStringLiteral("dvrTimeOffsetMinutes"), J(offset)}});
}

J ShopsSetupModel::saveBody() const
{
    J::Object o = cameraBody().rawObj();
    // Without a typed password the server keeps the one it holds.
    o.insert(QStringLiteral("dvrPassword"), password.isEmpty() ? J() : J(password));
    return J(o);
}

void ShopsSetupModel::saveCameras()
{
    const auto s = shop();
    if (!s || saving())
        return;
    newAction();
    setSaving(true);
    const J body = saveBody();
    run([this, shop = *s, body] { return sending(shop, body, true); });
}

void ShopsSetupModel::clearPassword()
{
    const auto s = shop();
    if (!s)
        return;
    newAction();
    J::Object o = cameraBody().rawObj();
    o.insert(QStringLiteral("dvrPassword"), J(QString()));
    run([this, shop = *s, body = J(o)] { return sending(shop, body, false); });
}

QCoro::Task<> ShopsSetupModel::sending(J shop, J body, bool isSave)
{
    struct Done
    {
        ShopsSetupModel *page;
        bool isSave;
        ~Done()
        {
            if (isSave)
                page->setSaving(false);
        }
    } done{this, isSave};
    const auto client = api();
    if (!client)
        throw Cancelled();
    const QString id = shop.id();
    // A save refused or lost is read back from the shop list: a record holding what was sent, and
    // not before it, is saved; a typed password never shows there.
    auto changing = putSetup(client, camerasPath(shop), body, id,
                             [id](const J &s) { return s.id() == id ? std::optional<J>(s) : std::nullopt; }, holds,
                             shop, Write::Noun{QStringLiteral("الإعدادات"), true});
    replace(co_await changing);
    if (isSave) {
        // The form is another shop's once the selection moved on.
        const auto now = this->shop();
        if (now && now->id() == id && !selection_.startsWith(QLatin1String("w:"))) {
            password.clear();
            editingCameras = false;
            camerasEdited();
            Q_EMIT formChanged();
        }
        setToast(QStringLiteral("حُفظت إعدادات الكاميرات لمحل ") + shop["name"].str());
    } else {
        setToast(QStringLiteral("حُذفت كلمة مرور جهاز التسجيل"));
    }
}

// --- the recorder check ---

bool ShopsSetupModel::sameAsSaved(const DvrConfig &cfg, const J &shop)
{
    const qint64 savedPort = shop["dvrPort"].integer();
    return cfg.host == shop["dvrHost"].opt().value_or(QString())
        && cfg.port == (savedPort == 0 ? 554 : savedPort)
        && cfg.user == shop["dvrUser"].opt().value_or(QString())
        && cfg.brand == shop["dvrBrand"].opt().value_or(QStringLiteral("hikvision"));
}

void ShopsSetupModel::testConnection()
{
    const auto s = shop();
    if (!s || selection_.startsWith(QLatin1String("w:")) || checking_)
        return;
    newAction();
    // Busy from the click, so that a second click starts nothing.
    setChecking(true);
    run([this, shop = *s] { return testing(shop); });
}

QCoro::Task<std::optional<DvrConfig>> ShopsSetupModel::formRecorder(J shop)
{
    const QString trimmedHost = trimBlanks(host);
    if (trimmedHost.isEmpty()) {
        setError(QStringLiteral("اكتب عنوان جهاز التسجيل أولاً."));
        co_return std::nullopt;
    }
    DvrConfig cfg;
    cfg.brand = brand;
    cfg.host = trimmedHost;
    cfg.port = portNumber(port);
    cfg.user = trimBlanks(user);
    cfg.timeOffsetMinutes = offset;
    cfg.password = password;
    // The stored password goes only to the recorder it was saved for: typed settings of another
    // address, port, user or make are tested with the password field as it is.
    if (password.isEmpty() && shop["dvrHasPassword"].boolean() && sameAsSaved(cfg, shop)) {
        const auto client = api();
        if (!client)
            throw Cancelled();
        auto asking = client->get(QStringLiteral("api/videos/dvr?shopId=") + API::q(shop.id()));
        const J reply = co_await asking;
        if (const auto saved = DvrConfig::from(reply))
            cfg.password = saved->password;
    }
    co_return cfg;
}

QCoro::Task<> ShopsSetupModel::testing(J shop)
{
    struct Done
    {
        ShopsSetupModel *page;
        ~Done() { page->setChecking(false); }
    } done{this};
    const bool typedPassword = !password.isEmpty();
    // The main camera, else the first row, as the form stands at the click.
    const CamRow *row = nullptr;
    for (const CamRow &c : std::as_const(cameras)) {
        if (c.channel == mainChannel && c.enabled) {
            row = &c;
            break;
        }
    }
    if (!row && !cameras.isEmpty())
        row = &cameras.first();
    const qint64 channel = row ? row->channel : 1;
    const QString cameraName = row ? row->name : QString();

    auto preparing = formRecorder(shop);
    const std::optional<DvrConfig> cfg = co_await preparing;
    if (!cfg)
        co_return;

    if (check_) {
        check_.reset();
        Q_EMIT checkChanged();
    }
    const std::optional<QString> ffmpeg = RecorderPull::ffmpegPath();
    auto checking = checkRecorder ? checkRecorder(ffmpeg, *cfg, channel) : RecorderPull::check(ffmpeg, *cfg, channel);
    RecorderPull::CheckResult r = co_await checking;
    const QString id = shop.id();
    const QByteArray still = takeStill(r);

    // A result that comes back after another shop was chosen is not that shop's.
    const auto now = this->shop();
    const bool stillHere = now && now->id() == id && !selection_.startsWith(QLatin1String("w:"));
    if (stillHere) {
        check_ = ConnectionCheck{id, r, channel, cameraName, still};
        Q_EMIT checkChanged();
    }

    const bool report = !typedPassword && sameAsSaved(*cfg, shop);
    const auto client = api();
    if (report && client) {
        try {
            auto reporting = client->post(QStringLiteral("api/videos/ping?shopId=") + API::q(id),
                                          Body(J(J::Object{{QStringLiteral("ok"), J(r.ok)},
                                                           {QStringLiteral("error"), r.error ? J(*r.error) : J()}})));
            co_await reporting;
        } catch (...) {
            // Best effort: the shop's computer reports the recorder too.
        }
    }
    if (r.suggestedOffset && stillHere) {
        offset = *r.suggestedOffset;
        Q_EMIT formChanged();
        setToast(QStringLiteral("اخترنا «") + offsetLabel(*r.suggestedOffset)
                 + QStringLiteral("» في فرق توقيت الجهاز. اضغط «حفظ إعدادات الكاميرات» لاعتماده."));
    }
    if (report && client) {
        try {
            auto listing = client->get(QStringLiteral("api/setup/shops"));
            const J list = co_await listing;
            for (const J &s : list.arr()) {
                if (s.id() == id) {
                    replace(s);
                    break;
                }
            }
        } catch (...) {
            // The list keeps the status it showed.
        }
    }
}
