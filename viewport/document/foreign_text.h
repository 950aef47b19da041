#pragma once

#include <cstdio>

// Whether a text file is plainly no layer document: no line opens or closes
// a block, no key line names a keyword, and at least one key line is
// unrecognised. Read as a document it would give a warning per line and then
// replace the stack by the default layer. An empty file, or one of comments
// and empty lines only, is not foreign: it reads as the default layer. The
// lines are cut into pieces as the reader cuts them; the file is left where
// it was.
bool isForeignText(std::FILE* file);
