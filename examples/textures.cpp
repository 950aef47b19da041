/*
 * Paints the sample images pixel by pixel without reading files. tileHeight describes the relief
 * of a grid of tiles. tileTexture uses it to blend grout into a per-tile shade, and tileNormalMap
 * turns its slopes into normals. grain gives a repeatable noise. skyEnvironment paints a
 * mirror-ball view of sky and ground.
 */
#include "examples/textures.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int tilesAcross = 16;
constexpr int tilesDown = 8;
// Grout and bevel widths are fractions of one tile.
constexpr float groutWidth = 0.06f;
constexpr float bevelWidth = 0.10f;
constexpr float bumpStrength = 6.0f;

// A repeatable grain in 0..1 from the pixel's position.
float grain(int x, int y)
{
    // Unsigned arithmetic wraps, so the multiplications and shifts scramble any coordinates; the
    // low 16 bits are then scaled to 0..1.
    unsigned h = unsigned(x) * 374761393u + unsigned(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return float((h ^ (h >> 16)) & 0xFFFF) / 65535.0f;
}

// Height of the tile relief at (u, v) in 0..1: 0 in the grout, 1 on a tile's
// top, rising across the bevel.
float tileHeight(float u, float v)
{
    auto across = [](float t, int tiles) {
        // f is the place within the tile (0..1) and edge the distance to its nearest edge
        // (0..0.5). With half the grout at 0.03 and a bevel of 0.10, an edge of 0.03 or less gives
        // 0, an edge of 0.08 gives 0.5 and an edge of 0.13 or more gives 1.
        float f = t * tiles - std::floor(t * tiles);
        float edge = std::min(f, 1.0f - f);
        return std::clamp((edge - groutWidth / 2) / bevelWidth, 0.0f, 1.0f);
    };
    // The lower of the two heights wins, so a grout line in either direction cuts through.
    return std::min(across(u, tilesAcross), across(v, tilesDown));
}

int byte(float value)
{
    return std::clamp(int(std::lround(value * 255.0f)), 0, 255);
}

QColor mix(const QColor& a, const QColor& b, float t)
{
    t = std::clamp(t, 0.0f, 1.0f);
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
                            a.blueF() + (b.blueF() - a.blueF()) * t);
}

}

QImage tileTexture(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    const QColor grout(226, 218, 200);
    const QColor tileDark(150, 62, 34);
    const QColor tileLight(206, 104, 58);
    for (int y = 0; y < height; y++) {
        for (int x = 0; x < width; x++) {
            float u = (x + 0.5f) / width;
            float v = 1.0f - (y + 0.5f) / height;
            // Each tile has a single index, so its first grain term is the same over the whole
            // tile and sets the tile's shade; the second term varies per pixel. The shade spans
            // 0.35..1.
            int tile = int(u * tilesAcross) + tilesAcross * int(v * tilesDown);
            float shade = 0.35f + 0.4f * grain(tile, 7) + 0.25f * grain(x, y);
            QColor tileColour = mix(tileDark, tileLight, shade);
            // The height is scaled by 4 and mix clamps it, so the tile colour is reached a quarter
            // of the way up the bevel.
            image.setPixelColor(x, y, mix(grout, tileColour, tileHeight(u, v) * 4));
        }
    }
    return image;
}

QImage tileNormalMap(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    // Slopes per texel, so the relief looks alike across and down.
    const float uStep = 1.0f / width;
    const float vStep = 1.0f / height;
    for (int y = 0; y < height; y++) {
        for (int x = 0; x < width; x++) {
            float u = (x + 0.5f) / width;
            float v = 1.0f - (y + 0.5f) / height;
            // Central differences, one texel to each side, halved.
            float du = (tileHeight(u + uStep, v) - tileHeight(u - uStep, v)) / 2;
            float dv = (tileHeight(u, v + vStep) - tileHeight(u, v - vStep)) / 2;
            float nx = -du * bumpStrength;
            float ny = -dv * bumpStrength;
            // The normal (-du·k, -dv·k, 1) is normalised. A flat spot gives (0,0,1), stored as the
            // bytes (128,128,255).
            float length = std::sqrt(nx * nx + ny * ny + 1);
            image.setPixel(x, y, qRgb(byte((nx / length + 1) / 2), byte((ny / length + 1) / 2),
                                      byte((1 / length + 1) / 2)));
        }
    }
    return image;
}

QImage skyEnvironment(int size)
{
    QImage image(size, size, QImage::Format_RGB32);
    const QColor zenith(40, 80, 170);
    const QColor horizon(200, 220, 240);
    const QColor ground(90, 72, 50);
    const QColor groundFar(150, 130, 100);
    const float sun[3] = {0.45f, 0.55f, 0.70f};
    for (int y = 0; y < size; y++) {
        for (int x = 0; x < size; x++) {
            // The sphere map's disc: the normal of the mirror ball at (s, t),
            // then the direction it reflects towards the viewer from.
            float s = 2 * (x + 0.5f) / size - 1;
            float t = 1 - 2 * (y + 0.5f) / size;
            float r2 = s * s + t * t;
            float nz = std::sqrt(std::max(0.0f, 1 - r2));
            // This is the reflection of the view axis (0,0,1) in the normal, 2·nz·n − (0,0,1): the
            // centre of the disc sees straight back along +z, and its rim sees towards −z.
            float direction[3] = {2 * nz * s, 2 * nz * t, 2 * nz * nz - 1};
            float up = direction[1];
            // The exponent below 1 brings the zenith colour in early. Below the horizon, the
            // ground colour is fully reached at up = −1/3.
            QColor colour = up >= 0 ? mix(horizon, zenith, std::pow(up, 0.6f)) : mix(groundFar, ground, -up * 3);
            float toSun = direction[0] * sun[0] + direction[1] * sun[1] + direction[2] * sun[2];
            // The high power narrows the glare to directions close to the sun.
            float glare = std::pow(std::max(0.0f, toSun), 64.0f);
            colour = mix(colour, QColor(255, 250, 225), glare);
            // Corners outside the disc are filled with ground.
            image.setPixelColor(x, y, r2 <= 1 ? colour : ground);
        }
    }
    return image;
}
