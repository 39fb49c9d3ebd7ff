// The files of the web viewer (index.html, viewer.js, viewer.css), compiled into tsvrender
// so that an installed tool exports without its source tree.
#ifndef TSVRENDER_WEB_ASSETS_H
#define TSVRENDER_WEB_ASSETS_H

#include <cstddef>

struct WebAsset {
    const char *name; // file name inside the export folder
    const char *data;
    size_t size;
};

extern const WebAsset kWebAssets[]; // ends with a null name

#endif
