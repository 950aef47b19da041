#pragma once

#include <string>

// Numbers in layer documents and engine exports: read as the C library's
// atoi, atof and sscanf("%d %d ...") read them and written as "%d" and "%f"
// write them, but always with "." and whatever the process's locale.

// atoi: leading white space, an optional sign, the longest run of digits;
// 0 when there is none. Values beyond int saturate.
int readInteger(const char* text);

// atof on decimal numbers (digits, an optional fraction and exponent); 0
// when there is none. Overflow gives an infinity, underflow 0.
double readReal(const char* text);

// sscanf with count "%d" conversions: stores the numbers read until the
// first that does not parse and returns how many it stored.
int scanIntegers(const char* text, int* values, int count);

// A double narrowed to float as the hardware rounds, without the undefined
// behaviour of a cast beyond float's range.
float toSingle(double value);

// "%d" and "%f" (six decimals, "nan" and "inf" as printf writes them).
void appendInteger(std::string& out, int value);
void appendFixed(std::string& out, double value);
