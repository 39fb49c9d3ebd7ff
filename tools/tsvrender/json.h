// JSON text of the records that tsvrender prints. The output is always valid JSON,
// whatever bytes the names in a control file hold.
#ifndef TSVRENDER_JSON_H
#define TSVRENDER_JSON_H

#include <string>

// Quoted and escaped; null gives null. Bytes that are not UTF-8 are written as the
// code point of the same value (\u00XX), so that a name survives as text.
std::string json_string(const char *text);

// %.9g, or null for a value that is not finite.
std::string json_number(double value);

#endif
