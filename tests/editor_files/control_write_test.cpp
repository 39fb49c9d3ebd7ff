// The control-file writers: saved documents read back by the editor's reader into the same
// model and by the kernel's reader without error, changed planes saved as new pictures, the
// panorama writer's project rendered like the original, and saves that must fail safely.
#include "files/control_write.h"

#include "files/atomic_save.h"
#include "files/control_read.h"
#include "files/file_dialogs.h"
#include "pictures.h"
#include "programs.h"

#include "tsvplat_test.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class ControlWrite : public DocumentTest {
  protected:
    // The next file dialog answers with `path` (an empty path cancels it).
    static void Answer(const std::string &path) {
        const char *paths[] = {path.c_str()};
        plat_test_push_files(paths, path.empty() ? 0 : 1);
    }
};

// A path with its links and "." and ".." resolved; the path itself when it does not exist.
std::string realpath_of(const std::string &path) {
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

const char *Name(const char *s) {
    return s ? s : "(none)";
}

// A picture name as a path: relative names are read against the control file's folder.
std::string Where(const char *name, const std::string &controlFile) {
    if (!name) return "(none)";
    if (name[0] == '/') return name;
    return controlFile.substr(0, controlFile.rfind('/') + 1) + name;
}

// The models of two documents, each read from its control file.
void ExpectSameModel(const EditorContext *a, const std::string &fileA, const EditorContext *b,
                     const std::string &fileB) {
    ASSERT_EQ(a->nImages, b->nImages);
    for (int i = 0; i < a->nImages; ++i) {
        SCOPED_TRACE(i);
        const ImageEntry &x = a->images[i], &y = b->images[i];
        EXPECT_EQ(x.type, y.type);
        EXPECT_EQ(Where(x.fileNameColor, fileA), Where(y.fileNameColor, fileB));
        EXPECT_EQ(Where(x.fileNameDepth, fileA), Where(y.fileNameDepth, fileB));
        EXPECT_EQ(Where(x.fileNameLink, fileA), Where(y.fileNameLink, fileB));
        EXPECT_NEAR(x.angle, y.angle, 1e-3);
        EXPECT_NEAR(x.radius, y.radius, 1e-2);
        EXPECT_FLOAT_EQ(x.tilt, y.tilt);
        EXPECT_EQ(x.tSteps, y.tSteps);
        EXPECT_EQ(x.xSteps, y.xSteps);
        EXPECT_EQ(x.ySteps, y.ySteps);
        EXPECT_EQ(x.frameCount, y.frameCount);
        EXPECT_EQ(x.behavior, y.behavior);
        EXPECT_FLOAT_EQ(x.azimuth, y.azimuth);
        EXPECT_FLOAT_EQ(x.elevationAngle, y.elevationAngle);
        EXPECT_FLOAT_EQ(x.rate, y.rate);
        EXPECT_FLOAT_EQ(x.size, y.size);
        EXPECT_FLOAT_EQ(x.distance, y.distance);
    }
    EXPECT_EQ(a->nLinks, b->nLinks);
    for (int id = 1; id < EDITOR_MAX_LINKS; ++id) {
        SCOPED_TRACE(id);
        const LinkRecord &x = a->links[id], &y = b->links[id];
        EXPECT_STREQ(Name(x.valueText), Name(y.valueText));
        EXPECT_EQ(x.hasSprite, y.hasSprite);
        EXPECT_EQ(x.hasCommand, y.hasCommand);
        EXPECT_EQ(x.autoLoad, y.autoLoad);
        EXPECT_STREQ(Name(x.command), Name(y.command));
    }
}

TEST_F(ControlWrite, RawSaveReopensAsTheSameModel) {
    Project p("raw");
    const char *documents[] = {
        // Sides only.
        "begin_color\n s0.tif 60\n s1.tif 70.5\n s2.tif 45\nend\n",
        // Sides with link maps and a depth map, links of every action kind.
        "link_value 1 sky.pan ding.wav\n"
        "link_value 2 @SPRITE ID=strip dAzim=10 Elev=5 Control=\n"
        "link_value 3 page.html tune.mid\n"
        "link_value 7 @EXTERNAL viewer \"a b.jpg\"\n"
        "link_value 9 @AUTOLOAD next.pan\n"
        "begin_depth\n l0.tif 90\nend\n"
        "begin_link\n l0.tif 90\n l1.tif 90\n l2.tif 90\nend\n"
        "begin_color\n s0.tif 90\n s1.tif 90\n s2.tif 90\nend\n",
        // Caps (one tilted) and a panorama, link maps for all but the bottom.
        "begin_link\n toplink.tif top/angle=12.5\n (null) bottom\n panlink.tif panorama\nend\n"
        "begin_color\n top.tif top/angle=12.5\n bot.tif bottom\n pan.tif panorama\nend\n",
        // A side without a link map before one with.
        "begin_link\n (null) 90\n l1.tif 90\nend\nbegin_color\n s0.tif 90\n s1.tif 90\nend\n",
        // Sprites before the background.
        "link_value 4 @SPRITE ID=strip Azim=3\n"
        "begin_sprite\n begin_color\n"
        "  strip.tif 2*2 3 Azim=40 Elev=10 Rate=5 Size=2 Dist=7\n"
        "  strip.tif 1*4*1 1\n"
        " end\nend\n"
        "begin_background\nbegin_color\n pan.tif panorama\nend\nend\n",
    };
    int n = 0;
    for (const char *text : documents) {
        SCOPED_TRACE(text);
        const std::string opened = p.control("doc.pan", text);
        ASSERT_EQ(read(opened), 0);
        // Saved into another folder: the pictures stay where they are and are found there.
        mkdir(p.at("elsewhere").c_str(), 0755);
        const std::string saved = p.at("elsewhere/saved" + std::to_string(n++) + ".pan");
        Answer(saved);
        plat_test_clear_messages();
        ASSERT_EQ(WriteDocument(ctx, ctx->images, ctx->nImages, WRITE_SAVE_AS), 0)
            << shown_messages();
        EXPECT_STREQ(ctx->controlPath, saved.c_str());
        // Unchanged elements are written by name: nothing else is asked for.
        EXPECT_EQ(plat_test_file_dialog_count(), 1);
        EXPECT_STREQ(plat_test_file_dialog(0, 0), "Save Raw Control File");
        EXPECT_EQ(file_bytes(saved).rfind("#v1.0\n#Raw control file created by Quorvel Tessaview "
                                          "Editor\n",
                                          0),
                  0u);
        // Sprites come in their own section, the rest then in the background's.
        const bool sprites = strstr(text, "begin_sprite") != nullptr;
        EXPECT_EQ(file_bytes(saved).find("\nbegin_background\n") != std::string::npos, sprites);

        EditorContext *back = EditorCreateContext();
        SvrPanorama *backPano = nullptr;
        ASSERT_EQ(SvrCreatePanorama(&backPano, 0), 0);
        ASSERT_EQ(read_into(back, backPano, saved), 0) << file_bytes(saved) << shown_messages();
        ExpectSameModel(ctx, opened, back, saved);
        // The model now names its pictures from the new folder: Save writes the same file.
        const std::string first = file_bytes(saved);
        ASSERT_EQ(WriteDocument(ctx, ctx->images, ctx->nImages, WRITE_SAVE), 0);
        EXPECT_EQ(file_bytes(saved), first);
        SvrDestroyPanorama(backPano);
        EditorDestroyContext(back);

        // The kernel reads the file as well.
        SvrPanorama *kernel = nullptr;
        ASSERT_EQ(SvrCreatePanorama(&kernel, 0), 0);
        EXPECT_EQ(SvrReadControlFile(kernel, saved.c_str()), 0) << file_bytes(saved);
        SvrDestroyPanorama(kernel);
        plat_test_reset();
    }
}

// The files that link values name keep being found when the document is saved elsewhere.
TEST_F(ControlWrite, LinkFilesAreNamedFromTheFolderSavedInto) {
    Project p("link_files");
    mkdir(p.at("sub").c_str(), 0755);
    mkdir(p.at("elsewhere").c_str(), 0755);
    for (const char *name : {"ding.wav", "about.html", "sky.pan", "sub/deep.wav"})
        write_file(p.at(name), "x");
    // The values as read, "{}" where a renamed word gets its folder: renamed are the words that
    // name existing files; commands, addresses and missing files stay as written.
    struct Value {
        int id;
        const char *text, *written;
    } values[] = {
        {1, "sky.pan ding.wav", "{}sky.pan {}ding.wav"},
        {2, "about.html tune.mid", "{}about.html tune.mid"},
        {3, "@EXTERNAL play ding.wav", "@EXTERNAL play ding.wav"},
        {4, "http://example.com/about.html ding.wav", "http://example.com/about.html {}ding.wav"},
        {5, "@AUTOLOAD sky.pan", "@AUTOLOAD {}sky.pan"},
        {6, "sub/../sub/deep.wav  DING.WAV @SPRITE ID=strip dAzim=10",
         "{}sub/deep.wav  {}ding.wav @SPRITE ID=strip dAzim=10"},
    };
    std::string text;
    for (const Value &v : values)
        text += "link_value " + std::to_string(v.id) + " " + v.text + "\n";
    const std::string opened = p.control("doc.pan", text + "begin_color\n s0.tif 90\nend\n");
    const std::string project = p.folder.substr(p.folder.rfind('/') + 1);
    struct Target {
        std::string file;
        bool renamed;
        std::string folder; // what "{}" becomes
    } targets[] = {
        {p.at("same.pan"), false, ""},                        // the values as read, byte for byte
        {p.at("../above.pan"), true, project + "/"},          // relative from the folder above
        {p.at("elsewhere/beside.pan"), true, p.folder + "/"}, // whole paths from beside
    };
    for (const Target &t : targets) {
        SCOPED_TRACE(t.file);
        ASSERT_EQ(read(opened), 0);
        Answer(t.file);
        plat_test_clear_messages();
        ASSERT_EQ(WriteDocument(ctx, ctx->images, ctx->nImages, WRITE_SAVE_AS), 0);
        EXPECT_EQ(plat_test_message_count(), 0) << shown_messages();
        SvrPanorama *kernel = nullptr;
        ASSERT_EQ(SvrCreatePanorama(&kernel, 0), 0);
        EXPECT_EQ(SvrReadControlFile(kernel, t.file.c_str()), 0) << file_bytes(t.file);
        for (const Value &v : values) {
            SCOPED_TRACE(v.text);
            std::string expected = t.renamed ? v.written : v.text;
            for (size_t at; (at = expected.find("{}")) != std::string::npos;)
                expected.replace(at, 2, t.folder);
            EXPECT_STREQ(kernel->linkValues[v.id], expected.c_str());
            // The document names them so now: what it shows and what Save writes.
            EXPECT_STREQ(ctx->links[v.id].valueText, expected.c_str());
            EXPECT_STREQ(pano->linkValues[v.id], expected.c_str());
        }
        SvrDestroyPanorama(kernel);
        const std::string first = file_bytes(t.file);
        ASSERT_EQ(WriteDocument(ctx, ctx->images, ctx->nImages, WRITE_SAVE), 0);
        EXPECT_EQ(file_bytes(t.file), first);

        // The editor reads the saved file and finds the files where the document has them.
        EditorContext *back = EditorCreateContext();
        SvrPanorama *backPano = nullptr;
        ASSERT_EQ(SvrCreatePanorama(&backPano, 0), 0);
        ASSERT_EQ(read_into(back, backPano, t.file), 0) << shown_messages();
        const std::string from = files_folder_of(t.file.c_str());
        const struct {
            const char *word, *file;
        } found[] = {{back->links[1].panoramaFile, "sky.pan"},
                     {back->links[1].audioFile, "ding.wav"},
                     {back->links[2].url, "about.html"},
                     {back->links[5].panoramaFile, "sky.pan"},
                     {back->links[6].audioFile, "sub/deep.wav"}};
        for (const auto &f : found) {
            ASSERT_NE(f.word, nullptr) << f.file;
            EXPECT_EQ(realpath_of(files_resolve(from, f.word)), realpath_of(p.at(f.file)));
        }
        EXPECT_STREQ(back->links[3].command, "play ding.wav");
        SvrDestroyPanorama(backPano);
        EditorDestroyContext(back);
    }

    // A file whose new name would hold a blank is kept as written, and the user is told.
    Project blank("link files");
    mkdir(blank.at("elsewhere").c_str(), 0755);
    write_file(blank.at("ding.wav"), "x");
    ASSERT_EQ(read(blank.control("doc.pan", "link_value 1 ding.wav\n"
                                            "link_value 2 @EXTERNAL play ding.wav\n"
                                            "begin_color\n s0.tif 90\nend\n")),
              0);
    Answer(blank.at("elsewhere/moved.pan"));
    plat_test_clear_messages();
    ASSERT_EQ(WriteDocument(ctx, ctx->images, ctx->nImages, WRITE_SAVE_AS), 0);
    EXPECT_NE(file_bytes(blank.at("elsewhere/moved.pan")).find("link_value 1 ding.wav\n"),
              std::string::npos);
    EXPECT_NE(shown_messages().find("The link values 1 are saved as they were"), std::string::npos)
        << shown_messages();
}

TEST_F(ControlWrite, SaveWritesTheOpenFileAndMaximumAngleOnlyForPartialCircles) {
    Project p("save");
    struct Case {
        const char *text;
        bool maximum;
    } cases[] = {
        {"begin_color\n s0.tif 100\n s1.tif 100\nend\n", true},
        {"begin_color\n s0.tif 120\n s1.tif 120\n s2.tif 120\nend\n", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const std::string path = p.control("open.pan", c.text);
        ASSERT_EQ(read(path), 0);
        snprintf(ctx->controlPath, sizeof ctx->controlPath, "%s", path.c_str());
        plat_test_reset();
        ASSERT_EQ(WriteDocument(ctx, ctx->images, ctx->nImages, WRITE_SAVE), 0);
        EXPECT_EQ(plat_test_file_dialog_count(), 0);
        EXPECT_EQ(file_bytes(path).find("maximum_angle 200\n") != std::string::npos, c.maximum)
            << file_bytes(path);
        EXPECT_EQ(file_bytes(path).find("begin_background"), std::string::npos);
    }
}

TEST_F(ControlWrite, ChangedPlanesAreSavedAsNewPictures) {
    Project p("changed");
    ASSERT_EQ(read(p.control("doc.pan", "begin_link\n l0.tif 90\n l1.tif 90\nend\n"
                                        "begin_color\n s0.tif 90\n s1.tif 90\nend\n")),
              0);
    ctx->images[0].changeFlags = 2; // painted
    ctx->images[1].changeFlags = 4; // link map edited
    const std::string saved = p.at("saved.pan");
    Answer(saved);
    Answer(p.at("newlink1.tif"));
    Answer(p.at("new0.tif"));
    ASSERT_EQ(WriteDocument(ctx, ctx->images, ctx->nImages, WRITE_SAVE_AS), 0) << shown_messages();
    ASSERT_EQ(plat_test_file_dialog_count(), 3);
    EXPECT_STREQ(plat_test_file_dialog(1, 0), "Save Side Link Map");
    EXPECT_STREQ(plat_test_file_dialog(1, 3), "l1.tif");
    EXPECT_STREQ(plat_test_file_dialog(2, 0), "Save Side Image");
    EXPECT_STREQ(plat_test_file_dialog(2, 3), "s0.tif");
    EXPECT_STREQ(plat_test_file_dialog(2, 2), "*.tif");
    const std::string text = file_bytes(saved);
    EXPECT_NE(text.find("    newlink1.tif 90"), std::string::npos) << text;
    EXPECT_NE(text.find("    new0.tif 90"), std::string::npos) << text;
    EXPECT_NE(text.find("    s1.tif 90"), std::string::npos) << text;
    // The new pictures hold the entries' planes, as the kernel reads them.
    ReadBack color(p.at("new0.tif"), SVR_PLANE_COLOR), link(p.at("newlink1.tif"), SVR_PLANE_LINK);
    ASSERT_EQ(color.status, 0);
    ASSERT_EQ(link.status, 0);
    const SvrImage *a = ctx->images[0].pImage, *b = ctx->images[1].pImage;
    EXPECT_EQ(memcmp(color.img.pColor, a->pColor, (size_t)a->colorSize), 0);
    EXPECT_EQ(memcmp(link.img.pLink, b->pLink, (size_t)b->linkRows * b->linkRowLength), 0);
    // The entries now name the files they were saved to, and the next Save asks for nothing.
    EXPECT_STREQ(ctx->images[0].fileNameColor, "new0.tif");
    EXPECT_STREQ(ctx->images[1].fileNameLink, "newlink1.tif");
    EXPECT_EQ(ctx->images[0].changeFlags | ctx->images[1].changeFlags, 0);
    plat_test_clear_messages();
    ASSERT_EQ(WriteDocument(ctx, ctx->images, ctx->nImages, WRITE_SAVE), 0);
    EXPECT_EQ(plat_test_file_dialog_count(), 3);
    EXPECT_EQ(file_bytes(saved), text);
    // A cancelled picture dialog keeps the entry's own name and writes no picture.
    ctx->images[0].changeFlags = 2;
    Answer("");
    remove(p.at("new0.tif").c_str());
    ASSERT_EQ(WriteDocument(ctx, ctx->images, ctx->nImages, WRITE_SAVE), 0);
    EXPECT_EQ(plat_test_file_dialog_count(), 4);
    EXPECT_EQ(file_bytes(saved), text);
    EXPECT_NE(access(p.at("new0.tif").c_str(), F_OK), 0);
    EXPECT_EQ(ctx->images[0].changeFlags, 2);
}

TEST_F(ControlWrite, SaveSidesWritesTheComposedPictures) {
    Project p("sides");
    ASSERT_EQ(read(p.control("doc.pan", "begin_sprite\n begin_color\n  strip.tif 4 2\n end\nend\n"
                                        "begin_background\n"
                                        "begin_link\n l0.tif 90\n l1.tif 90\n l2.tif 90\nend\n"
                                        "begin_color\n s0.tif 90\n s1.tif 90\n s2.tif 90\nend\n"
                                        "end\n")),
              0);
    ImageEntry &sprite = ctx->images[0], &side = ctx->images[1];
    ASSERT_EQ(sprite.type, ELEM_SPRITE);
    ASSERT_EQ(side.type, ELEM_SIDE);
    sprite.clipX = 4;
    side.clipX = 5;
    ctx->needsRebuild = 1;
    const std::string saved = p.at("new.pan");
    for (const char *name : {"new.pan", "newstrip.tif", "newlink0.tif", "new0.tif"})
        Answer(p.at(name));
    SaveDocument(ctx, WRITE_SIDES);
    EXPECT_EQ(ctx->needsRebuild, 0);
    ASSERT_EQ(plat_test_file_dialog_count(), 4) << shown_messages();
    const char *titles[] = {"Save Tessaview Control File", "Save Sprite Image",
                            "Save Side Link Map", "Save Side Image"};
    const char *fields[] = {"*.pan", "strip.tif", "l0.tif", "s0.tif"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_STREQ(plat_test_file_dialog(i, 0), titles[i]);
        EXPECT_STREQ(plat_test_file_dialog(i, 3), fields[i]);
    }
    const std::string text = file_bytes(saved);
    EXPECT_EQ(text.rfind("#v1.0\n#New control file created by Quorvel Tessaview Editor\n", 0), 0u);
    for (const char *line : {"    newstrip.tif  4 2  \n", "    newlink0.tif 73.7",
                             "   new0.tif 73.7", "    l1.tif 90", "   s1.tif 90"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;

    // The clipped side: 5 columns less on each side, the picture's own columns in between.
    ReadBack original(p.at("s0.tif"), SVR_PLANE_COLOR), clipped(p.at("new0.tif"), SVR_PLANE_COLOR);
    ReadBack link(p.at("newlink0.tif"), SVR_PLANE_LINK),
        strip(p.at("newstrip.tif"), SVR_PLANE_COLOR);
    ASSERT_EQ(clipped.status, 0);
    ASSERT_EQ(link.status, 0);
    ASSERT_EQ(strip.status, 0);
    EXPECT_EQ(clipped.img.nRows, 30);
    EXPECT_EQ(link.img.linkRows, 30);
    EXPECT_EQ(strip.img.nRows, 72);
    ASSERT_EQ(clipped.img.rowLength, original.img.rowLength);
    for (int x = 0; x < clipped.img.nRows; ++x)
        ASSERT_EQ(memcmp(clipped.img.pColor + x * clipped.img.stride,
                         original.img.pColor + (x + 5) * original.img.stride,
                         (size_t)original.img.rowLength * 4),
                  0)
            << x;
    // And the kernel reads what was written.
    SvrPanorama *kernel = nullptr;
    ASSERT_EQ(SvrCreatePanorama(&kernel, 0), 0);
    EXPECT_EQ(SvrReadControlFile(kernel, saved.c_str()), 0) << text;
    SvrDestroyPanorama(kernel);
}

TEST_F(ControlWrite, ComposedSidesSavedAsOnePanoramaShowTheDocumentsView) {
    Project p("assembled");
    // Smooth pictures, so that resampling differences stay small.
    for (int k = 0; k < 3; ++k) {
        Picture pic{80, 60, 3, {}};
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 80; ++x)
                for (int c : {x * 3, y * 4, k * 100}) pic.samples.push_back((uint8_t)c);
        TiffOptions rgb;
        rgb.photometric = 2;
        write_tiff(p.at("s" + std::to_string(k) + ".tif"), pic, rgb);
        write_link_tiff(p.at("l" + std::to_string(k) + ".tif"), 80, 60, (uint8_t)(k + 1));
    }
    const std::string original =
        p.control("sides.pan", "link_value 1 ding.wav\n"
                               "begin_link\n l0.tif 120\n l1.tif 120\n l2.tif 120\nend\n"
                               "begin_color\n s0.tif 120\n s1.tif 120\n s2.tif 120\nend\n");
    ASSERT_EQ(read(original), 0);
    ctx->needsRebuild = 1;
    const std::string saved = p.at("one.pan");
    for (const char *name : {"one.pan", "onelink.tif", "onepan.tif"}) Answer(p.at(name));
    SavePanorama(ctx);
    ASSERT_EQ(plat_test_file_dialog_count(), 3) << shown_messages();

    // The kernel shows the written project as the editor showed the document, turned so that
    // its azimuth 0 lies in the middle of the first side (where the caps' angles start).
    SvrPanorama *kernel = nullptr;
    ASSERT_EQ(SvrCreatePanorama(&kernel, 0), 0);
    SvrPromote24(kernel, 1);
    ASSERT_EQ(SvrReadControlFile(kernel, saved.c_str()), 0) << file_bytes(saved);
    EXPECT_STREQ(kernel->linkValues[1], "ding.wav");
    // Whole columns: the turn is the whole columns within half the first side.
    const int columns = pano->pPanImage->nRows;
    const float half = (float)((int)(pano->sideAngle / 2 * columns / 360) * 360.0 / columns);
    SvrView *view = nullptr;
    ASSERT_EQ(SvrCreateView(&view), 0);
    // Views clear of the seam at azimuth 0, which the rebuilt panorama (maximum angle 360)
    // does not wrap.
    for (float azimuth : {60.0f, 100.0f, 180.0f, 250.0f, 300.0f}) {
        for (float elevation : {0.0f, 10.0f, -12.0f}) {
            SCOPED_TRACE(std::to_string(azimuth) + " " + std::to_string(elevation));
            SvrImage a = output_image(120, 90, 4), b = output_image(120, 90, 4);
            SvrViewHome(view);
            view->fov = 60, view->elevation = elevation;
            view->azimuth = azimuth;
            uint8_t docLink = 0, savedLink = 0;
            ASSERT_EQ(SvrProjectImage(pano, view, &a, 0), 0);
            SvrGetPickMask(pano, view, &docLink);
            view->azimuth = azimuth - half;
            ASSERT_EQ(SvrProjectImage(kernel, view, &b, 0), 0);
            SvrGetPickMask(kernel, view, &savedLink);
            EXPECT_EQ(docLink, savedLink); // the link map turned with the picture
            ASSERT_EQ(a.colorSize, b.colorSize);
            EXPECT_EQ(memcmp(a.pColor, b.pColor, (size_t)a.colorSize), 0);
            SvrImageFree(&a);
            SvrImageFree(&b);
        }
    }
    SvrDestroyView(view);
    SvrDestroyPanorama(kernel);
}

TEST_F(ControlWrite, FailedSavesSayWhichFileAndKeepThePreviousOne) {
    Project p("fail");
    ASSERT_EQ(read(p.control("doc.pan", "begin_color\n s0.tif 90\nend\n")), 0);
    // A folder the editor cannot write to.
    const std::string locked = read_only_file("locked.pan");
    if (!locked.empty()) {
        plat_test_clear_messages();
        Answer(locked);
        plat_test_push_answer(PLAT_ID_YES); // replace it
        EXPECT_EQ(WriteDocument(ctx, ctx->images, ctx->nImages, WRITE_SAVE_AS), -1);
        EXPECT_NE(shown_messages().find(locked), std::string::npos) << shown_messages();
        if (locked.rfind("/sys/", 0) != 0) {
            EXPECT_EQ(file_bytes(locked), "previous");
        }
        restore_writable(locked);
    }
    // A save cut off after the temporary file was written.
    const std::string path = p.control("keep.pan", "previous");
    snprintf(ctx->controlPath, sizeof ctx->controlPath, "%s", path.c_str());
    atomic_save_test_interrupt(1);
    plat_test_clear_messages();
    EXPECT_EQ(WriteDocument(ctx, ctx->images, ctx->nImages, WRITE_SAVE), -1);
    EXPECT_EQ(file_bytes(path), "previous");
    EXPECT_NE(shown_messages().find(path), std::string::npos) << shown_messages();
    atomic_save_test_interrupt(0);
    // Cancelling the control-file dialog writes nothing and keeps controlPath.
    Answer("");
    EXPECT_EQ(WriteDocument(ctx, ctx->images, ctx->nImages, WRITE_SAVE_AS), 1);
    EXPECT_STREQ(ctx->controlPath, path.c_str());
}

TEST_F(ControlWrite, PanoramaWriterProjectRendersLikeTheOriginal) {
    Project p("panorama");
    write_file(p.at("ding.wav"), "RIFF");
    const std::string original =
        p.control("orig.pan", "link_value 5 @SPRITE ID=strip dAzim=2\nlink_value 6 ding.wav\n"
                              "begin_sprite\n begin_color\n  strip.tif 4 2 Azim=20 Elev=-5\n"
                              " end\nend\nbegin_background\n"
                              "begin_link\n panlink.tif panorama\nend\n"
                              "begin_color\n top.tif top/angle=10\n bot.tif bottom\n"
                              " pan.tif panorama\nend\nend\n");
    ASSERT_EQ(read(original), 0);
    const std::string saved = p.at("written.pan");
    for (const char *name : {"written.pan", "wlink.tif", "wtop.tif", "wbot.tif", "wpan.tif"})
        Answer(p.at(name));
    ASSERT_EQ(WritePanorama(ctx, pano), 0) << shown_messages();
    const char *titles[] = {"Save Tessaview Control File", "Save Panoramic Link Map",
                            "Save Top Image", "Save Bottom Image", "Save Panoramic Image"};
    ASSERT_EQ(plat_test_file_dialog_count(), 5);
    for (int i = 0; i < 5; ++i) EXPECT_STREQ(plat_test_file_dialog(i, 0), titles[i]);
    EXPECT_STREQ(plat_test_file_dialog(1, 3), "newlink.tif");

    SvrPanorama *kernel = nullptr;
    ASSERT_EQ(SvrCreatePanorama(&kernel, 0), 0);
    EXPECT_EQ(SvrReadControlFile(kernel, saved.c_str()), 0) << file_bytes(saved);
    EXPECT_STREQ(kernel->linkValues[5], "@SPRITE ID=strip dAzim=2");
    EXPECT_STREQ(kernel->linkValues[6], "ding.wav");
    EXPECT_NE(file_bytes(saved).find("begin_link\n   wlink.tif  panorama\nend\n"),
              std::string::npos);
    EXPECT_FLOAT_EQ(kernel->topAngle, 10);
    SvrDestroyPanorama(kernel);

    const auto renders_like_original = [&](const std::string &written) {
        for (const char *view : {"--az 0 --el 0", "--az 200 --el -60 --fov 90", "--az 20 --el 5"}) {
            SCOPED_TRACE(written + " " + view);
            const std::string args = std::string(" ") + view + " --size 160x120 --sprites -o ";
            ASSERT_EQ(run_tsvrender("render " + original + args + p.at("a.png")).exitCode, 0);
            ASSERT_EQ(run_tsvrender("render " + written + args + p.at("b.png")).exitCode, 0);
            Picture a = read_png(p.at("a.png")), b = read_png(p.at("b.png"));
            ASSERT_FALSE(a.samples.empty());
            EXPECT_EQ(a.samples, b.samples);
        }
    };
    renders_like_original(saved);

    // Cancelled picture dialogs keep the default names and write no picture.
    const std::string again = p.at("again.pan");
    Answer(again);
    for (int i = 0; i < 4; ++i) Answer("");
    ASSERT_EQ(WritePanorama(ctx, pano), 0);
    const std::string text = file_bytes(again);
    for (const char *line :
         {"begin_link\n   newlink.tif  panorama\nend\n", "   newtop.tif  top/angle=10\n",
          "   newbot.tif  bottom\n", "   newpan.tif  panorama\nend\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << text;
    EXPECT_NE(access(p.at("newlink.tif").c_str(), F_OK), 0);

    // Into another folder through the dialogs: the sprite is named from there, so the kernel
    // finds its frames and the saved panorama shows it.
    const std::string moved = p.at("moved");
    mkdir(moved.c_str(), 0755);
    for (const char *name : {"moved.pan", "wlink.tif", "wtop.tif", "wbot.tif", "wpan.tif"})
        Answer(moved + "/" + name);
    ASSERT_EQ(WritePanorama(ctx, pano), 0) << shown_messages();
    ASSERT_EQ(SvrCreatePanorama(&kernel, 0), 0);
    EXPECT_EQ(SvrReadControlFile(kernel, (moved + "/moved.pan").c_str()), 0)
        << file_bytes(moved + "/moved.pan");
    ASSERT_EQ(kernel->nSprites, 1);
    EXPECT_EQ(kernel->pSprites[0]->nFrames, 4);
    ASSERT_NE(kernel->pSprites[0]->pFrames, nullptr);
    EXPECT_NE(kernel->pSprites[0]->pFrames[0].pColor, nullptr);
    EXPECT_STREQ(kernel->linkValues[5], "@SPRITE ID=strip dAzim=2");
    EXPECT_EQ(kernel->linkValues[6], p.at("ding.wav")); // the sound too
    SvrDestroyPanorama(kernel);
    renders_like_original(moved + "/moved.pan");

    // Without dialogs, into another folder: the pictures beside the control file, the sprite
    // by its whole path. (The rebuild before it keeps no link map of a panorama element yet.)
    const std::string elsewhere = scratch_path("project_elsewhere");
    mkdir(elsewhere.c_str(), 0755);
    const int dialogs = plat_test_file_dialog_count();
    std::string project;
    ASSERT_EQ(WritePanoramaProject(ctx, elsewhere.c_str(), &project), 0) << shown_messages();
    EXPECT_EQ(plat_test_file_dialog_count(), dialogs);
    EXPECT_EQ(project, elsewhere + "/panorama.pan");
    EXPECT_NE(file_bytes(project).find("    " + p.at("strip.tif") + "  4  2"), std::string::npos)
        << file_bytes(project);
    // Its reader names the link files from the document's folder: the values stay as they are.
    EXPECT_NE(file_bytes(project).find("link_value 6 ding.wav\n"), std::string::npos);
    for (const char *name : {"newpan.tif", "newtop.tif", "newbot.tif"})
        EXPECT_EQ(access((elsewhere + "/" + name).c_str(), R_OK), 0) << name;

    renders_like_original(project);
}

} // namespace
