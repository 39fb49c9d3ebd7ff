// GIF decoding: GIF87a and GIF89a block structure, LZW image data.
//
// A file is walked twice (three times for true colour, below). The first walk only
// measures: the frame count, the cell that holds every image at its offset, and the
// last graphic control's delay and transparent index. The last walk decodes every image
// into its cell of a plane built aside, so the caller's image changes only once the
// whole file has decoded. All parse state lives in one record per call; writes are
// clipped to the cell whatever the descriptors say.
//
// Sprites use black as their transparent colour: the transparent entry of the colour map
// becomes black and the other black entries of a table not yet drawn with (1, 1, 1).
//
// Colour frames share one map. The table the first frame is drawn with becomes it; a
// frame drawn later with another table (a local one, or the global one after a local)
// has its colours merged in: exact entries are shared, new ones appended up to 256, the
// rest take the nearest entry. Each frame's pixels go through its own translation.
//
// True colour (4-byte pixels) needs no plane of indices: a pixel that the map holds
// exactly shows its entry as the map stands at the end of the file (the transparency of
// later frames still changes entries), so a walk over the tables alone, between the two
// others, finds that map, and the decoding walk writes every pixel's final colour.
#include "gif_decoder.h"
#include "readers.h"

#include "core/alloc.h"
#include "core/file_open.h"
#include "core/image.h"
#include "core/messages.h"
#include "core/status.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kMaxBlocks = 1000;
constexpr int kMaxCodes = 4096;
constexpr int kMaxCodeWidth = 12;
constexpr int kMapEntryBytes = 6;
constexpr size_t kMapBytes = 256 * kMapEntryBytes; // any pixel index stays inside the map

struct Rect {
    int32_t left, top, width, height;
};

enum class Walk { Measure, Tables, Decode };

struct Gif {
    FILE *file;
    int kind;
    Walk walk;
    SvrStatus status;

    int32_t frameCount;
    int32_t cellWidth, cellHeight;

    // The last graphic control extension read.
    int delay;
    int transparent; // -1: none
    int disposal;

    uint8_t *plane;
    int64_t cellBytes;
    uint8_t fill;
    uint8_t *map; // kind 0: kMapBytes, mapEntries of them from the colour table
    int32_t mapEntries;
    // Kind 0: which table the map was made from (-1 global, k: local table of frame k,
    // -2 none), whether later tables were merged into it, and the translation of the
    // current image's indices into it.
    int32_t mapSource;
    bool merged;
    bool anyTransparent; // the measuring walk saw a transparent index
    uint8_t globalTable[256 * 3];
    int32_t globalEntries;
    uint8_t translate[256];
    uint8_t globalRed[256]; // kinds 1 and 2: the red component of each table entry
    uint8_t red[256];       // ... of the table that the current image uses
    int32_t framesDone;
    Rect previous; // the last frame drawn, with the disposal it asked for
    int previousDisposal;
    // True colour (kind 0 at 24 bits): the plane of 4-byte pixels instead of `plane`;
    // the colour of each index of the current image that the map can only approximate
    // (kUnset: the map's colour holds), the map as the file leaves it, and what each
    // index and the fill write.
    bool trueColour;
    uint32_t *colours;
    uint32_t exactOf[256];
    uint8_t finalMap[kMapBytes];
    int32_t finalEntries;
    uint32_t colourOf[256];
    uint32_t fillColour;
};

constexpr uint32_t kUnset = 0xFFFFFFFFu; // no 4-byte pixel has a non-zero fourth byte

// The measuring walk and the tables walk say nothing: the decoding walk meets the same
// faults and reports them.
bool reporting(const Gif &g) {
    return g.walk == Walk::Decode;
}

int next_byte(Gif &g) {
    return getc(g.file);
}

bool read_bytes(Gif &g, uint8_t *out, size_t n) {
    return fread(out, 1, n, g.file) == n;
}

