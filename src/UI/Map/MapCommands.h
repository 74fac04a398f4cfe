#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <functional>

// The zoom and re-centre commands a screen sends to its area map from buttons of its own. The
// screen's model owns it; the area map fills both actions when it gets it, and until then (or
// once the map is gone) a command does nothing.
class MapCommands : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the model that owns it")

public:
    explicit MapCommands(QObject *parent = nullptr) : QObject(parent) {}

    // Multiplies the map's visible span by `factor` (0.5 zooms in, 2 out).
    Q_INVOKABLE void zoom(double factor)
    {
        if (m_zoom)
            m_zoom(factor);
    }
    // Scrolls the map back to the zone's centre.
    Q_INVOKABLE void recenter()
    {
        if (m_recenter)
            m_recenter();
    }

    void setZoom(std::function<void(double)> action) { m_zoom = std::move(action); }
    void setRecenter(std::function<void()> action) { m_recenter = std::move(action); }
    bool installed() const { return m_zoom && m_recenter; }

private:
    std::function<void(double)> m_zoom;
    std::function<void()> m_recenter;
};
