#pragma once

#include <cstdio>

// Whether the file holds a zero byte from its current position on. Every
// object file, image and archive does and a layer document never does, so
// this tells a file picked by mistake from a document before anything of it
// is read as lines. The file is left where it was.
bool holdsZeroByte(std::FILE* file);
