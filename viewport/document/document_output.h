#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

// Lines of the text files the editor writes: every line ends in CR LF, and
// numbers follow the prefix, each after one blank.

void appendLine(std::string& out, std::string_view text);
void appendIntegerLine(std::string& out, std::string_view prefix, std::initializer_list<int> values);
void appendRealLine(std::string& out, std::string_view prefix, std::initializer_list<double> values);
// The text goes in literally after one blank, never as a format.
void appendTextLine(std::string& out, std::string_view prefix, std::string_view text);
