#include "viewport/document/document_output.h"

#include "viewport/document/document_numbers.h"

void appendLine(std::string& out, std::string_view text)
{
    out += text;
    out += "\r\n";
}

void appendIntegerLine(std::string& out, std::string_view prefix, std::initializer_list<int> values)
{
    out += prefix;
    for (int value : values) {
        out += ' ';
        appendInteger(out, value);
    }
    out += "\r\n";
}

void appendRealLine(std::string& out, std::string_view prefix, std::initializer_list<double> values)
{
    out += prefix;
    for (double value : values) {
        out += ' ';
        appendFixed(out, value);
    }
    out += "\r\n";
}

void appendTextLine(std::string& out, std::string_view prefix, std::string_view text)
{
    out += prefix;
    out += ' ';
    appendLine(out, text);
}
