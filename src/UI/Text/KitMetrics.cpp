/*
 * Passes each text through ShownText::bound before Qt measures it, so a measure works on the
 * bounded text. KitFontMetrics bounds at every call, while KitTextMetrics keeps the bounded copy
 * that its inline measures read.
 */
#include "KitMetrics.h"

#include "ShownText.h"

KitFontMetrics::KitFontMetrics(QObject *parent) : QQuickFontMetrics(parent) {}

qreal KitFontMetrics::advanceWidth(const QString &text) const
{
    return QQuickFontMetrics::advanceWidth(ShownText::bound(text));
}

QRectF KitFontMetrics::boundingRect(const QString &text) const
{
    return QQuickFontMetrics::boundingRect(ShownText::bound(text));
}

QRectF KitFontMetrics::tightBoundingRect(const QString &text) const
{
    return QQuickFontMetrics::tightBoundingRect(ShownText::bound(text));
}

QString KitFontMetrics::elidedText(const QString &text, Qt::TextElideMode mode, qreal width, int flags) const
{
    return QQuickFontMetrics::elidedText(ShownText::bound(text), mode, width, flags);
}

KitTextMetrics::KitTextMetrics(QObject *parent) : QObject(parent), metrics_(font_) {}

void KitTextMetrics::setFont(const QFont &font)
{
    if (font == font_)
        return;
    font_ = font;
    // QFontMetricsF stays tied to the font it was built from, so it is rebuilt before
    // metricsChanged makes bindings read the measures again.
    metrics_ = QFontMetricsF(font_);
    Q_EMIT fontChanged();
    Q_EMIT metricsChanged();
}

void KitTextMetrics::setText(const QString &text)
{
    if (text == text_)
        return;
    text_ = text;
    shown_ = ShownText::bound(text_);
    Q_EMIT textChanged();
    Q_EMIT metricsChanged();
}
