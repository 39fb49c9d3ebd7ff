// Scripted message boxes and file dialogs, the clipboard, and the recorded help pages,
// sounds and commands of the headless backend.
#include "platform_fixture.h"

#include "test_support.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace {
class Services : public PlatformTest {};
} // namespace

TEST_F(Services, MessageBoxesAreAnsweredFromTheScriptAndLogged) {
    // Each box takes one queued answer. The queue holds a single Yes, so the second box falls back
    // to No and the third to OK.
    plat_test_push_answer(PLAT_ID_YES);
    EXPECT_EQ(plat_message_box("Do you want to do this?\n(rm x)",
                               "Potentially dangerous operation detected!", PLAT_MB_YESNO),
              PLAT_ID_YES);
    EXPECT_EQ(plat_message_box("again?", "Q", PLAT_MB_YESNO), PLAT_ID_NO); // unscripted: No
    EXPECT_EQ(plat_message_box(std::string(300, 'x').c_str(), "Tessaview Warning", PLAT_MB_OK),
              PLAT_ID_OK);
    ASSERT_EQ(plat_test_message_count(), 3);
    EXPECT_STREQ(plat_test_message_title(0), "Potentially dangerous operation detected!");
    EXPECT_EQ(strlen(plat_test_message_text(2)), 300u); // long texts are shown whole
    EXPECT_EQ(plat_test_message_text(3), nullptr);
}

TEST_F(Services, FileDialogsAnswerFromTheScriptWithTheirResultLayout) {
    std::string existing = scratch_path("a.tif"), other = scratch_path("b.tif");
    ASSERT_TRUE(write_file(existing, "x"));
    ASSERT_TRUE(write_file(other, "y"));
    // The buffer works both ways: it holds the initial name when the dialog opens and the chosen
    // files when it returns.
    char path[512] = "*.tif";
    PlatFileDialog d = {nullptr,
                        "Import Side Image(s)",
                        "Image Files",
                        "*.tif;*.gif;*.jpg",
                        PLAT_FD_MUST_EXIST | PLAT_FD_MULTIPLE,
                        path,
                        sizeof path};

    const char *two[] = {existing.c_str(), other.c_str()};
    plat_test_push_files(two, 2);
    ASSERT_EQ(plat_file_open(&d), 2);
    std::string folder = existing.substr(0, existing.rfind('/'));
    // Several files come back as the folder, then bare names, each ended by a NUL, with one more
    // NUL to close the list. The comparison uses an explicit length because a plain C string would
    // stop after the folder.
    std::string want = folder + '\0' + "a.tif" + '\0' + "b.tif" + '\0' + '\0';
    EXPECT_EQ(std::string(path, want.size()), want);
    EXPECT_STREQ(plat_test_file_dialog(0, 0), "Import Side Image(s)");
    EXPECT_STREQ(plat_test_file_dialog(0, 2), "*.tif;*.gif;*.jpg");
    // Item 3 is the initial name as it stood on entry, before the result overwrote it.
    EXPECT_STREQ(plat_test_file_dialog(0, 3), "*.tif");
    EXPECT_STREQ(plat_test_file_dialog(0, 4), "open");

    plat_test_push_files(nullptr, 0);
    EXPECT_EQ(plat_file_open(&d), 0); // cancelled
    EXPECT_EQ(plat_file_open(&d), 0); // unscripted: cancelled too
    std::string missing = scratch_path("none.tif");
    const char *gone[] = {missing.c_str()};
    // With PLAT_FD_MUST_EXIST a missing file counts as no choice: the result is 0, as for a
    // cancel, but a message box is logged.
    plat_test_push_files(gone, 1);
    EXPECT_EQ(plat_file_open(&d), 0);
    EXPECT_EQ(plat_test_message_count(), 1); // the user was told

    // Eight bytes cannot hold the full path. That gives -1, unlike the 0 of a cancel, and the
    // buffer is left as an empty list of two NULs, not a cut-off name.
    char small[8] = "";
    PlatFileDialog tight = d;
    tight.path = small;
    tight.path_size = sizeof small;
    plat_test_push_files(two, 1);
    EXPECT_EQ(plat_file_open(&tight), -1);
    EXPECT_EQ(std::string(small, 2), std::string(2, '\0'));
}

