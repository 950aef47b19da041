#pragma once

#include <QImage>

// The sample images, drawn by hand so that the examples need no file from
// elsewhere.

// Terracotta tiles with light grout, for the objects' material: twice as
// many tiles across as down, square when the image is twice as wide as high.
QImage tileTexture(int width, int height);

// The same tiles as a tangent-space normal map (x in red, y in green, z in
// blue, each mapped from -1..1 to 0..255; y up the image as GL reads it):
// bevelled tiles standing out of the grout.
QImage tileNormalMap(int width, int height);

// A square sphere map of sky, horizon, ground and a sun, for the Environment mode.
QImage skyEnvironment(int size);
