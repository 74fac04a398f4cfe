#pragma once

#include <QString>

#include <exception>

// The one error value of server work: what the page shows is `message`.
class APIError : public std::exception
{
public:
    APIError(int status, QString code, QString message)
        : status(status), code(std::move(code)), message(std::move(message)), utf8_(this->message.toUtf8())
    {
    }

    const char *what() const noexcept override { return utf8_.constData(); }
    QString description() const { return message; }

    static APIError timeout() { return {0, QStringLiteral("timeout"), QStringLiteral("الخادم لا يستجيب. حاول مجدداً.")}; }
    static APIError offline() { return {0, QStringLiteral("offline"), QStringLiteral("تعذّر الاتصال بالخادم. تحقق من الإنترنت.")}; }
    static APIError decoding(int status) { return {status, QStringLiteral("decoding"), QStringLiteral("استجابة غير متوقعة من الخادم.")}; }
    // A reply body past API::limits: refused unread.
    static APIError tooLarge(int status) { return {status, QStringLiteral("tooLarge"), QStringLiteral("ردّ الخادم أكبر من الحدّ المسموح.")}; }
    static APIError fileFailed(int status) { return {status, QStringLiteral("error"), QStringLiteral("تعذّر فتح الملف.")}; }
    // The password and tokens never leave over plain http to another computer.
    static APIError insecure()
    {
        return {0, QStringLiteral("insecure"),
                QStringLiteral("عنوان الخادم غير آمن. استعمل عنواناً يبدأ بـ https.")};
    }

    int status;
    QString code;
    QString message;
    // The message is the server's own words (its reply's "message"), not one of ours.
    bool fromServer = false;

private:
    QByteArray utf8_;
};
