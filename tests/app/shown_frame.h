#pragma once

#include <QImage>

class GLMain;

// The frame the viewport shows now, read from its framebuffer without
// painting a new one.
QImage shownFrame(GLMain* viewport);

// How many pixels of the two frames differ.
int differingPixels(const QImage& a, const QImage& b);
