#pragma once

#include "test_support/src/fake_gateway.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>

namespace vando::maptest {

// A street-map-like 256-pixel tile, drawn for its address so that neighbours differ: the map
// tests' stand-in for a public tile service.
inline QByteArray fakeTilePng(int z, int x, int y)
{
    QImage image(256, 256, QImage::Format_RGB32);
    image.fill(QColor(0xF2, 0xEF, 0xE9));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Blocks, parks and water in a pattern seeded by the address.
    const quint32 seed = quint32(x * 73856093u) ^ quint32(y * 19349663u) ^ quint32(z * 83492791u);
    for (int i = 0; i < 6; ++i) {
        const quint32 v = seed * (i + 7) * 2654435761u;
        const QRect block(int(v % 200), int((v >> 8) % 200), 30 + int((v >> 16) % 50), 24 + int((v >> 20) % 40));
        const QColor colour = (v >> 4) % 5 == 0 ? QColor(0xC8, 0xE6, 0xC9)
                              : (v >> 4) % 7 == 0 ? QColor(0xAA, 0xD3, 0xDF)
                                                  : QColor(0xE0, 0xDB, 0xD3);
        p.fillRect(block, colour);
    }
    p.setPen(QPen(Qt::white, 7));
    p.drawLine(0, 64, 256, 64);
    p.drawLine(0, 192, 256, 192);
    p.drawLine(96, 0, 96, 256);
    p.setPen(QPen(QColor(0xF9, 0xD9, 0x8C), 9));
    p.drawLine(0, 128 + (x % 3) * 20, 256, 100 + (y % 3) * 30);
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Serves "/tiles/{z}/{x}/{y}.png" from the fake gateway.
inline void serveTiles(test::FakeGateway &gateway)
{
    gateway.setHandler([](const test::RecordedRequest &request) -> std::optional<test::FakeReply> {
        static const QRegularExpression tile(QStringLiteral("^/tiles/(\\d+)/(\\d+)/(\\d+)\\.png$"));
        const auto match = tile.match(request.path);
        if (!match.hasMatch())
            return std::nullopt;
        return test::FakeReply::text(200,
                                     fakeTilePng(match.captured(1).toInt(), match.captured(2).toInt(),
                                                 match.captured(3).toInt()),
                                     "image/png");
    });
}

} // namespace vando::maptest
