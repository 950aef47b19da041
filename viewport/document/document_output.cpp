/*
 * Builds CR LF lines for the editor's text files. The integer and real lines share
 * appendNumberLine, which writes the prefix and then each value after one blank, using the
 * formatter it is given. For example, appendIntegerLine(out, "fAccum", {3}) appends "fAccum
 * 3\r\n", and an empty list leaves only the prefix.
 */
#include "viewport/document/document_output.h"

#include "viewport/document/document_numbers.h"

namespace {

template <class Number, class Append>
void appendNumberLine(std::string& out, std::string_view prefix, std::initializer_list<Number> values, Append append)
{
    out += prefix;
    for (Number value : values) {
        out += ' ';
        append(out, value);
    }
    out += "\r\n";
}

}

void appendLine(std::string& out, std::string_view text)
{
    out += text;
    out += "\r\n";
}

void appendIntegerLine(std::string& out, std::string_view prefix, std::initializer_list<int> values)
{
    appendNumberLine(out, prefix, values, appendInteger);
}

void appendRealLine(std::string& out, std::string_view prefix, std::initializer_list<double> values)
{
    appendNumberLine(out, prefix, values, appendFixed);
}

void appendTextLine(std::string& out, std::string_view prefix, std::string_view text)
{
    out += prefix;
    out += ' ';
    appendLine(out, text);
}
