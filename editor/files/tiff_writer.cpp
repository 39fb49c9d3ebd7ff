// The TIFF writer. Every offset of the file follows from the picture's size, so the
// header, the directory and the small values are laid out in memory first and the pixel
// rows are streamed after them; the strip tables close the file.
#include "files/tiff_writer.h"

#include "files/atomic_save.h"
#include "app/message_box.h"
#include "files/file_messages.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr char kSoftware[] = "TsvEdit, Quorvel Tessaview Editor";
// Must equal the number of entry() calls in header(): each later offset is built on it, so one tag
// more or less without a change here would shift the values and pixels away from where the
// directory points.
constexpr uint32_t kEntries = 16;
constexpr uint32_t kDirectoryEnd = 8 + 2 + kEntries * 12 + 4;
constexpr uint32_t kSoftwareAt = kDirectoryEnd;
constexpr uint32_t kBitsAt = kSoftwareAt + sizeof kSoftware;
constexpr uint32_t kXResolutionAt = kBitsAt + 6;
constexpr uint32_t kYResolutionAt = kXResolutionAt + 8;
// With the 34 bytes of kSoftware (its NUL included) the chain runs 206 for the text, 240 for the
// bit depths, 246 and 254 for the resolutions, and 262 for the first pixel.
constexpr uint32_t kPixelsAt = kYResolutionAt + 8;
constexpr uint32_t kMaxSide = 65535; // width and height are SHORT values

enum { kShort = 3, kLong = 4, kAscii = 2, kRational = 5 };

// Bytes are appended low byte first whatever the host's order, to match the "II" mark that
// header() writes.
struct Bytes {
    std::vector<uint8_t> data;
    void u16(uint32_t v) {
        data.push_back((uint8_t)v);
        data.push_back((uint8_t)(v >> 8));
    }
    void u32(uint32_t v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    }
    void entry(uint16_t tag, uint16_t type, uint32_t count, uint32_t value) {
        u16(tag);
        u16(type);
        u32(count);
        // A lone SHORT sits in the first two bytes of the four-byte value field and is padded
        // after. Other values fill the field, as a LONG or as the offset of data stored elsewhere.
        // Both ways the entry takes 12 bytes.
        if (type == kShort && count == 1) {
            u16(value);
            u16(0);
        } else {
            u32(value);
        }
    }
};

// The picture a plane shows: its size and where pixel (x, y) lies.
struct PlaneView {
    const uint8_t *bytes = nullptr;
    uint32_t width = 0, height = 0;
    // Pictures are stored column by column: a step in x skips a whole column, a step in y one
    // pixel. With columnStep 600 and pixelStep 3, pixel (2, 5) lies at byte 1215.
    size_t columnStep = 0, pixelStep = 1;
    const uint8_t *map = nullptr; // 8-bit colour
    int mapEntries = 0;
    bool oneChannel = false; // link or depth: the value in red

    void rgb(uint32_t x, uint32_t y, uint8_t *out) const {
        const uint8_t *p = bytes + x * columnStep + y * pixelStep;
        if (oneChannel) {
            out[0] = p[0];
            out[1] = out[2] = 0;
        } else if (pixelStep == 1) {
            // An index past the map (a damaged picture) shows black rather than what
            // lies behind the map.
            const uint8_t *e = p[0] < mapEntries ? map + p[0] * 6 : nullptr;
            out[0] = e ? e[0] : 0;
            out[1] = e ? e[2] : 0;
            out[2] = e ? e[4] : 0;
        } else {
            // Colour pixels are stored blue first, while the file wants red first. A fourth byte,
            // when pixelStep is 4, is not read.
            out[0] = p[2];
            out[1] = p[1];
            out[2] = p[0];
        }
    }
};

// Fills the view and returns true only if the plane exists and has a usable size, so width and
// height are at least 1 afterwards; the strip arithmetic divides by the row size and relies on
// that.
bool view_plane(const SvrImage &img, int plane, PlaneView &v) {
    if (plane == SVR_PLANE_LINK) {
        if (!img.pLink || img.linkRows < 1 || img.linkRowLength < 1) return false;
        v.bytes = img.pLink;
        v.width = (uint32_t)img.linkRows;
        v.height = (uint32_t)img.linkRowLength;
        v.columnStep = v.height;
        v.oneChannel = true;
        return true;
    }
    if (img.rowLength < 1 || img.nRows < 1) return false;
    v.width = (uint32_t)img.nRows;
    v.height = (uint32_t)img.rowLength;
    if (plane == SVR_PLANE_DEPTH) {
        if (!img.pDepth) return false;
        v.bytes = img.pDepth;
        v.columnStep = v.height;
        v.oneChannel = true;
        return true;
    }
    if (plane != SVR_PLANE_COLOR || !img.pColor) return false;
    if (img.bytesPerPixel == 1) {
        if (!img.pColorMap && img.nColors > 0) return false;
        v.map = img.pColorMap;
        // Without a map the entry count is 0, so rgb() never reads through the null map and each
        // pixel comes out black.
        v.mapEntries = img.pColorMap ? img.nColors : 0;
    } else if (img.bytesPerPixel < 3) {
        return false;
    }
    v.bytes = img.pColor;
    v.pixelStep = (size_t)img.bytesPerPixel;
    // A missing stride means columns packed without padding. The check below refuses a stride
    // shorter than a column's pixels.
    v.columnStep = img.stride > 0 ? (size_t)img.stride : v.height * v.pixelStep;
    return v.columnStep >= v.height * v.pixelStep;
}

