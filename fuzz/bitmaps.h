#pragma once

// Windows bitmaps built byte by byte: the well-formed ones of every depth
// the format knows, and the parts to break them with.

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QtEndian>

#include <functional>

namespace bitmaps {

constexpr int rgb = 0;
constexpr int rle8 = 1;
constexpr int rle4 = 2;
constexpr int bitFields = 3;

inline void put16(QByteArray &out, int value)
{
    char b[2];
    qToLittleEndian<quint16>(static_cast<quint16>(value), b);
    out.append(b, 2);
}

inline void put32(QByteArray &out, qint64 value)
{
    char b[4];
    qToLittleEndian<quint32>(static_cast<quint32>(value), b);
    out.append(b, 4);
}

struct Header {
    qint64 width = 0;
    qint64 height = 0; // negative: the top row comes first
    int bits = 24;
    int compression = rgb;
    int colorsUsed = 0;
    int infoSize = 40; // 12 for the old header with 16-bit sizes
};

// File header, info header, then whatever follows (palette or masks, and
// the pixels); the data offset points just past the palette.
inline QByteArray file(const Header &h, const QByteArray &palette, const QByteArray &pixels)
{
    QByteArray info;
    put32(info, h.infoSize);
    if (h.infoSize == 12) {
        put16(info, static_cast<int>(h.width));
        put16(info, static_cast<int>(h.height));
        put16(info, 1);
        put16(info, h.bits);
    } else {
        put32(info, h.width);
        put32(info, h.height);
        put16(info, 1);
        put16(info, h.bits);
        put32(info, h.compression);
        put32(info, pixels.size());
        put32(info, 2835);
        put32(info, 2835);
        put32(info, h.colorsUsed);
        put32(info, 0);
        info.append(QByteArray(h.infoSize - info.size(), '\0'));
    }
    const qint64 offset = 14 + info.size() + palette.size();
    QByteArray out("BM");
    put32(out, offset + pixels.size());
    put32(out, 0);
    put32(out, offset);
    return out + info + palette + pixels;
}

// Blue, green, red and a zero byte each, as the 40-byte header has them.
inline QByteArray palette(const QList<QRgb> &colours)
{
    QByteArray out;
    for (const QRgb c : colours) {
        out.append(static_cast<char>(qBlue(c)));
        out.append(static_cast<char>(qGreen(c)));
        out.append(static_cast<char>(qRed(c)));
        out.append('\0');
    }
    return out;
}

// A picture as colour numbers into a list of colours.
struct Art {
    int width;
    int height;
    QList<QRgb> colours;
    std::function<int(int x, int y)> colourAt;

    // The picture as the game shows it.
    QImage image() const
    {
        QImage out(width, height, QImage::Format_RGB32);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                out.setPixel(x, y, colours[colourAt(x, y)] | 0xff000000u);
        return out;
    }
};

// The rows of art at 1, 4, 8 bits (colour numbers) or 16, 24, 32 bits
// (the colours, 16 bits as 5 of each), bottom row first, each padded to
// four bytes.
inline QByteArray rows(const Art &art, int bits)
{
    QByteArray out;
    const int stride = (art.width * bits + 31) / 32 * 4;
    for (int y = art.height - 1; y >= 0; --y) {
        QByteArray row(stride, '\0');
        for (int x = 0; x < art.width; ++x) {
            const int n = art.colourAt(x, y);
            const QRgb c = art.colours[n];
            const int bit = x * bits;
            char *at = row.data() + bit / 8;
            switch (bits) {
            case 1:
            case 4:
                *at = static_cast<char>(*at | (n << (8 - bits - bit % 8)));
                break;
            case 8:
                *at = static_cast<char>(n);
                break;
            case 16: {
                const int v = (qRed(c) >> 3) << 10 | (qGreen(c) >> 3) << 5 | qBlue(c) >> 3;
                at[0] = static_cast<char>(v & 0xff);
                at[1] = static_cast<char>(v >> 8);
                break;
            }
            default:
                at[0] = static_cast<char>(qBlue(c));
                at[1] = static_cast<char>(qGreen(c));
                at[2] = static_cast<char>(qRed(c));
                if (bits == 32)
                    at[3] = '\x7f'; // no alpha in a plain 32-bit bitmap
            }
        }
        out += row;
    }
    return out;
}

// A whole, well-formed bitmap of art.
inline QByteArray file(const Art &art, int bits)
{
    Header h;
    h.width = art.width;
    h.height = art.height;
    h.bits = bits;
    h.colorsUsed = bits <= 8 ? static_cast<int>(art.colours.size()) : 0;
    return file(h, bits <= 8 ? palette(art.colours) : QByteArray(), rows(art, bits));
}

// Colours whose channels are 0 or 255 survive 16-bit pixels unchanged.
inline QList<QRgb> primaries()
{
    return {qRgb(0, 0, 0), qRgb(255, 255, 255), qRgb(255, 0, 0), qRgb(0, 255, 0),
            qRgb(0, 0, 255), qRgb(255, 255, 0), qRgb(0, 255, 255), qRgb(255, 0, 255)};
}

// Diagonal stripes of as many colours as the depth holds, at most eight;
// 61 x 53 pads every row and covers the 50 x 50 block the game shows.
inline Art stripes(int bits)
{
    const int count = bits == 1 ? 2 : 8;
    return {61, 53, primaries().mid(0, count), [count](int x, int y) { return (x + 2 * y) % count; }};
}

} // namespace bitmaps
