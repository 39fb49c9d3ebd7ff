// Edit lists: what a saved list restores, how each version's records find their entries,
// and lists that must change nothing.
#include "files/edit_list.h"

#include "files/atomic_save.h"
#include "pictures.h"

#include "tsvplat_test.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Tests fill the image table with Add, feed list text through Read and then inspect the entries
// and recorded messages. The platform reset matters because message and dialog counts are checked
// as absolute numbers.
class EditList : public ::testing::Test {
  protected:
    void SetUp() override {
        plat_test_reset();
        ctx = EditorCreateContext();
        path = scratch_path("list.edt");
    }
    void TearDown() override { EditorDestroyContext(ctx); }
    // The name is a heap copy. Tests keep the returned references while adding more entries, which
    // relies on the table not moving.
    ImageEntry &Add(int type, const char *name) {
        ImageEntry &e = ctx->images[ctx->nImages++];
        e.type = type;
        e.fileNameColor = strdup(name);
        return e;
    }
    // The text replaces what the scratch file held, so one test can read several lists in turn
    // against the same entries. Returns 0 for an applied list and -1 for a refused one.
    int Read(const std::string &text) {
        write_file(path, text);
        return ReadEditList(ctx, path.c_str(), ctx->images, ctx->nImages);
    }
    EditorContext *ctx = nullptr;
    std::string path;
};

// Every parameter an edit list carries, with distinct values per entry.
void Fill(ImageEntry &e, int k) {
    // These fractions are exact in binary and short in decimal, so they survive the trip through
    // text bit for bit: for k = 1 the exposure is 1.1875, which needs four decimals.
    e.radius = 100.25f + k, e.angle = 30.5f + k, e.azimuth = 10.75f + k;
    e.elevationAngle = -5.25f + k, e.tilt = 2.5f * k, e.exposure = 1.125f + 0.0625f * k;
    e.clipX = 1 + k, e.clipY = 2 + k, e.hShift = -3 - k, e.vShift = 4 + k;
    e.elevationOffset = 5 + k, e.cropTop = 6 + k, e.cropBottom = 7 + k, e.cropLeft = 8 + k;
    e.cropRight = 9 + k, e.skew = -10 - k;
    // Sprites get the same zeros whatever k is, so the comparison in ExpectSame holds without a
    // sprite record having to carry the side geometry. Azimuth, elevation angle and exposure keep
    // the values set above.
    if (e.type == ELEM_SPRITE) {
        e.radius = e.angle = e.tilt = 0;
        e.clipX = e.clipY = e.hShift = e.vShift = e.elevationOffset = e.skew = 0;
        e.cropTop = e.cropBottom = e.cropLeft = e.cropRight = 0;
        e.behavior = 3, e.frameCount = 6, e.tSteps = 1, e.xSteps = 3, e.ySteps = 2;
        e.rate = 12.5f, e.size = 1.5f, e.distance = 2.25f;
    }
}

void ExpectSame(const ImageEntry &a, const ImageEntry &b) {
    // Everything after the owned fields is a parameter; the list holds them at the precision
    // of its formats, which the values above fit exactly.
    const size_t from = offsetof(ImageEntry, type), to = offsetof(ImageEntry, barrel);
    // A byte comparison is stricter than comparing floats: 0.0 and -0.0 differ here. The range
    // stops before barrel, and the name serves just to label a failure.
    EXPECT_EQ(memcmp((const char *)&a + from, (const char *)&b + from, to - from), 0)
        << a.fileNameColor;
}

TEST_F(EditList, SavedListRestoresEveryParameterAndTheSwitches) {
    const int types[] = {ELEM_SPRITE, ELEM_TOP, ELEM_SIDE, ELEM_SIDE, ELEM_BOTTOM};
    const char *names[] = {"bird.gif", "top.tif", "a.tif", "b.tif", "bot.tif"};
    for (int i = 0; i < 5; ++i) Fill(Add(types[i], names[i]), i);
    // The switches are treated as one array of eleven consecutive 32-bit fields starting at
    // propClipWidthNext, so this test depends on their order and type in the context. Eight are
    // set by index and three by name.
    int32_t *sw = &ctx->propClipWidthNext;
    for (int i = 0; i < 8; ++i) sw[i] = i % 2;
    ctx->propRadiusAll = 0, ctx->propElevationAll = 1, ctx->propSkewAll = 0;
    ImageEntry saved[5];
    memcpy(saved, ctx->images, sizeof saved);
    int32_t switches[11];
    memcpy(switches, sw, sizeof switches);

    ASSERT_EQ(WriteEditList(ctx, path.c_str(), ctx->images, ctx->nImages), 0);
    // Overwrites the entries with k = 20 to 24, so the values must come back from the file: the
    // first side's radius goes from 102.25 to 122.25 and has to return.
    for (int i = 0; i < 5; ++i) Fill(ctx->images[i], 20 + i);
    memset(sw, 0, sizeof switches);
    ASSERT_EQ(ReadEditList(ctx, path.c_str(), ctx->images, ctx->nImages), 0);
    for (int i = 0; i < 5; ++i) ExpectSame(ctx->images[i], saved[i]);
    EXPECT_EQ(memcmp(sw, switches, sizeof switches), 0);
    EXPECT_EQ(plat_test_message_count(), 0) << shown_messages();
}