Bytes header(uint32_t width, uint32_t height, uint32_t rowsPerStrip, uint32_t strips,
             uint32_t lastStripBytes) {
    const uint32_t pixelBytes = width * 3 * height;
    const uint32_t offsetsAt = kPixelsAt + pixelBytes;
    const uint32_t countsAt = offsetsAt + 4 * strips;
    Bytes b;
    b.data.push_back('I');
    b.data.push_back('I');
    b.u16(42);
    b.u32(8);
    b.u16(kEntries);
    b.entry(254, kShort, 1, 0);
    b.entry(256, kShort, 1, width);
    b.entry(257, kShort, 1, height);
    b.entry(258, kShort, 3, kBitsAt);
    b.entry(259, kShort, 1, 1);
    b.entry(262, kShort, 1, 2);
    // A single strip's offset and byte count fit in the entry itself. With more strips the entry
    // points to the tables after the pixels, which must be written in the same order: offsets,
    // then counts.
    b.entry(273, kLong, strips, strips == 1 ? kPixelsAt : offsetsAt);
    b.entry(274, kShort, 1, 1);
    b.entry(277, kShort, 1, 3);
    b.entry(278, kLong, 1, rowsPerStrip);
    b.entry(279, kLong, strips, strips == 1 ? lastStripBytes : countsAt);
    b.entry(282, kRational, 1, kXResolutionAt);
    b.entry(283, kRational, 1, kYResolutionAt);
    b.entry(284, kShort, 1, 1);
    b.entry(296, kShort, 1, 2);
    b.entry(305, kAscii, sizeof kSoftware, kSoftwareAt);
    // A zero offset for the next directory marks this as the only one. The values that follow must
    // be appended in the order of the k...At constants.
    b.u32(0);
    for (char c : kSoftware) b.data.push_back((uint8_t)c); // with its NUL
    for (int i = 0; i < 3; ++i) b.u16(8);
    for (int i = 0; i < 2; ++i) b.u32(300), b.u32(1);
    return b;
}

} // namespace

// Returns 0 once the file is committed, or -1 after telling the user. Checks on the name, plane
// and size come before the save begins, so a refused picture does not start one.
int WriteTiffImage(EditorContext *, const SvrImage *img, int plane, const char *fileName) {
    if (!fileName) {
        EditorErrorBox("Null pointer for Tiff file name!");
        return -1;
    }
    PlaneView v;
    if (!img || !view_plane(*img, plane, v)) {
        EditorWarningBox("No picture to write to [%s]\n", fileName);
        return -1;
    }
    // Offsets are 32-bit: the pixels and the two strip tables must end below 4 GiB.
    const uint64_t fileBytes = kPixelsAt + (uint64_t)v.width * v.height * 3 + 8ull * v.height;
    if (v.width > kMaxSide || v.height > kMaxSide || fileBytes > UINT32_MAX) {
        EditorWarningBox("Picture too large for [%s]: %u x %u pixels\n", fileName, v.width,
                         v.height);
        return -1;
    }
    const uint32_t rowBytes = v.width * 3;
    // Strips hold up to about 8000 bytes but at least one row. A width of 1000 gives 3000-byte
    // rows and 2 rows per strip; a height of 5 then makes 3 strips, the last with 1 row, 3000
    // bytes.
    uint32_t rowsPerStrip = rowBytes > 4000 ? 1 : 8000 / rowBytes;
    if (rowsPerStrip > v.height) rowsPerStrip = v.height;
    const uint32_t strips = (v.height + rowsPerStrip - 1) / rowsPerStrip;
    const uint32_t stripBytes = rowsPerStrip * rowBytes;
    const uint32_t lastStripBytes = (v.height - rowsPerStrip * (strips - 1)) * rowBytes;

    AtomicSave save;
    if (!atomic_save_begin(save, fileName, false)) {
        EditorWarningBox("Failed to open output image [%s]\n", fileName);
        return -1;
    }
    Bytes head = header(v.width, v.height, rowsPerStrip, strips, lastStripBytes);
    fwrite(head.data.data(), 1, head.data.size(), save.file);
    std::vector<uint8_t> row(rowBytes);
    for (uint32_t y = 0; y < v.height; ++y) {
        // Each output row gathers one pixel from every column, which turns the column storage into
        // the row order of the file.
        for (uint32_t x = 0; x < v.width; ++x) v.rgb(x, y, &row[x * 3]);
        fwrite(row.data(), 1, rowBytes, save.file);
    }
    Bytes tables;
    // Strips lie back to back from kPixelsAt, and only the last may be shorter, so offsets are
    // plain multiples: 262, 6262 and 12262 for strips of 6000 bytes.
    for (uint32_t s = 0; s < strips; ++s) tables.u32(kPixelsAt + s * stripBytes);
    for (uint32_t s = 0; s < strips; ++s) tables.u32(s + 1 < strips ? stripBytes : lastStripBytes);
    fwrite(tables.data.data(), 1, tables.data.size(), save.file);
    if (!atomic_save_commit(save)) {
        files_save_failed(fileName, errno);
        return -1;
    }
    return 0;
}
