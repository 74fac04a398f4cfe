#pragma once

#include <QByteArray>

// The sample map tiles: a PNG drawn for any tile address, the same picture every time, so that
// neighbouring tiles and levels join up (streets, parks and water on a fixed grid of the world).
namespace SampleMaps {

QByteArray tile(int z, int x, int y);

} // namespace SampleMaps
