// JSON text of the records that tsvrender prints.
#ifndef TSVRENDER_JSON_H
#define TSVRENDER_JSON_H

#include <string>

std::string json_string(const char *text); // quoted and escaped; null gives null

#endif
