// The project files inside the running editor on the headless backend: the actions of hot
// areas (double clicks; sounds and commands are recorded there, not played or run), the
// pointer shape and the control-sprite pick, and the file commands of the menu.
#include "files/link_actions.h"

#include "app/commands.h"
#include "app/resources.h"
#include "files/file_dialogs.h"
#include "editor_fixture.h"
#include "pictures.h"
#include "test_support.h"

#include "tsvplat_test.h"

#include <sys/stat.h>

#include <cstring>
#include <string>

namespace {

// A test calls Start first, then Open for each link value it wants to try, and DoubleClick to
// trigger the action. Sounds, commands and messages are then read back from the headless platform.
class LinkActions : public EditorTest {
  protected:
    // Opens a panorama whose whole link map is id 1 with `value`, and a sprite "strip.tif".
    void Open(const std::string &value) {
        std::string folder = scratch_path("links");
        mkdir(folder.c_str(), 0755);
        write_rgb_tiff(folder + "/pan.tif", 360, 180, 1);
        // With one link id in all pixels, a click on the panorama reaches `value` without having
        // to be aimed at a particular spot.
        write_tiff(folder + "/link.tif", Picture{360, 180, 1, std::vector<uint8_t>(360 * 180, 1)},
                   TiffOptions{});
        write_rgb_tiff(folder + "/strip.tif", 80, 20, 2);
        write_file(folder + "/ding.wav", "RIFF");
        std::string path = folder + "/a.pan";
        // The picture names are relative, so they are found through the control file's folder.
        // Azim=40 is the starting azimuth from which the expected results of the sprite clauses
        // are worked out.
        write_file(path, "link_value 1 " + value +
                             "\nbegin_sprite\n begin_color\n  strip.tif 4 2 Azim=40\n end\nend\n"
                             "begin_background\nbegin_link\n link.tif panorama\nend\n"
                             "begin_color\n pan.tif panorama\nend\nend\n");
        // LoadDocument takes its file from controlPath, so the path has to be set first; Pump then
        // lets the pending window work run before the document is checked.
        snprintf(ctx()->controlPath, sizeof ctx()->controlPath, "%s", path.c_str());
        LoadDocument(ctx(), 0);
        Pump();
        ASSERT_TRUE(ctx()->docLoaded);
        // The rebuild keeps the text of a value that nobody edited.
        ASSERT_STREQ(ctx()->hPanorama->linkValues[1], value.c_str());
        plat_test_clear_messages();
    }
    // The middle of the view, where the panorama always shows.
    int X() { return ctx()->pDspyInfo->width / 2; }
    int Y() { return ctx()->pDspyInfo->height / 2; }
    // Both clicks are queued at the same point before the events are pumped, so that they count as
    // one double click.
    void DoubleClick() {
        for (int i = 0; i < 2; ++i) {
            plat_test_mouse_button(main(), 1, 1, X(), Y());
            plat_test_mouse_button(main(), 1, 0, X(), Y());
        }
        Pump();
        // A double click also opens the image edit window; closed again, it frees its records.
        if (ctx()->imageEditOpen) ToggleImageEdit(ctx());
    }
    // Gives the first sprite of the current panorama, or null if there is none. Fetch it again
    // after each Open, since the pointer belongs to the panorama loaded at that time.
    SvrSprite *Sprite() {
        SvrSprite *s = nullptr;
        SvrSpritePointer(ctx()->hPanorama, 0, &s);
        return s;
    }
};

TEST_F(LinkActions, SoundsPlayTheirSoundWordFromTheControlFilesFolder) {
    ASSERT_TRUE(Start(""));
    const std::string beside = scratch_path("links") + "/ding.wav";
    // An import from another folder makes that folder the current directory.
    const std::string elsewhere = scratch_path("elsewhere");
    mkdir(elsewhere.c_str(), 0755);
    write_rgb_tiff(elsewhere + "/top.tif", 40, 40, 3);
    // This file is a decoy: a lookup relative to the current directory would find it and record a
    // path different from `beside`.
    write_file(elsewhere + "/ding.wav", "RIFF");
    for (const char *value : {"ding.wav", "sky.pan ding.wav", "DING.WAV"}) {
        SCOPED_TRACE(value);
        Open(value);
        for (bool moved : {false, true}) {
            if (moved) {
                const std::string top = elsewhere + "/top.tif";
                const char *answer[] = {top.c_str()};
                plat_test_push_files(answer, 1);
                ASSERT_TRUE(Choose(CMD_IMPORT_TOP));
                ASSERT_EQ(files_current_folder(), elsewhere);
            }
            // The sound count is not reset between cases, so the old count is also the index of
            // the next recorded sound.
            int before = plat_test_sound_count();
            DoubleClick();
            ASSERT_EQ(plat_test_sound_count(), before + 1);
            EXPECT_EQ(plat_test_sound(before), beside);
        }
    }
}

TEST_F(LinkActions, SaveAsIntoAnotherFolderKeepsTheLinksWorking) {
    ASSERT_TRUE(Start(""));
    const std::string folder = scratch_path("links"), moved = scratch_path("links_moved");
    mkdir(folder.c_str(), 0755);
    mkdir(moved.c_str(), 0755);
    write_file(folder + "/sky.pan", "begin_color\n pan.tif panorama\nend\n");
    Open("sky.pan ding.wav");
    const std::string saved = moved + "/saved.pan";
    const char *answer[] = {saved.c_str()};
    plat_test_push_files(answer, 1);
    ASSERT_TRUE(Choose(CMD_SAVE_AS));
    ASSERT_STREQ(ctx()->controlPath, saved.c_str());
    // Relative words would point into the new folder after the move, so saving must turn them into
    // full paths, both the panorama word and the sound word.
    const std::string value = folder + "/sky.pan " + folder + "/ding.wav";
    // A separate panorama reads the saved file, so this checks the text on disk and not what the
    // editor still holds in memory.
    SvrPanorama *kernel = nullptr;
    ASSERT_EQ(SvrCreatePanorama(&kernel, 0), 0);
    EXPECT_EQ(SvrReadControlFile(kernel, saved.c_str()), 0) << file_bytes(saved);
    EXPECT_STREQ(kernel->linkValues[1], value.c_str());
    SvrDestroyPanorama(kernel);
    // The sound plays from the document as saved, after the next rebuild, and from the saved
    // file opened again.
    for (int step = 0; step < 3; ++step) {
        SCOPED_TRACE(step);
        if (step == 1) {
            // The flag only asks for a rebuild; the invalidated window makes the pump carry it
            // out, and the flag going back to 0 proves that it ran.
            ctx()->needsRebuild = 1;
            plat_window_invalidate(main(), nullptr);
            Pump();
            ASSERT_EQ(ctx()->needsRebuild, 0);
        } else if (step == 2) {
            // Save As has changed controlPath, so this opens saved.pan and not the a.pan written
            // by Open.
            LoadDocument(ctx(), 0);
            Pump();
            ASSERT_TRUE(ctx()->docLoaded);
        }
        EXPECT_STREQ(ctx()->hPanorama->linkValues[1], value.c_str());
        const int before = plat_test_sound_count();
        DoubleClick();
        ASSERT_EQ(plat_test_sound_count(), before + 1);
        EXPECT_EQ(plat_test_sound(before), folder + "/ding.wav");
    }
}

TEST_F(LinkActions, CommandsRunOnlyAfterYesWithTheWordsShown) {
    ASSERT_TRUE(Start(""));
    // The title depends on the words of the command: DEL is caught in capitals and as a later
    // word, rm as the first. The answer alone decides whether the command runs, even under the
    // stronger title.
    struct Case {
        const char *value;
        int answer;
        const char *title;
    } cases[] = {
        {"@EXTERNAL echo \"hi there\" ../up", PLAT_ID_NO, "Run a command of this panorama?"},
        {"@EXTERNAL echo \"hi there\" ../up", PLAT_ID_YES, "Run a command of this panorama?"},
        {"@EXTERNAL cmd /c DEL x", PLAT_ID_NO, "Potentially dangerous operation detected!"},
        {"@EXTERNAL rm -rf x", PLAT_ID_YES, "Potentially dangerous operation detected!"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        Open(c.value);
        int before = plat_test_command_count();
        // The answer must be queued before the double click, because the question is asked and
        // answered while the events are pumped.
        plat_test_push_answer(c.answer);
        DoubleClick();
        ASSERT_GE(plat_test_message_count(), 1);
        EXPECT_STREQ(plat_test_message_title(0), c.title);
        std::string text = plat_test_message_text(0);
        EXPECT_EQ(text.rfind("Do you want to do this?\n(", 0), 0u) << text;
        EXPECT_EQ(plat_test_command_count(), before + (c.answer == PLAT_ID_YES ? 1 : 0));
        if (strstr(c.value, "hi there")) {
            // Quotes in the value group "hi there" into one word, so the command has three words
            // and a null follows them. The question shows each word in quotes, which keeps the
            // grouping visible.
            EXPECT_NE(text.find("(\"echo\" \"hi there\" \"../up\")"), std::string::npos) << text;
            EXPECT_NE(text.find("Outside the control file's folder: ../up"), std::string::npos);
            if (c.answer == PLAT_ID_YES) {
                EXPECT_STREQ(plat_test_command_arg(before, 0), "echo");
                EXPECT_STREQ(plat_test_command_arg(before, 1), "hi there");
                EXPECT_STREQ(plat_test_command_arg(before, 2), "../up");
                EXPECT_EQ(plat_test_command_arg(before, 3), nullptr);
            }
        }
    }
}

TEST_F(LinkActions, ACommandWhoseWordsDoNotAllFitTheQuestionIsNotRun) {
    ASSERT_TRUE(Start(""));
    std::string many = "@EXTERNAL echo";
    for (int i = 0; i < 60; ++i) many += " w";
    // The sum for the first case: 24 characters for the opening line, 9 up to the start of the
    // long word, 220 for the word and 2 to close make 255, which is PLAT_MESSAGE_MAX. One more
    // letter is refused. The sixty short words take four characters each, giving 272 in total.
    struct Case {
        std::string value;
        bool asked;
    } cases[] = {
        // The question "Do you want to do this?\n(\"echo\" \"a...a\")": 255 characters, then 256.
        {"@EXTERNAL echo " + std::string(220, 'a'), true},
        {"@EXTERNAL echo " + std::string(221, 'a'), false},
        {many, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        Open(c.value);
        const int before = plat_test_command_count();
        // Yes is queued in the refused cases too, so a command that does not run was stopped by
        // its length and not by the answer.
        plat_test_push_answer(PLAT_ID_YES);
        DoubleClick();
        ASSERT_EQ(plat_test_message_count(), 1);
        const std::string text = plat_test_message_text(0);
        if (c.asked) {
            EXPECT_STREQ(plat_test_message_title(0), "Run a command of this panorama?");
            // The question must end with the complete last word, its quote and the bracket, which
            // shows that nothing was cut off at the limit.
            const std::string last = c.value.substr(c.value.rfind(' ') + 1);
            EXPECT_EQ(text.size(), (size_t)PLAT_MESSAGE_MAX);
            EXPECT_EQ(text.substr(text.size() - last.size() - 2), last + "\")") << text;
            ASSERT_EQ(plat_test_command_count(), before + 1);
            EXPECT_EQ(plat_test_command_arg(before, 1), last);
        } else {
            EXPECT_STREQ(plat_test_message_title(0), "Tessaview Warning");
            EXPECT_NE(text.find("is not run"), std::string::npos) << text;
            EXPECT_EQ(plat_test_command_count(), before);
        }
    }
}

TEST_F(LinkActions, SpriteClausesChangeTheNamedSprite) {
    ASSERT_TRUE(Start(""));
    // Clauses starting with d add to the current value, the others set it. Azimuth wraps: -30
    // becomes 330, and 40 + 330 = 370 becomes 10. Elevation stops at 90 when 100 is added. Size=-1
    // leaves the size at 1, and dRate=-5, which would give -4, leaves the rate at 1. ID=strip
    // matches strip.tif without its extension.
    struct Case {
        const char *value;
        float azim, elev, size, rate;
    } cases[] = {
        {"@SPRITE ID=strip dAzim=10 Elev=5 Control=", 50, 5, 1, 1},
        {"@SPRITE ID=strip Azim=-30 dElev=100 Size=-1 Rate=3 Time=7", 330, 90, 1, 3},
        {"@SPRITE ID=strip dAzim=330 Size=2 dRate=-5", 10, 0, 2, 1},
        {"@SPRITE ID=nobody Azim=100", 40, 0, 1, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        Open(c.value);
        // The pointer is taken before the click and read after it, so the action has to change
        // this sprite in place.
        SvrSprite *s = Sprite();
        ASSERT_NE(s, nullptr);
        ctx()->showHotLinks = 1;
        DoubleClick();
        EXPECT_FLOAT_EQ(s->azim, c.azim);
        EXPECT_FLOAT_EQ(s->negElev, c.elev);
        EXPECT_FLOAT_EQ(s->size, c.size);
        EXPECT_FLOAT_EQ(s->rate, c.rate);
        if (strstr(c.value, "Time=")) {
            EXPECT_EQ(s->timeBase, -7); // otherwise the animation moves it
        }
        // A changed sprite switches the highlight off; a value naming no sprite does nothing.
        EXPECT_EQ(ctx()->showHotLinks, strstr(c.value, "nobody") ? 1 : 0);
    }
}

TEST_F(LinkActions, PointerShapeAndControlSpritePick) {
    ASSERT_TRUE(Start(""));
    struct Case {
        const char *value;
        int cursor;
        bool control;
    } cases[] = {
        {"ding.wav", 5, false},
        {"sky.pan", 3, false},
        {"page.html", 7, false},
        {"@SPRITE ID=strip dAzim=1", 7, false},
        {"@SPRITE ID=strip Control=1", 7, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        Open(c.value);
        // Sets the expected shape once to learn its cursor object, then goes back to shape 0. The
        // assertion makes sure the two differ, so the mouse move itself must bring the expected
        // cursor back.
        SvrWinCursor(ctx()->pDspyInfo, c.cursor);
        PlatCursor *expected = plat_cursor_current();
        SvrWinCursor(ctx()->pDspyInfo, 0);
        ASSERT_NE(plat_cursor_current(), expected);
        plat_test_mouse_move(main(), X() + 5, Y() + 3);
        Pump();
        EXPECT_EQ(plat_cursor_current(), expected);
        // The point lies in the panorama's hot area, yet the pick returns the sprite named by ID,
        // and does so just for the value with Control=1.
        SvrSprite *picked = PickControlSprite(ctx(), X() + 5, Y() + 3, ctx()->hView,
                                              ctx()->pDspyInfo, ctx()->hPanorama);
        EXPECT_EQ(picked, c.control ? Sprite() : nullptr);
    }
}

} // namespace

namespace {

// The file commands of the running editor reach the writers and the edit lists.
using FileCommands = LinkActions;

TEST_F(FileCommands, SaveAsAndEditListsFromTheMenu) {
    ASSERT_TRUE(Start(""));
    Open("ding.wav");
    const std::string folder = scratch_path("links");
    const std::string saved = folder + "/menu.pan", list = folder + "/menu.edt";
    const char *answer[] = {saved.c_str()};
    plat_test_push_files(answer, 1);
    ASSERT_TRUE(Choose(CMD_SAVE_AS));
    SvrPanorama *kernel = nullptr;
    ASSERT_EQ(SvrCreatePanorama(&kernel, 0), 0);
    EXPECT_EQ(SvrReadControlFile(kernel, saved.c_str()), 0) << file_bytes(saved);
    // Saving into the folder the document came from leaves the link relative, unlike a save into
    // another folder.
    EXPECT_STREQ(kernel->linkValues[1], "ding.wav");
    SvrDestroyPanorama(kernel);
    EXPECT_STREQ(ctx()->controlPath, saved.c_str());

    // The reference stays in use across both menu commands, so loading the list must update this
    // table entry in place.
    ImageEntry &sprite = ctx()->images[0];
    ASSERT_EQ(sprite.type, ELEM_SPRITE);
    const float azimuth = sprite.azimuth;
    answer[0] = list.c_str();
    plat_test_push_files(answer, 1);
    ASSERT_TRUE(Choose(CMD_SAVE_EDIT_LIST));
    EXPECT_EQ(file_bytes(list).rfind("Edit List Version 2b\n", 0), 0u);
    // Moves the sprite away from the saved azimuth, so the final comparison holds only if the load
    // really restored it.
    sprite.azimuth = azimuth + 90;
    plat_test_push_files(answer, 1);
    ASSERT_TRUE(Choose(CMD_LOAD_EDIT_LIST));
    EXPECT_FLOAT_EQ(sprite.azimuth, azimuth);
}

} // namespace

namespace {

TEST_F(FileCommands, APictureOpenedAloneIsShownAsThePanorama) {
    ASSERT_TRUE(Start(""));
    const std::string folder = scratch_path("alone");
    mkdir(folder.c_str(), 0755);
    write_rgb_tiff(folder + "/view.tif", 360, 120, 3);
    snprintf(ctx()->controlPath, sizeof ctx()->controlPath, "%s/view.tif", folder.c_str());
    LoadDocument(ctx(), 0);
    Pump();
    EXPECT_TRUE(ctx()->docLoaded);
    // The picture goes straight into the panorama, and the table of imported images stays empty.
    EXPECT_EQ(ctx()->nImages, 0);
    SvrPanorama *pano = ctx()->hPanorama;
    ASSERT_NE(pano->pPanImage, nullptr);
    ASSERT_NE(pano->pPanImage->pColor, nullptr);
    // The 360 here is the width of the picture, not its height of 120: the panorama holds the
    // picture turned, with its columns as rows.
    EXPECT_EQ(pano->pPanImage->nRows, 360);
}

} // namespace