int32_t le16(const uint8_t *p) {
    return p[0] | p[1] << 8;
}

bool truncated(Gif &g) {
    if (reporting(g)) svr_error_box("GIF file ends unexpectedly.\n");
    return false;
}

bool skip_bytes(Gif &g, size_t n) {
    uint8_t data[256];
    while (n > 0) {
        size_t part = std::min(n, sizeof data);
        if (!read_bytes(g, data, part)) return false;
        n -= part;
    }
    return true;
}

// Data sub-blocks up to and including the zero-length terminator.
bool skip_sub_blocks(Gif &g) {
    for (;;) {
        int size = next_byte(g);
        if (size < 0) return false;
        if (size == 0) return true;
        if (!skip_bytes(g, size)) return false;
    }
}

bool is_black(const uint8_t *entry) {
    return entry[0] == 0 && entry[2] == 0 && entry[4] == 0;
}

// The transparent entry becomes black; in a table that no frame has been drawn with yet,
// every other black entry becomes (1, 1, 1) so that it stays visible in a sprite.
void reserve_black(Gif &g, bool freshTable) {
    if (g.kind != SVR_PLANE_COLOR || g.transparent < 0) return;
    if (freshTable) {
        for (int i = 0; i < g.mapEntries; ++i) {
            uint8_t *entry = g.map + i * kMapEntryBytes;
            if (i != g.transparent && is_black(entry)) memset(entry, 1, kMapEntryBytes);
        }
    }
    memset(g.map + g.transparent * kMapEntryBytes, 0, kMapEntryBytes);
}

// Kinds 1 and 2: the red component of each of the table's `entries` colours.
void red_lookup(const uint8_t *table, int entries, uint8_t *red) {
    for (int i = 0; i < 256; ++i) red[i] = i < entries ? table[i * 3] : (uint8_t)i;
}

// The map becomes the table's `entries` red, green, blue triples, indices unchanged.
bool map_from_table(Gif &g, const uint8_t *table, int entries) {
    uint8_t *map = (uint8_t *)svr_calloc(1, kMapBytes);
    if (!map) {
        g.status = svr_fail(6100, SVR_ERR_MEMORY);
        return false;
    }
    for (int i = 0; i < entries * 3; ++i) map[i * 2] = map[i * 2 + 1] = table[i];
    svr_free(g.map);
    g.map = map;
    g.mapEntries = entries;
    for (int i = 0; i < 256; ++i) g.translate[i] = (uint8_t)i;
    return true;
}

// The map entry for a colour: the same one, else a new one while there is room, else
// the nearest by squared distance. Black entries are transparency once the file uses it.
uint8_t merged_entry(Gif &g, const uint8_t rgb[3]) {
    int best = 0;
    long bestDistance = -1;
    for (int k = 0; k < g.mapEntries; ++k) {
        const uint8_t *e = g.map + k * kMapEntryBytes;
        if (g.anyTransparent && is_black(e)) continue;
        const long dr = e[0] - rgb[0], dg = e[2] - rgb[1], db = e[4] - rgb[2];
        const long distance = dr * dr + dg * dg + db * db;
        if (distance == 0) return (uint8_t)k;
        if (bestDistance < 0 || distance < bestDistance) best = k, bestDistance = distance;
    }
    if (g.mapEntries < 256) {
        uint8_t *e = g.map + g.mapEntries * kMapEntryBytes;
        for (int c = 0; c < 3; ++c) e[2 * c] = e[2 * c + 1] = rgb[c];
        return (uint8_t)g.mapEntries++;
    }
    return (uint8_t)best;
}

