#pragma once

#include <QString>
#include <string>

// Names in documents and exports are Latin-1: a character outside it is
// written as "?", and every byte read back is taken as a Latin-1 character.
std::string toDocumentText(const QString& text);
QString fromDocumentText(const char* text);
