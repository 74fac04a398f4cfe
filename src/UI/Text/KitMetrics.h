#pragma once

#include <QtCore/QObject>
#include <QtCore/QRectF>
#include <QtGui/QFont>
#include <QtGui/QFontMetricsF>
#include <QtQml/qqmlregistration.h>
#include <QtQuick/private/qquickfontmetrics_p.h>

// Qt Quick's FontMetrics and TextMetrics measure a text as a Text draws it: what ShownText::bound
// gives, the most a Text lays out. Measured whole, a status label or a warehouse name of 10 MB
// held the window for seconds at every change of its list. The kit registers them under Qt's
// names; every file imports the kit last, so they shadow Qt's.

// FontMetrics with its measures of a text bounded.
class KitFontMetrics : public QQuickFontMetrics
{
    Q_OBJECT
    QML_NAMED_ELEMENT(FontMetrics)

public:
    explicit KitFontMetrics(QObject *parent = nullptr);

    Q_INVOKABLE qreal advanceWidth(const QString &text) const;
    Q_INVOKABLE QRectF boundingRect(const QString &text) const;
    Q_INVOKABLE QRectF tightBoundingRect(const QString &text) const;
    Q_INVOKABLE QString elidedText(const QString &text, Qt::TextElideMode mode, qreal width, int flags = 0) const;
};

// TextMetrics, its text bounded where it is set (Qt's `text` is final, so the kit's is a type of
// its own with the measures the pages read).
class KitTextMetrics : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QFont font READ font WRITE setFont NOTIFY fontChanged)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(qreal advanceWidth READ advanceWidth NOTIFY metricsChanged)
    Q_PROPERTY(QRectF boundingRect READ boundingRect NOTIFY metricsChanged)
    Q_PROPERTY(QRectF tightBoundingRect READ tightBoundingRect NOTIFY metricsChanged)
    Q_PROPERTY(qreal width READ width NOTIFY metricsChanged)
    Q_PROPERTY(qreal height READ height NOTIFY metricsChanged)
    QML_NAMED_ELEMENT(TextMetrics)

public:
    explicit KitTextMetrics(QObject *parent = nullptr);

    QFont font() const { return font_; }
    void setFont(const QFont &font);
    // What it was given, as Qt's TextMetrics reads it back.
    QString text() const { return text_; }
    void setText(const QString &text);

    qreal advanceWidth() const { return metrics_.horizontalAdvance(shown_); }
    QRectF boundingRect() const { return metrics_.boundingRect(shown_); }
    QRectF tightBoundingRect() const { return metrics_.tightBoundingRect(shown_); }
    qreal width() const { return boundingRect().width(); }
    qreal height() const { return boundingRect().height(); }

Q_SIGNALS:
    void fontChanged();
    void textChanged();
    void metricsChanged();

private:
    QFont font_;
    QFontMetricsF metrics_;
    QString text_;
    QString shown_;
};