// The translation of a table's indices into the map, merging its colours in.
void merge_table(Gif &g, const uint8_t *table, int entries) {
    g.merged = true;
    for (int i = 0; i < 256; ++i) g.translate[i] = 0, g.exactOf[i] = kUnset;
    for (int i = 0; i < entries; ++i) {
        if (i == g.transparent) continue; // never drawn
        uint8_t rgb[3] = {table[i * 3], table[i * 3 + 1], table[i * 3 + 2]};
        if (g.anyTransparent && rgb[0] == 0 && rgb[1] == 0 && rgb[2] == 0)
            rgb[0] = rgb[1] = rgb[2] = 1; // black stays transparency
        g.translate[i] = merged_entry(g, rgb);
        const uint8_t *e = g.map + g.translate[i] * kMapEntryBytes;
        if (e[0] != rgb[0] || e[2] != rgb[1] || e[4] != rgb[2])
            g.exactOf[i] = (uint32_t)rgb[2] | (uint32_t)rgb[1] << 8 | (uint32_t)rgb[0] << 16;
    }
}

// Kind 0: the map and translation for an image drawn with `table` (source: -1 global,
// else the frame's index).
bool use_table(Gif &g, const uint8_t *table, int entries, int32_t source) {
    for (uint32_t &e : g.exactOf) e = kUnset;
    if (g.mapSource == source) {
        for (int i = 0; i < 256; ++i) g.translate[i] = (uint8_t)i;
        return true;
    }
    if (g.framesDone == 0 || g.mapSource == -2) {
        if (!map_from_table(g, table, entries)) return false;
        g.mapSource = source;
        reserve_black(g, true);
        return true;
    }
    merge_table(g, table, entries);
    return true;
}

bool read_graphic_control(Gif &g) {
    uint8_t fields[255];
    int size = next_byte(g);
    if (size < 0 || !read_bytes(g, fields, size)) return truncated(g);
    if (size >= 4) {
        g.disposal = (fields[0] >> 2) & 7;
        g.delay = le16(fields + 1);
        g.transparent = (fields[0] & 1) ? fields[3] : -1;
        if (g.walk == Walk::Measure && g.transparent >= 0) g.anyTransparent = true;
        // A merged map's entries belong to several tables: the transparent index of the
        // next image is left out of the merge instead.
        if (g.walk != Walk::Measure && !g.merged) reserve_black(g, g.framesDone == 0);
    }
    if (size > 0 && !skip_sub_blocks(g)) return truncated(g);
    return true;
}

bool read_extension(Gif &g) {
    int label = next_byte(g);
    switch (label) {
    case 249:
        return read_graphic_control(g);
    case 1:   // plain text
    case 254: // comment
    case 255: // application (the looping count has no use here)
        if (!skip_sub_blocks(g)) return truncated(g);
        return true;
    case EOF:
        return truncated(g);
    default:
        if (reporting(g)) svr_error_box("Invalid GIF extension block code.  Good-bye...\n");
        return false;
    }
}

// Where decoded pixels go: along the image rows (interlaced or not), clipped to the cell.
struct PixelSink {
    Gif &g;
    Rect r;
    size_t cell; // the pixel offset of the cell in the plane
    bool interlaced;
    int pass;
    int32_t x, y;
    bool full; // every row of the image has been delivered
};

void next_row(PixelSink &s) {
    static constexpr int32_t kStart[4] = {0, 4, 2, 1};
    static constexpr int32_t kStep[4] = {8, 8, 4, 2};
    if (!s.interlaced) {
        s.full = ++s.y >= s.r.height;
        return;
    }
    s.y += kStep[s.pass];
    while (s.y >= s.r.height && s.pass < 3) s.y = kStart[++s.pass];
    s.full = s.y >= s.r.height;
}

void put_pixel(PixelSink &s, uint8_t index) {
    if (s.full) return;
    Gif &g = s.g;
    int32_t cx = s.r.left + s.x, cy = s.r.top + s.y;
    if (cx < g.cellWidth && cy < g.cellHeight) {
        const size_t at = s.cell + (size_t)cx * g.cellHeight + cy;
        if (g.kind != SVR_PLANE_COLOR)
            g.plane[at] = g.red[index];
        else if (index != g.transparent) { // else the cell's fill shows through
            if (g.colours)
                g.colours[at] = g.colourOf[index];
            else
                g.plane[at] = g.translate[index];
        }
    }
    if (++s.x == s.r.width) {
        s.x = 0;
        next_row(s);
    }
}

