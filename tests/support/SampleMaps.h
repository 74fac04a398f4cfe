#pragma once

#include "FakeServer.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The sample map tiles: a PNG drawn for any tile address, the same picture every time, so that
// neighbouring tiles and levels join up (streets, parks and water on a fixed grid of the world).
namespace SampleMaps {

QByteArray tile(int z, int x, int y);

// A tile the server was asked for ("tiles/z/x/y.png"): its level and its top-left corner as a
// share of the world's width and height.
struct Asked
{
    QString path;
    int z = 0;
    double x = 0;
    double y = 0;
};
QList<Asked> tilesAsked(const QList<fake::Request> &log);

} // namespace SampleMaps