TEST_F(EditList, OlderVersionsFillTheirFields) {
    // In the version 2 records clipX is the first and skew the last of the ten whole numbers.
    // Version 1 has no exposure column, so 1 is expected. In the oldest form 15 is half of the 30
    // degree angle, and 45 is the angle whose tangent is 400 / 400.
    struct Case {
        const char *text;
        float radius, angle, azimuth, elevation, exposure;
        int clipX, skew;
    } cases[] = {
        {"Edit List Version 2\n 0 500.00 40.00 20.00 1.00 0.00 0.5000 a.tif\n"
         "      1 2 3 4 5 6 7 8 9 10\n",
         500, 40, 20, 1, 0.5f, 1, 10},
        // 2b without its switch line is read as version 2.
        {"Edit List Version 2b\n 0 500.00 40.00 20.00 1.00 0.00 0.5000 a.tif\n"
         "      1 2 3 4 5 6 7 8 9 10\n",
         500, 40, 20, 1, 0.5f, 1, 10},
        {"Edit List Version 1\n 0 400.0 30.0 15.0 2.0 0.0 a.tif\n 3 0 0 0 0 0 0 0 0 -2\n", 400, 30,
         15, 2, 1, 3, -2},
        // The oldest form: azimuth and elevation follow from the angles and the offset.
        {" 0 400.0 30.0 3 0 0 0 400 a.tif\n", 400, 30, 15, 45, 1, 3, 0},
    };
    Add(ELEM_SIDE, "a.tif");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        // Makes the checked fields differ from the expected ones, exposure being 4.25 here, so a
        // default such as exposure 1 must really be written by the reader.
        Fill(ctx->images[0], 50);
        ASSERT_EQ(Read(c.text), 0) << shown_messages();
        const ImageEntry &e = ctx->images[0];
        EXPECT_FLOAT_EQ(e.radius, c.radius);
        EXPECT_FLOAT_EQ(e.angle, c.angle);
        EXPECT_FLOAT_EQ(e.azimuth, c.azimuth);
        EXPECT_FLOAT_EQ(e.elevationAngle, c.elevation);
        EXPECT_FLOAT_EQ(e.exposure, c.exposure);
        EXPECT_EQ(e.clipX, c.clipX);
        EXPECT_EQ(e.skew, c.skew);
    }
    // A version-1 sprite: frame count, behaviour, then the placement.
    ImageEntry &s = Add(ELEM_SPRITE, "bird.gif");
    // After the type come 8 frames and behaviour 2; this form has no step counts, so xSteps is
    // expected to equal the frame count. The side already in the table has no record here, which
    // is not an error.
    ASSERT_EQ(Read("Edit List Version 1\n 3 8 2 45.0 -10.0 5.0 2.0 3.0 bird.gif\n"), 0);
    EXPECT_EQ(s.frameCount, 8);
    EXPECT_EQ(s.xSteps, 8);
    EXPECT_EQ(s.behavior, 2);
    EXPECT_FLOAT_EQ(s.azimuth, 45);
    EXPECT_FLOAT_EQ(s.elevationAngle, -10);
    EXPECT_FLOAT_EQ(s.distance, 3);
}

TEST_F(EditList, RecordsFindTheirEntriesByNameThenByOrder) {
    // The list was saved with sides a, b, c; b has since been removed and d added.
    ImageEntry &a = Add(ELEM_SIDE, "a.tif");
    ImageEntry &c = Add(ELEM_SIDE, "c.tif");
    ImageEntry &d = Add(ELEM_SIDE, "d.tif");
    // Folders are ignored when names are compared. Record b has no namesake and takes the first
    // unassigned side, c; when record c then claims its own entry, b's values go on to d.
    ASSERT_EQ(Read("Edit List Version 2\n"
                   " 0 1.00 10.00 0.00 0.00 0.00 1.0000 /photos/a.tif\n 0 0 0 0 0 0 0 0 0 0\n"
                   " 0 2.00 20.00 0.00 0.00 0.00 1.0000 /photos/b.tif\n 0 0 0 0 0 0 0 0 0 0\n"
                   " 0 3.00 30.00 0.00 0.00 0.00 1.0000 /photos/c.tif\n 0 0 0 0 0 0 0 0 0 0\n"),
              0);
    EXPECT_FLOAT_EQ(a.angle, 10);
    EXPECT_FLOAT_EQ(c.angle, 30);
    EXPECT_FLOAT_EQ(d.angle, 20); // b took c, then moved on when c came
    // The warning is given once, for the provisional match with c.tif, and not again when the
    // values move to d.
    ASSERT_EQ(plat_test_message_count(), 1);
    EXPECT_STREQ(plat_test_message_title(0), "TsvEdit");
    EXPECT_STREQ(plat_test_message_text(0), "Warning: [/photos/b.tif] does not match [c.tif]\n");

    // A second record for an entry already assigned moves the first one's values along.
    plat_test_clear_messages();
    ASSERT_EQ(Read("Edit List Version 2\n"
                   " 0 1.00 11.00 0.00 0.00 0.00 1.0000 a.tif\n 0 0 0 0 0 0 0 0 0 0\n"
                   " 0 2.00 12.00 0.00 0.00 0.00 1.0000 a.tif\n 0 0 0 0 0 0 0 0 0 0\n"),
              0);
    EXPECT_FLOAT_EQ(a.angle, 12);
    EXPECT_FLOAT_EQ(c.angle, 11);
}

