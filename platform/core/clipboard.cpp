// The clipboard's picture: whatever comes in is checked and kept as one form, a 24-bit
// bottom-up packed bitmap, which is also what comes out.
#include "platform_internal.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {
uint32_t rd32(const uint8_t *p) {
    // memcpy allows an address of any alignment, which a cast pointer would not.
    uint32_t v;
    memcpy(&v, p, 4);
    return v;
}
void wr32(uint8_t *p, uint32_t v) {
    memcpy(p, &v, 4);
}
} // namespace

// Every size is checked before a pixel is read, and a rejected bitmap returns -1 without reaching
// the backend, so the clipboard keeps what it had.
int plat_clipboard_put_dib(const void *dib, size_t size) {
    const uint8_t *h = (const uint8_t *)dib;
    if (!h || size < PLAT_DIB_HEADER_SIZE) return -1;
    uint32_t header = rd32(h);
    int32_t width = (int32_t)rd32(h + 4), height = (int32_t)rd32(h + 8);
    uint16_t bits;
    memcpy(&bits, h + 14, 2);
    uint32_t compression = rd32(h + 16), used = rd32(h + 32);
    // The limits on height also make its negation below well defined.
    if (header < PLAT_DIB_HEADER_SIZE || header > size || width <= 0 || width > 32767 ||
        height == 0 || height < -32767 || height > 32767 || (bits != 24 && bits != 32))
        return -1;
    bool fields = compression == PLAT_BI_BITFIELDS && bits == 32;
    if (compression != PLAT_BI_RGB && !fields) return -1;
    // The three masks and any colour table lie between header and pixels and must be skipped; a
    // 24-bit picture may carry a table too. The cap at 256 keeps a wild count from inflating the
    // size.
    size_t table = (fields ? 12 : 0) + (size_t)std::min<uint32_t>(used, 256) * 4;
    int rows = height < 0 ? -height : height;
    // Rows are padded to 4 bytes: 3 pixels of 24 bits take 9 bytes and are stored in 12.
    size_t in_stride = ((size_t)width * bits + 31) / 32 * 4;
    // The first test keeps the subtraction from wrapping, and dividing avoids a product that could
    // overflow.
    if (header + table > size || (size - header - table) / in_stride < (size_t)rows) return -1;
    const uint8_t *src = h + header + table;

    // With bit fields only the ordinary layout is accepted: red, green, blue bytes.
    if (fields && (rd32(h + header) != 0xFF0000 || rd32(h + header + 4) != 0xFF00 ||
                   rd32(h + header + 8) != 0xFF))
        return -1;

    size_t out_stride = ((size_t)width * 24 + 31) / 32 * 4;
    // Zero filling covers the row padding and the header fields that are not set below.
    std::vector<uint8_t> out(PLAT_DIB_HEADER_SIZE + out_stride * rows, 0);
    wr32(&out[0], PLAT_DIB_HEADER_SIZE);
    wr32(&out[4], (uint32_t)width);
    wr32(&out[8], (uint32_t)rows);
    out[12] = 1;
    out[14] = 24;
    wr32(&out[20], (uint32_t)(out_stride * rows));
    for (int r = 0; r < rows; r++) {
        // A negative height means the input runs top-down: with 3 rows, output row 0 reads input
        // row 2.
        int from = height > 0 ? r : rows - 1 - r; // output rows run bottom-up
        const uint8_t *in = src + (size_t)from * in_stride;
        uint8_t *o = &out[PLAT_DIB_HEADER_SIZE + (size_t)r * out_stride];
        // Only three bytes of each pixel are copied, which drops the fourth of a 32-bit one.
        for (int x = 0; x < width; x++) memcpy(o + 3 * x, in + (size_t)x * (bits / 8), 3);
    }
    return plat_ops().clipboard_put(out);
}

int plat_clipboard_has_bitmap(void) {
    return plat_ops().clipboard_has() ? 1 : 0;
}

void *plat_clipboard_get_dib(size_t *size) {
    std::vector<uint8_t> dib;
    // An empty picture counts as none. The size is written only on success, and the caller owns
    // the malloc'd copy.
    if (!plat_ops().clipboard_get(dib) || dib.empty()) return nullptr;
    void *copy = malloc(dib.size());
    if (!copy) return nullptr;
    memcpy(copy, dib.data(), dib.size());
    if (size) *size = dib.size();
    return copy;
}