TEST_F(Services, ConsecutiveFileDialogsLeaveNoStaleNamesAndTellOneFromSeveral) {
    std::string a = scratch_path("a.tif"), b = scratch_path("b.tif");
    ASSERT_TRUE(write_file(a, "x"));
    ASSERT_TRUE(write_file(b, "y"));
    std::string folder = a.substr(0, a.rfind('/'));
    char path[512];
    // Filler that is not NUL, so that a missing terminator shows up; zero bytes already there
    // would pass for one.
    memset(path, 'z', sizeof path);
    snprintf(path, sizeof path, "%s/*.tif", folder.c_str());
    PlatFileDialog d = {nullptr,          "Import", "Image Files", "*.tif",
                        PLAT_FD_MULTIPLE, path,     sizeof path};
    const char *two[] = {"a.tif", "b.tif"}; // relative: in the initial name's folder
    plat_test_push_files(two, 2);
    ASSERT_EQ(plat_file_open(&d), 2);
    std::string want = folder + '\0' + "a.tif" + '\0' + "b.tif" + '\0' + '\0';
    EXPECT_EQ(std::string(path, want.size()), want);

    // The previous result has overwritten the buffer, and the relative names need the folder of
    // the initial name.
    snprintf(path, sizeof path, "%s/*.tif", folder.c_str()); // the same initial name again
    plat_test_push_files(two, 1);
    ASSERT_EQ(plat_file_open(&d), 1);
    // A single file is one full path and two NULs. What follows the first NUL tells the layouts
    // apart: another name, or nothing.
    std::string one = folder + "/a.tif" + '\0' + '\0';
    EXPECT_EQ(std::string(path, one.size()), one); // one name: nothing of the earlier list

    EXPECT_EQ(plat_file_open(&d), 0); // cancelled: empty
    EXPECT_EQ(std::string(path, 2), std::string(2, '\0'));

    // Without a folder in the initial name, relative names are in the current folder.
    char cwd[512];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    snprintf(path, sizeof path, "*.tif");
    d.flags = 0;
    plat_test_push_files(two, 1);
    ASSERT_EQ(plat_file_open(&d), 1);
    EXPECT_EQ(std::string(path), std::string(cwd) + "/a.tif");
}

TEST_F(Services, SavingOverAnExistingFileAsksFirst) {
    std::string target = scratch_path("scene.pan");
    ASSERT_TRUE(write_file(target, "old"));
    char path[256] = "scene.pan";
    PlatFileDialog d = {nullptr,
                        "Save Tessaview Control File",
                        "Tessaview control files",
                        "*.pan",
                        PLAT_FD_OVERWRITE,
                        path,
                        sizeof path};
    const char *answer[] = {target.c_str()};
    // Each attempt uses up one file and one answer. No gives 0, as for a cancel; Yes gives 1 and
    // the path. The two logged boxes are the two questions.
    plat_test_push_files(answer, 1);
    plat_test_push_answer(PLAT_ID_NO);
    EXPECT_EQ(plat_file_save(&d), 0);
    plat_test_push_files(answer, 1);
    plat_test_push_answer(PLAT_ID_YES);
    EXPECT_EQ(plat_file_save(&d), 1);
    EXPECT_EQ(std::string(path), target);
    EXPECT_EQ(plat_test_message_count(), 2);
    EXPECT_STREQ(plat_test_file_dialog(0, 4), "save");
}

TEST_F(Services, ClipboardKeepsAPictureAsA24BitBottomUpBitmap) {
    EXPECT_FALSE(plat_clipboard_has_bitmap());
    EXPECT_EQ(plat_clipboard_get_dib(nullptr), nullptr);
    // A 3 x 2 top-down 32-bit picture: rows of 3 pixels, blue, green, red, unused.
    std::vector<uint8_t> dib(40 + 3 * 2 * 4, 0);
    // Header size, width and height are the first three 32-bit fields; a negative height means
    // that the top row is stored first.
    int32_t header[3] = {40, 3, -2};
    memcpy(dib.data(), header, sizeof header);
    // Planes at offset 12 and bits per pixel at offset 14 are 16-bit little-endian fields whose
    // high bytes stay 0.
    dib[12] = 1;
    dib[14] = 32;
    for (int i = 0; i < 6; i++) {
        dib[40 + 4 * i] = (uint8_t)(10 * i);      // blue
        dib[40 + 4 * i + 1] = (uint8_t)(i + 100); // green
        dib[40 + 4 * i + 2] = 200;                // red
    }
    ASSERT_EQ(plat_clipboard_put_dib(dib.data(), dib.size()), 0);
    EXPECT_TRUE(plat_clipboard_has_bitmap());
    size_t size = 0;
    uint8_t *got = (uint8_t *)plat_clipboard_get_dib(&size);
    ASSERT_NE(got, nullptr);
    ASSERT_EQ(size, 40u + 2 * 12); // rows of 9 bytes padded to 12
    int32_t width, height;
    memcpy(&width, got + 4, 4);
    memcpy(&height, got + 8, 4);
    EXPECT_EQ(width, 3);
    EXPECT_EQ(height, 2); // bottom-up now
    EXPECT_EQ(got[14], 24);
    // The first stored row is the picture's bottom row: source pixels 3, 4, 5.
    for (int x = 0; x < 3; x++) {
        EXPECT_EQ(got[40 + 3 * x], 10 * (3 + x));
        EXPECT_EQ(got[40 + 3 * x + 1], 103 + x);
        EXPECT_EQ(got[40 + 3 * x + 2], 200);
        // The second stored row starts at 40 + 12 and is the picture's top row, source pixels 0 to
        // 2.
        EXPECT_EQ(got[40 + 12 + 3 * x], 10 * x);
    }
    // The returned block belongs to the caller, who releases it with free.
    free(got);

    struct Bad {
        const char *what;
        size_t cut;
        int bits;
    } bad[] = {{"truncated rows", 10, 32}, {"8 bits", 0, 8}, {"no rows", 24, 32}};
    for (const Bad &b : bad) {
        SCOPED_TRACE(b.what);
        std::vector<uint8_t> copy = dib;
        copy[14] = (uint8_t)b.bits;
        size_t n = b.cut == 0 ? copy.size() : copy.size() - b.cut;
        EXPECT_EQ(plat_clipboard_put_dib(copy.data(), n), -1);
    }
    EXPECT_EQ(plat_clipboard_put_dib(dib.data(), 39), -1);
}