TEST_F(EditList, AtMostThirtyTwoRecordsAreRead) {
    ImageEntry &a = Add(ELEM_SIDE, "a.tif");
    std::string text = "Edit List Version 2\n";
    for (int i = 1; i <= 33; ++i)
        text += " 0 1.00 " + std::to_string(i) + ".00 0 0 0 1 a.tif\n 0 0 0 0 0 0 0 0 0 0\n";
    ASSERT_EQ(Read(text), 0);
    // Each record claims a.tif from the one before, so the angle tells which was applied last: 32
    // means that record 33 was left out, without an error.
    EXPECT_FLOAT_EQ(a.angle, 32);
}

TEST_F(EditList, BadListsChangeNothingAndSayWhy) {
    ImageEntry &a = Add(ELEM_SIDE, "a.tif");
    Fill(a, 1);
    const ImageEntry before = a;
    // In the first case a valid record precedes the broken one, and its 9.00 must not reach the
    // entry either: nothing may be applied until the whole list has been read. In the last, 1e300
    // is beyond the range of a float.
    const char *bad[] = {
        "Edit List Version 2\n 0 9.00 9.00 0 0 0 1 a.tif\n 0 0 0 0 0 0 0 0 0 0\n 0 x\n",
        "Edit List Version 2\n 0 9.00 9.00 0 0 0 1 a.tif\n", // the second line is missing
        "Edit List Version 2b\nAllButtons 1 1 1\n",
        "Edit List Version 2\n 0 1e300 9 0 0 0 1 a.tif\n 0 0 0 0 0 0 0 0 0 0\n",
    };
    for (const char *text : bad) {
        SCOPED_TRACE(text);
        plat_test_clear_messages();
        EXPECT_EQ(Read(text), -1);
        ExpectSame(a, before);
        EXPECT_NE(shown_messages().find("list.edt"), std::string::npos) << shown_messages();
    }
    plat_test_clear_messages();
    EXPECT_EQ(ReadEditList(ctx, scratch_path("none.edt").c_str(), ctx->images, ctx->nImages), -1);
    EXPECT_NE(shown_messages().find("none.edt"), std::string::npos);
}

TEST_F(EditList, FailedSavesKeepThePreviousList) {
    Add(ELEM_SIDE, "a.tif");
    write_file(path, "previous");
    atomic_save_test_interrupt(1);
    EXPECT_EQ(WriteEditList(ctx, path.c_str(), ctx->images, ctx->nImages), -1);
    EXPECT_EQ(file_bytes(path), "previous");
    EXPECT_NE(shown_messages().find("list.edt"), std::string::npos) << shown_messages();
    atomic_save_test_interrupt(0);
    // An empty name means there is no read-only file to test with, and the rest is skipped.
    const std::string locked = read_only_file("locked.edt");
    if (locked.empty()) return;
    EXPECT_EQ(WriteEditList(ctx, locked.c_str(), ctx->images, ctx->nImages), -1);
    EXPECT_NE(shown_messages().find(locked), std::string::npos) << shown_messages();
    restore_writable(locked);
}

TEST_F(EditList, CommandsAskForTheFile) {
    Add(ELEM_SIDE, "a.tif").angle = 42;
    const char *answer[] = {path.c_str()};
    // One pushed answer serves one dialog. The final load has none left, so its dialog counts as
    // cancelled and the result is 0 instead of 1.
    plat_test_push_files(answer, 1);
    SaveEditList(ctx, ctx->images, ctx->nImages);
    ASSERT_EQ(plat_test_file_dialog_count(), 1);
    EXPECT_STREQ(plat_test_file_dialog(0, 0), "Save Tessaview Edit Data");
    EXPECT_STREQ(plat_test_file_dialog(0, 3), "*.edt");
    EXPECT_STREQ(plat_test_file_dialog(0, 4), "save");
    ctx->images[0].angle = 1;
    plat_test_push_files(answer, 1);
    EXPECT_EQ(LoadEditList(ctx, ctx->images, ctx->nImages), 1);
    EXPECT_STREQ(plat_test_file_dialog(1, 0), "Open Tessaview Edit Data File");
    EXPECT_STREQ(plat_test_file_dialog(1, 3), "*.EDT");
    EXPECT_FLOAT_EQ(ctx->images[0].angle, 42);
    // Cancelled dialogs do nothing.
    EXPECT_EQ(LoadEditList(ctx, ctx->images, ctx->nImages), 0);
}

} // namespace