// LZW codes, least significant bit first, across the data sub-blocks.
struct CodeReader {
    Gif &g;
    int blockLeft;
    uint32_t bits;
    int bitCount;
    bool terminated; // the zero-length sub-block has been read
};

int read_code(CodeReader &in, int width) {
    while (in.bitCount < width) {
        if (in.blockLeft == 0) {
            int size = next_byte(in.g);
            if (size <= 0) {
                in.terminated = size == 0;
                return -1;
            }
            in.blockLeft = size;
        }
        int byte = next_byte(in.g);
        if (byte < 0) return -1;
        --in.blockLeft;
        in.bits |= (uint32_t)byte << in.bitCount;
        in.bitCount += 8;
    }
    int code = in.bits & ((1u << width) - 1);
    in.bits >>= width;
    in.bitCount -= width;
    return code;
}

bool decode_lzw(Gif &g, PixelSink &out) {
    int codeSize = next_byte(g);
    if (codeSize < 0) return false;
    if (codeSize < 2 || codeSize > 8) {
        svr_error_box("  Invalid GIF initial code size=%d.  Good-bye.\n", codeSize);
        return false;
    }
    uint16_t prefix[kMaxCodes];
    uint8_t suffix[kMaxCodes], first[kMaxCodes], stack[kMaxCodes];
    const int clear = 1 << codeSize, end = clear + 1;
    for (int c = 0; c < clear; ++c) suffix[c] = first[c] = (uint8_t)c;

    // Each entry's prefix is a smaller code, so a string is at most kMaxCodes long.
    auto emit = [&](int code) {
        int n = 0;
        for (; code >= clear; code = prefix[code]) stack[n++] = suffix[code];
        put_pixel(out, (uint8_t)code);
        while (n > 0) put_pixel(out, stack[--n]);
    };

    CodeReader in{g, 0, 0, 0, false};
    int width = codeSize + 1, next = clear + 2, prev = -1;
    while (!out.full) {
        int code = read_code(in, width);
        if (code < 0) return in.terminated && out.full; // some encoders omit the end code
        if (code == clear) {
            width = codeSize + 1;
            next = clear + 2;
            prev = -1;
            continue;
        }
        if (code == end) break;
        if (prev < 0) {
            if (code > end) return false; // nothing to extend yet
            emit(code);
            prev = code;
            continue;
        }
        if (code > next) return false;
        uint8_t head = code == next ? first[prev] : first[code];
        emit(code == next ? prev : code);
        if (code == next) put_pixel(out, head);
        if (next < kMaxCodes) { // a full table stays as it is until the next clear code
            prefix[next] = (uint16_t)prev;
            suffix[next] = head;
            first[next] = first[prev];
            if (++next == 1 << width && width < kMaxCodeWidth) ++width;
        }
        prev = code;
    }
    // Data may continue after the end code, or after the last pixel of a full image
    // (decoding it would only cost time); the image ends at the terminator.
    return skip_bytes(g, in.blockLeft) && skip_sub_blocks(g);
}

// From the second frame on a cell starts as the previous one was shown, with the previous
// image's area restored to the fill when that image asked for disposal 2.
void prepare_cell(Gif &g, size_t cell) {
    if (g.colours)
        memcpy(g.colours + cell, g.colours + cell - g.cellBytes, (size_t)g.cellBytes * 4);
    else
        memcpy(g.plane + cell, g.plane + cell - g.cellBytes, (size_t)g.cellBytes);
    if (g.previousDisposal != 2) return;
    const Rect &r = g.previous;
    int32_t xEnd = std::min(r.left + r.width, g.cellWidth);
    int32_t yEnd = std::min(r.top + r.height, g.cellHeight);
    if (r.top >= yEnd) return;
    for (int32_t x = r.left; x < xEnd; ++x) {
        const size_t at = cell + (size_t)x * g.cellHeight + r.top;
        if (g.colours)
            std::fill(g.colours + at, g.colours + at + (yEnd - r.top), g.fillColour);
        else
            memset(g.plane + at, g.fill, yEnd - r.top);
    }
}

