#pragma once

#include <QByteArray>
#include <QImage>

// Reads a Targa image from the file's bytes, with or without the Targa 2.0
// footer (Qt reads only uncompressed true-colour files that have it):
// colour-mapped, true-colour and grey images, plain or run-length encoded.
// A file it does not take, a damaged one and a truncated one all give a null
// image.
QImage readTarga(const QByteArray& bytes);