TEST_F(Services, CommandsAreSplitWithoutAShellAndRecorded) {
    struct Case {
        const char *line;
        std::vector<std::string> words;
    } cases[] = {
        {"viewer  page.html", {"viewer", "page.html"}},
        {"rm -rf \"my dir\"; echo $HOME `x`", {"rm", "-rf", "my dir;", "echo", "$HOME", "`x`"}},
        {"", {}},
    };
    // Runs of blanks separate words. Quotes keep a blank inside a word and join what touches them,
    // so the semicolon after the closing quote stays with my dir. The dollar sign and the
    // backquotes remain as typed.
    for (const Case &c : cases) {
        char **argv = nullptr;
        ASSERT_EQ(plat_command_split(c.line, &argv), (int)c.words.size()) << c.line;
        std::vector<std::string> got;
        // The array ends with a null pointer, for the empty line too, so the loop needs no count.
        // The words are copied before plat_command_free.
        for (char **p = argv; *p; p++) got.push_back(*p);
        EXPECT_EQ(got, c.words) << c.line;
        plat_command_free(argv);
    }
    char **argv = nullptr;
    EXPECT_EQ(plat_command_split("open \"unclosed", &argv), -1);
    EXPECT_EQ(argv, nullptr);

    const char *cmd[] = {"notepad", "a b.txt", nullptr};
    EXPECT_EQ(plat_command_start(cmd), 0);
    const char *empty[] = {nullptr};
    EXPECT_EQ(plat_command_start(empty), -1);
    // The empty command failed and is not recorded, so the count is 1. The file name kept its
    // blank because the array is passed on without splitting.
    ASSERT_EQ(plat_test_command_count(), 1);
    EXPECT_STREQ(plat_test_command_arg(0, 1), "a b.txt");
    EXPECT_EQ(plat_test_command_arg(0, 2), nullptr);
}

TEST_F(Services, HelpOpensOnlyThePagesOfTheProgramsHelpFolders) {
    // This test program's own help folder, beside it.
    char exe[PATH_MAX] = {};
    // readlink adds no terminator; the zeroed array and the size less one leave a NUL at the end.
    ASSERT_GT(readlink("/proc/self/exe", exe, sizeof exe - 1), 0);
    std::string help = std::string(exe).substr(0, std::string(exe).rfind('/')) + "/hlp";
    mkdir(help.c_str(), 0700);
    std::string page = help + "/TsvEdit.html", outside = scratch_path("secret.html");
    ASSERT_TRUE(write_file(page, "<html></html>"));
    ASSERT_TRUE(write_file(outside, "<html></html>"));
    std::string beside = help + "/../escape.html"; // beside the program, not in its help
    ASSERT_TRUE(write_file(beside, "<html></html>"));
    // This link lies inside the help folder but points outside it, so comparing the beginning of
    // the path alone would let it through. An older link is removed first because symlink fails on
    // an existing name.
    std::string link = help + "/link.html";
    unlink(link.c_str());
    ASSERT_EQ(symlink(outside.c_str(), link.c_str()), 0);

    EXPECT_EQ(plat_help_open(page.c_str(), nullptr), 0);
    EXPECT_EQ(plat_help_open(page.c_str(), "current task"), 0);
    // Besides pages outside the folder, a missing page and the folder itself are refused. None of
    // the six is recorded, so the count below stays at 2.
    for (const std::string &refused :
         {outside, link, beside, help + "/none.html", help, std::string("/etc/passwd")})
        EXPECT_EQ(plat_help_open(refused.c_str(), nullptr), -1) << refused;
    ASSERT_EQ(plat_test_help_count(), 2);
    EXPECT_EQ(std::string(plat_test_help(0)), "file://" + page);
    EXPECT_EQ(std::string(plat_test_help(1)), "file://" + page + "#current%20task");
    unlink(link.c_str());
    unlink(page.c_str());
    // This path leads through the help folder, so the file has to go before the folder does; rmdir
    // in turn needs the folder empty.
    unlink(beside.c_str());
    rmdir(help.c_str());
}

TEST_F(Services, SoundsNeedAnExistingFile) {
    std::string wav = scratch_path("ding.wav");
    ASSERT_TRUE(write_file(wav, "RIFF"));
    EXPECT_EQ(plat_sound_play(wav.c_str()), 0);
    // A missing file gives -1 and is not recorded, so the count below is 1.
    EXPECT_EQ(plat_sound_play(scratch_path("none.wav").c_str()), -1);
    ASSERT_EQ(plat_test_sound_count(), 1);
    EXPECT_EQ(std::string(plat_test_sound(0)), wav);
}