// A 4-byte pixel of what entry `index` of the final map shows; an index past the map
// reads entry 0.
uint32_t final_colour(const Gif &g, int index) {
    const uint8_t *e = g.finalMap + (index < g.finalEntries ? index : 0) * kMapEntryBytes;
    return (uint32_t)e[4] | (uint32_t)e[2] << 8 | (uint32_t)e[0] << 16;
}

// Data sub-blocks of an image that the tables walk passes over.
bool skip_image_data(Gif &g) {
    return next_byte(g) >= 0 && skip_sub_blocks(g);
}

bool read_image(Gif &g) {
    uint8_t d[9];
    if (!read_bytes(g, d, sizeof d)) return truncated(g);
    Rect r{le16(d), le16(d + 2), le16(d + 4), le16(d + 6)};
    bool local = d[8] & 0x80, interlaced = d[8] & 0x40;
    int localEntries = 2 << (d[8] & 7);

    if (g.walk == Walk::Measure) {
        ++g.frameCount;
        g.cellWidth = std::max(g.cellWidth, r.left + r.width);
        g.cellHeight = std::max(g.cellHeight, r.top + r.height);
        if (local && !skip_bytes(g, localEntries * 3)) return false;
        int codeSize = next_byte(g);
        if (codeSize < 0) return false;
        if (codeSize < 2 || codeSize > 8)
            svr_error_box("  Warning: Invalid GIF initial code size.\n");
        return skip_sub_blocks(g);
    }

    if (g.framesDone >= g.frameCount) return false; // the file changed under us
    const size_t cell = (size_t)(g.framesDone * g.cellBytes);
    if (g.walk == Walk::Decode && g.kind == SVR_PLANE_COLOR && g.framesDone > 0)
        prepare_cell(g, cell);
    uint8_t table[256 * 3];
    if (local && !read_bytes(g, table, localEntries * 3)) return truncated(g);
    if (g.kind != SVR_PLANE_COLOR) {
        if (local)
            red_lookup(table, localEntries, g.red);
        else
            memcpy(g.red, g.globalRed, sizeof g.red);
    } else if (local) {
        if (!use_table(g, table, localEntries, g.framesDone)) return false;
    } else if (g.globalEntries > 0) {
        if (!use_table(g, g.globalTable, g.globalEntries, -1)) return false;
    }
    if (g.kind != SVR_PLANE_COLOR && g.transparent >= 0) g.red[g.transparent] = 0;

    if (g.walk == Walk::Tables) {
        if (!skip_image_data(g)) return false;
    } else {
        if (g.colours) {
            for (int i = 0; i < 256; ++i)
                g.colourOf[i] =
                    g.exactOf[i] != kUnset ? g.exactOf[i] : final_colour(g, g.translate[i]);
        }
        PixelSink out{g, r, cell, interlaced, 0, 0, 0, r.width == 0 || r.height == 0};
        if (!decode_lzw(g, out)) {
            svr_error_box("GIF image block could not be decoded.\n");
            return false;
        }
    }
    g.previous = r;
    g.previousDisposal = g.disposal;
    ++g.framesDone;
    return true;
}

// The blocks after the screen descriptor and the global colour table: at most kMaxBlocks
// of them before the trailer.
bool walk_blocks(Gif &g) {
    for (int block = 0;; ++block) {
        int introducer = next_byte(g);
        if (introducer == ';') return true;
        if (block == kMaxBlocks) {
            if (reporting(g)) svr_error_box("GIF file has more than %d blocks.\n", kMaxBlocks);
            return false;
        }
        switch (introducer) {
        case '!':
            if (!read_extension(g)) return false;
            break;
        case ',':
            if (!read_image(g)) return false;
            break;
        case EOF:
            return truncated(g);
        default:
            if (reporting(g))
                svr_error_box("Invalid data block [%d] found in GIF file.\n", introducer);
            return false;
        }
    }
}

bool has_gif_signature(const uint8_t *head) {
    for (int i = 0; i + 3 <= 6; ++i)
        if (memcmp(head + i, "GIF", 3) == 0) return true;
    return false;
}

// A walk over the global colour table and the blocks after it, from the state that the
// measuring walk left.
SvrStatus walk_file(Gif &g, long tableStart, bool global, int globalEntries) {
    const SvrStatus bad = svr_fail(6202, SVR_ERR_IMAGE_FILE);
    if (fseek(g.file, tableStart, SEEK_SET) != 0) return bad;
    for (int i = 0; i < 256; ++i) g.globalRed[i] = g.translate[i] = (uint8_t)i;
    g.mapSource = -2;
    if (global) {
        if (!read_bytes(g, g.globalTable, globalEntries * 3)) {
            truncated(g);
            return bad;
        }
        g.globalEntries = globalEntries;
        red_lookup(g.globalTable, globalEntries, g.globalRed);
        if (g.kind == SVR_PLANE_COLOR) {
            if (!map_from_table(g, g.globalTable, globalEntries)) return g.status;
            g.mapSource = -1;
        }
    } else if (g.kind == SVR_PLANE_COLOR) {
        // Without any table the indices read as grey levels, as the red lookup does.
        g.map = (uint8_t *)svr_malloc(kMapBytes);
        if (!g.map) return svr_fail(6100, SVR_ERR_MEMORY);
        for (size_t i = 0; i < kMapBytes; ++i) g.map[i] = (uint8_t)(i / kMapEntryBytes);
        g.mapEntries = 256;
    }
    return walk_blocks(g) ? SVR_OK : g.status;
}

SvrStatus decode_file(Gif &g) {
    const SvrStatus bad = svr_fail(6202, SVR_ERR_IMAGE_FILE);
    uint8_t head[6], screen[7];
    if (!read_bytes(g, head, sizeof head) || !has_gif_signature(head)) return bad;
    if (!read_bytes(g, screen, sizeof screen)) {
        truncated(g);
        return bad;
    }
    bool global = screen[4] & 0x80;
    int globalEntries = 2 << (screen[4] & 7);
    long blocksStart = ftell(g.file);

    g.walk = Walk::Measure;
    g.cellWidth = le16(screen);
    g.cellHeight = le16(screen + 2);
    if (!global || skip_bytes(g, globalEntries * 3)) walk_blocks(g);
    if (g.frameCount == 0 || g.cellWidth == 0 || g.cellHeight == 0)
        return svr_fail(6201, SVR_ERR_IMAGE_FILE);
    g.cellBytes = (int64_t)g.cellWidth * g.cellHeight;
    const long long pixels = g.cellBytes * g.frameCount;
    const bool trueColour = g.trueColour && g.kind == SVR_PLANE_COLOR;
    const int64_t limit =
        std::min<int64_t>(svr_image_pixel_limit(), kMaxPlaneBytes / (trueColour ? 4 : 1));
    if (pixels > limit) {
        svr_error_box("GIF image of %d x %d pixels in %d frames is too large: the limit is %lld "
                      "pixels (TSV_MAX_PIXELS).\n",
                      g.cellWidth, g.cellHeight, g.frameCount, (long long)limit);
        return svr_fail(6201, SVR_ERR_IMAGE_FILE);
    }
    g.fill = g.transparent < 0 ? 255 : (uint8_t)g.transparent;
    g.transparent = -1;
    g.disposal = 0;

    if (!trueColour) {
        g.plane = (uint8_t *)svr_malloc((size_t)pixels);
        if (!g.plane) return svr_fail(6000, SVR_ERR_MEMORY);
        memset(g.plane, g.fill, (size_t)pixels);
        g.walk = Walk::Decode;
        return walk_file(g, blocksStart, global, globalEntries);
    }

    g.colours = (uint32_t *)svr_malloc((size_t)pixels * 4);
    if (!g.colours) return svr_fail(6000, SVR_ERR_MEMORY);
    Gif tables = g;
    tables.walk = Walk::Tables;
    const SvrStatus tablesStatus = walk_file(tables, blocksStart, global, globalEntries);
    if (tables.map) memcpy(g.finalMap, tables.map, kMapBytes);
    g.finalEntries = tables.mapEntries;
    svr_free(tables.map);
    g.fillColour = final_colour(g, g.fill);
    std::fill(g.colours, g.colours + pixels, g.fillColour);
    g.walk = Walk::Decode;
    const SvrStatus status = walk_file(g, blocksStart, global, globalEntries);
    // A file that fails over its tables fails to decode too; an allocation may not.
    return status == SVR_OK ? tablesStatus : status;
}

void install(const Gif &g, SvrImage *img) {
    int32_t rows = g.frameCount * g.cellWidth;
    switch (g.kind) {
    case SVR_PLANE_COLOR:
        if (g.colours) {
            svr_image_free_color(img);
            svr_free(img->pColorMap);
            svr_free(g.map);
            img->pColor = (uint8_t *)g.colours;
            img->bytesPerPixel = 4;
            img->rowLength = g.cellHeight;
            img->nRows = rows;
            img->stride = g.cellHeight * 4;
            img->colorSize = img->stride * rows;
            img->nColors = 0;
            img->pColorMap = nullptr;
            break;
        }
        svr_image_free_color(img);
        svr_free(img->pColorMap);
        img->pColor = g.plane;
        img->bytesPerPixel = 1;
        img->rowLength = g.cellHeight;
        img->nRows = rows;
        img->stride = g.cellHeight;
        img->colorSize = g.cellHeight * rows;
        img->nColors = g.mapEntries;
        img->pColorMap = g.map;
        break;
    case SVR_PLANE_DEPTH:
        svr_free(img->pDepth);
        img->pDepth = g.plane;
        img->rowLength = g.cellHeight;
        img->nRows = rows;
        img->depthBase = 0;
        img->depthScale = 1.0f;
        break;
    default:
        svr_free(img->pLink);
        img->pLink = g.plane;
        img->linkRowLength = g.cellHeight;
        img->linkRows = rows;
        break;
    }
}

} // namespace

SvrStatus svr_gif_read(const char *path, SvrImage *img, int kind, int32_t *frames, float *rate,
                       bool trueColour) {
    if (!path || !img) return SVR_ERR_MISSING;
    if (kind < SVR_PLANE_COLOR || kind > SVR_PLANE_LINK) return svr_fail(6201, SVR_ERR_IMAGE_FILE);
    FILE *file = svr_open_regular(path, "rb");
    if (!file) {
        TsvOpenFile(path, "rb");
        return svr_fail(6201, SVR_ERR_IMAGE_FILE);
    }
    Gif g{};
    g.file = file;
    g.kind = kind;
    g.transparent = -1;
    g.walk = Walk::Decode; // a header cut short is reported
    g.trueColour = trueColour;
    for (uint32_t &e : g.exactOf) e = kUnset;
    g.status = svr_fail(6202, SVR_ERR_IMAGE_FILE);
    SvrStatus status = decode_file(g);
    fclose(file);
    if (status != SVR_OK) {
        svr_free(g.plane);
        svr_free(g.map);
        svr_free(g.colours);
        return status;
    }
    install(g, img);
    if (frames) *frames = g.frameCount;
    if (rate && g.delay > 0) *rate = 100.0f / g.delay;
    return SVR_OK;
}
