// The demo generator end to end: the built tsvdemo writes a project whose pictures open with
// the libraries, whose control files are well formed and name only files it wrote, whose
// side photographs put every pillar where the side geometry predicts, and which is the same
// byte for byte on every run.
#include <gtest/gtest.h>

#include "programs.h"
#include "fixtures.h"
#include "test_support.h"

#include <gif_lib.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>

namespace {

namespace fs = std::filesystem;
constexpr double kDeg = 3.14159265358979323846 / 180;

// ---- An independent reading of the control-file grammar -----------------------------------

struct Element {
    std::string name;
    std::string what; // "top", "bottom", "panorama" or "side"
    // Degrees on either side of the optical axis of a side picture; the two differ when the axis
    // is off centre. capAngle stays 0 unless a cap line carries its own angle.
    double left = 0, right = 0, capAngle = 0;
    std::string line; // "angle", "side=" or "side "
};

// One inner section. Background sections fill elements, sprite sections fill spriteLines; the
// other list stays empty.
struct Section {
    std::string outer; // "background" or "sprite"
    std::string kind;  // "color", "depth" or "link"
    std::vector<Element> elements;
    std::vector<std::string> spriteLines;
};

// Result of a whole parse. Faults in the text are collected in problems and parsing goes on, so
// one run reports them all; maxAngle stays 0 when no line sets it.
struct ControlFile {
    std::vector<std::string> problems;
    std::vector<Section> sections;
    std::map<int, std::string> links;
    std::set<std::string> options; // names of the options written on top-level lines
    double maxAngle = 0;
};

// Matches anywhere in the string, not whole words, so the order of the keyword tests in
// parse_control_file matters.
bool has(const std::string &s, const char *what) {
    return s.find(what) != std::string::npos;
}

// Looks for the extension anywhere, because head may still hold words after the file name, as in
// "a.tif side=30".
bool is_image_name(const std::string &head) {
    for (const char *ext :
         {".tif", ".gif", ".jpg", ".jpe", ".bmp", ".pcx", ".tga", ".svh", ".svj", ".avi"})
        if (has(head, ext)) return true;
    return false;
}

// Accepts a string only when all of it is one finite number: "45" passes, while "45x", "inf" and
// an empty string fail. out is overwritten even on failure.
bool read_number(const std::string &text, double &out) {
    char *end = nullptr;
    out = strtod(text.c_str(), &end);
    return end != text.c_str() && *end == 0 && std::isfinite(out);
}

// Reads line by line with two pieces of state: outer, the open sprite or background section, and
// inInner, whether a color, depth or link section is open. Each line is split into head and last
// word, and the first matching branch takes it.
ControlFile parse_control_file(const std::string &path) {
    ControlFile cf;
    std::istringstream in(slurp(path));
    std::string raw, outer;
    bool inInner = false;
    int lineNo = 0;
    // Captures by reference, so each message carries the number and the raw text of the line being
    // read at that moment.
    auto problem = [&](const std::string &what) {
        cf.problems.push_back(path + ":" + std::to_string(lineNo) + ": " + what + ": " + raw);
    };
    while (std::getline(in, raw)) {
        ++lineNo;
        if (raw.size() > 254) problem("longer than one read");
        // Only a # in the first column makes a comment; an indented one goes on to the grammar
        // below.
        if (raw.empty() || raw[0] == '#') continue;
        std::string line = raw;
        while (!line.empty() && isspace((unsigned char)line.back())) line.pop_back();
        size_t firstNonBlank = line.find_first_not_of(" \t");
        if (firstNonBlank == std::string::npos) {
            problem("blank line that is not empty");
            continue;
        }
        line = line.substr(firstNonBlank);
        // The last word is cut off because it carries the angle or the kind of picture: "a.jpg
        // side=30 25" gives head "a.jpg side=30" and last "25". A line of one word leaves last
        // empty.
        size_t split = line.find_last_of(" \t");
        std::string head = split == std::string::npos ? line : line.substr(0, split);
        std::string last = split == std::string::npos ? "" : line.substr(split + 1);
        while (!head.empty() && isspace((unsigned char)head.back())) head.pop_back();
        bool optionLine = false;
        // Counts an option only outside every section, so the same words on a sprite line are not
        // taken for global settings. One line may carry several options.
        for (const char *opt : {"JpegDisplayBits=", "nBitsPerPixel=", "JpegPaletteSize=",
                                "Jpeg8bNumColors=", "PaintLevel=", "ChromaKey=", "RedLow=",
                                "RedHigh=", "GreenLow=", "GreenHigh=", "BlueLow=", "BlueHigh="})
            if (has(line, opt) && !inInner && outer.empty()) {
                cf.options.insert(opt);
                optionLine = true;
            }
        if (has(head, "maximum_angle")) {
            if (!read_number(last, cf.maxAngle)) problem("angle");
        } else if (has(head, "link_value")) {
            // Reads from line rather than head, which has already lost the last word of the value;
            // 10 is the length of "link_value". For "link_value 3 a.wav b c" the id is 3 and the
            // value is the whole rest, "a.wav b c".
            std::istringstream words(line.substr(line.find("link_value") + 10));
            int id = 0;
            std::string value;
            if (!(words >> id) || id < 1 || id > 255 || cf.links.count(id)) problem("link id");
            std::getline(words >> std::ws, value);
            if (value.empty()) problem("empty link value");
            cf.links[id] = value;
        } else if (has(head, "begin_sprite") || has(head, "begin_background")) {
            if (!outer.empty() || inInner) problem("nested outer section");
            outer = has(head, "begin_sprite") ? "sprite" : "background";
        } else if (has(head, "begin_color") || has(head, "begin_depth") ||
                   has(head, "begin_link")) {
            if (inInner) problem("nested inner section");
            inInner = true;
            // An inner section opened without an outer one counts as background. The new entry is
            // the one that later lines reach through sections.back().
            cf.sections.push_back(Section{outer.empty() ? "background" : outer,
                                          has(head, "begin_color")   ? "color"
                                          : has(head, "begin_depth") ? "depth"
                                                                     : "link",
                                          {},
                                          {}});
        } else if (has(head, "end")) {
            // An end line closes the inner section first and the outer one only when no inner is
            // open. This branch comes before the picture branches and matches anywhere in head, so
            // a picture name containing "end" would be taken for an end line.
            if (inInner)
                inInner = false;
            else if (!outer.empty())
                outer.clear();
            else
                problem("end without a section");
        } else if (inInner && cf.sections.back().outer == "sprite") {
            if (!is_image_name(head)) problem("sprite line without a picture");
            // Keeps the line whole, because the tests look in it both for the file name and for
            // its options.
            cf.sections.back().spriteLines.push_back(line);
        } else if (inInner && is_image_name(head)) {
            Element e;
            if (has(last, "top") || has(last, "bottom")) {
                e.name = head;
                e.what = has(last, "top") ? "top" : "bottom";
                // The angle of a cap is optional and sits in the same word: "top/angle=45" gives
                // 45, where 7 is the length of "/angle=".
                size_t at = last.find("/angle=");
                if (at != std::string::npos && !read_number(last.substr(at + 7), e.capAngle))
                    problem("cap angle");
            } else if (has(head, "side")) {
                // Everything before the first "side" in head is the picture name, so the name
                // itself must not contain that word.
                size_t at = head.find("side");
                e.name = head.substr(0, at);
                while (!e.name.empty() && e.name.back() == ' ') e.name.pop_back();
                e.what = "side";
                // Keeps the character after the word to tell the two spellings apart. "a.jpg
                // side=30 25" yields "side=", left 30 and right 25. Both must be below 90, where
                // the tangent of the side geometry has no finite value.
                e.line = std::string("side") + head[at + 4];
                if (!read_number(head.substr(at + 5), e.left) || !read_number(last, e.right) ||
                    e.left < 0 || e.right < 0 || e.left >= 90 || e.right >= 90)
                    problem("side angles");
            } else if (last == "panorama") {
                e.name = head;
                e.what = "panorama";
            } else {
                double a = 0;
                // A single angle is the full view and is split evenly around the axis: 60 becomes
                // 30 on the left and 30 on the right.
                if (!read_number(last, a) || a <= 0 || a >= 180) problem("side angle");
                e.name = head;
                e.what = "side";
                e.left = e.right = a / 2;
                e.line = "angle";
            }
            cf.sections.back().elements.push_back(e);
        } else if (!optionLine) {
            problem("line that the reader would ignore");
        }
    }
    if (inInner || !outer.empty()) problem("section left open");
    return cf;
}

// Returns the first match or null. The pointer reaches into cf and is valid only while cf lives
// unchanged.
const Section *find_section(const ControlFile &cf, const char *outer, const char *kind) {
    for (const Section &s : cf.sections)
        if (s.outer == outer && s.kind == kind) return &s;
    return nullptr;
}

// Keeps the order of the file, which callers rely on when they pair the sides of two sections by
// index. The pointers reach into s.
std::vector<const Element *> sides_of(const Section &s) {
    std::vector<const Element *> out;
    for (const Element &e : s.elements)
        if (e.what == "side") out.push_back(&e);
    return out;
}

double angle_sum(const Section &s) {
    double sum = 0;
    for (const Element *e : sides_of(s)) sum += e->left + e->right;
    return sum;
}

// Files a link value names: its words with the extensions of the link grammar.
std::vector<std::string> linked_files(const std::string &value) {
    // A word counts when it ends with an extension and has at least one character before it. A
    // page written as .htm, or one followed by an anchor, is therefore not returned.
    std::vector<std::string> out;
    std::istringstream words(value);
    std::string w;
    while (words >> w)
        for (const char *ext : {".pan", ".html", ".wav", ".mid"})
            if (w.size() > strlen(ext) && w.compare(w.size() - strlen(ext), strlen(ext), ext) == 0)
                out.push_back(w);
    return out;
}

std::vector<std::string> project_files(const std::string &dir) {
    std::vector<std::string> names;
    for (const auto &entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
    // Directory order is unspecified; sorting makes the lists of two folders comparable.
    std::sort(names.begin(), names.end());
    return names;
}

bool ends_with(const std::string &s, const char *tail) {
    size_t n = strlen(tail);
    // The length check comes first because s.size() - n would wrap for a string shorter than the
    // tail.
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

} // namespace

TEST(DemoGenerator, RefusesBadArguments) {
    // Exit code 2 stands for wrong usage: no argument, two arguments or an option. A well-formed
    // call whose folder cannot be created gives 1.
    EXPECT_EQ(run_tsvdemo(""), 2);
    EXPECT_EQ(run_tsvdemo("a b"), 2);
    EXPECT_EQ(run_tsvdemo("--help"), 2);
    EXPECT_EQ(run_tsvdemo("/proc/tsvdemo-cannot-be-made"), 1);
}

TEST(DemoGenerator, ControlFilesAreWellFormedAndNameOnlyWrittenFiles) {
    for (const char *name : {"demo.pan", "partial.pan", "cube.pan", "cube8.pan"}) {
        SCOPED_TRACE(name);
        ControlFile cf = parse_control_file(demo_project() + "/" + name);
        for (const std::string &p : cf.problems) ADD_FAILURE() << p;
        for (const Section &s : cf.sections) {
            for (const Element &e : s.elements)
                EXPECT_TRUE(fs::exists(demo_project() + "/" + e.name)) << e.name;
            // The file name of a sprite line runs up to its first space.
            for (const std::string &line : s.spriteLines)
                EXPECT_TRUE(fs::exists(demo_project() + "/" + line.substr(0, line.find(' '))))
                    << line;
        }
        for (const auto &link : cf.links)
            for (const std::string &file : linked_files(link.second))
                EXPECT_TRUE(fs::exists(demo_project() + "/" + file)) << link.second;
    }
    for (const std::string &f : project_files(demo_project())) {
        std::string lower = f;
        std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
        EXPECT_EQ(f, lower) << "readers open element names lower-cased";
    }
}

TEST(DemoGenerator, MainProjectUsesEveryKindOfLine) {
    ControlFile cf = parse_control_file(demo_project() + "/demo.pan");
    for (const char *opt :
         {"JpegDisplayBits=", "JpegPaletteSize=", "PaintLevel=", "ChromaKey=", "RedLow=",
          "RedHigh=", "GreenLow=", "GreenHigh=", "BlueLow=", "BlueHigh="})
        EXPECT_TRUE(cf.options.count(opt)) << opt;

    const Section *colour = find_section(cf, "background", "color");
    const Section *depth = find_section(cf, "background", "depth");
    const Section *link = find_section(cf, "background", "link");
    ASSERT_TRUE(colour && depth && link);
    // Compared exactly, without tolerance, so the sides must close the full circle with no
    // rounding left over.
    EXPECT_EQ(angle_sum(*colour), 360);
    std::set<std::string> lineForms, formats;
    for (const Element *e : sides_of(*colour)) {
        lineForms.insert(e->line);
        // The last four characters, which is the extension with its dot for these names.
        formats.insert(e->name.substr(e->name.size() - 4));
    }
    EXPECT_EQ(sides_of(*colour).size(), 6u);
    EXPECT_EQ(lineForms, (std::set<std::string>{"angle", "side=", "side "}));
    EXPECT_EQ(formats, (std::set<std::string>{".jpg", ".tif"}));
    // Depth and link maps are taken with the same angles as the colour sides.
    for (const Section *maps : {depth, link}) {
        auto a = sides_of(*colour), b = sides_of(*maps);
        // Must stop the test on a mismatch, because the loop below indexes both lists with one
        // counter.
        ASSERT_EQ(a.size(), b.size());
        for (size_t i = 0; i < a.size(); ++i) {
            EXPECT_EQ(a[i]->left, b[i]->left);
            EXPECT_EQ(a[i]->right, b[i]->right);
        }
    }
    // Holds everything that is not a side, so a stray panorama element would also break the
    // comparison with the two caps.
    std::map<std::string, double> caps;
    for (const Element &e : colour->elements)
        if (e.what != "side") caps[e.what] = e.capAngle;
    EXPECT_EQ(caps, (std::map<std::string, double>{{"top", 45}, {"bottom", -45}}));
    // Caps precede the sides: the warp samples them while it fills above and below.
    EXPECT_NE(colour->elements.front().what, "side");

    const Section *sprites = find_section(cf, "sprite", "color");
    const Section *spriteDepth = find_section(cf, "sprite", "depth");
    ASSERT_TRUE(sprites && spriteDepth);
    EXPECT_EQ(sprites->spriteLines.size(), 2u);
    EXPECT_EQ(spriteDepth->spriteLines.size(), 1u);
    for (const char *opt : {"Azim=", "Elev=", "Rate=", "Size=", "Dist=", "PaintLevel=",
                            "ChromaKey=", "RedLow=", "BlueHigh="})
        EXPECT_TRUE(has(sprites->spriteLines[0], opt)) << opt;

    // A link value of every kind of action.
    std::set<std::string> kinds;
    // The tests are independent, so one value may count for several kinds. A command that opens a
    // page is kept out of "page" by the @EXTERNAL check; rfind with position 0 tests for a prefix.
    for (const auto &l : cf.links) {
        const std::string &v = l.second;
        if (ends_with(v, ".pan")) kinds.insert("panorama");
        if (has(v, ".htm") && !has(v, "@EXTERNAL")) kinds.insert("page");
        if (ends_with(v, ".wav")) kinds.insert("sound");
        if (ends_with(v, ".mid")) kinds.insert("music");
        if (has(v, "@SPRITE ID=") && (has(v, "Azim=") || has(v, "Rate="))) kinds.insert("sprite");
        if (v.rfind("@EXTERNAL ", 0) == 0) kinds.insert("command");
    }
    EXPECT_EQ(kinds,
              (std::set<std::string>{"panorama", "page", "sound", "music", "sprite", "command"}));
}

TEST(DemoGenerator, VariantsArePartialAndSpherical) {
    ControlFile partial = parse_control_file(demo_project() + "/partial.pan");
    EXPECT_EQ(partial.maxAngle, 180);
    EXPECT_TRUE(partial.options.count("nBitsPerPixel=") &&
                partial.options.count("Jpeg8bNumColors="));
    const Section *colour = find_section(partial, "background", "color");
    const Section *link = find_section(partial, "background", "link");
    ASSERT_TRUE(colour && link);
    // The sides add up to the same 180 degrees that the file declares as its maximum angle.
    EXPECT_EQ(angle_sum(*colour), 180);
    ASSERT_EQ(link->elements.size(), 1u);
    EXPECT_EQ(link->elements[0].what, "panorama");
    bool autoload = false;
    for (const auto &l : partial.links) autoload = autoload || l.second.rfind("@AUTOLOAD ", 0) == 0;
    EXPECT_TRUE(autoload);

    ControlFile cube = parse_control_file(demo_project() + "/cube.pan");
    const Section *faces = find_section(cube, "background", "color");
    const Section *faceLinks = find_section(cube, "background", "link");
    ASSERT_TRUE(faces && faceLinks);
    for (const Section *s : {faces, faceLinks}) {
        auto sides = sides_of(*s);
        ASSERT_EQ(sides.size(), 4u);
        // Only the sum of both halves is checked; four faces of 90 degrees close the circle.
        for (const Element *e : sides) EXPECT_EQ(e->left + e->right, 90);
    }
    EXPECT_EQ(faces->elements.size(), 6u); // and a top and a bottom face
}

TEST(DemoGenerator, PicturesOpenWithTheLibraries) {
    // Zero until the first side picture is met; its height then becomes the reference for all the
    // others.
    int sideHeight = 0;
    for (const std::string &f : project_files(demo_project())) {
        SCOPED_TRACE(f);
        const std::string path = demo_project() + "/" + f;
        Picture p;
        if (ends_with(f, ".tif")) p = tiff_rgba_oracle(path);
        if (ends_with(f, ".jpg")) p = jpeg_oracle(slurp(path)).picture;
        if (ends_with(f, ".tif") || ends_with(f, ".jpg")) {
            EXPECT_GT(p.width, 100);
            EXPECT_GT(p.height, 100);
        }
        if (f.rfind("view_", 0) == 0 || f.rfind("depth_", 0) == 0 || f.rfind("link_", 0) == 0) {
            if (!sideHeight) sideHeight = p.height;
            EXPECT_EQ(p.height, sideHeight) << "all sides share one vertical scale";
        }
        if (f.rfind("face", 0) == 0 || f == "sky_up.jpg" || f.rfind("ground_", 0) == 0) {
            EXPECT_EQ(p.width, p.height) << "faces and caps are square";
        }
    }
    // Fails when no file name matched, in which case the height checks above would have passed
    // without looking at anything.
    EXPECT_GT(sideHeight, 0);

    // Sprites: giflib decodes every frame; the colour sprites have a transparent index.
    std::map<std::string, int> frames;
    std::map<std::string, std::pair<int, int>> sizes;
    for (const char *name : {"bird.gif", "bird_depth.gif", "gull.gif"}) {
        SCOPED_TRACE(name);
        int error = 0;
        GifFileType *gif = DGifOpenFileName((demo_project() + "/" + name).c_str(), &error);
        ASSERT_NE(gif, nullptr);
        ASSERT_EQ(DGifSlurp(gif), GIF_OK);
        frames[name] = gif->ImageCount;
        // The canvas size, not that of a single frame; below it has to agree between the bird and
        // its depth sprite, as does the frame count.
        sizes[name] = {gif->SWidth, gif->SHeight};
        GraphicsControlBlock gcb;
        ASSERT_EQ(DGifSavedExtensionToGCB(gif, 0, &gcb), GIF_OK);
        EXPECT_GT(gcb.DelayTime, 0);
        if (std::string(name) != "bird_depth.gif") {
            EXPECT_EQ(gcb.TransparentColor, 0);
            const SavedImage &first = gif->SavedImages[0];
            // Index 0 is the transparent one, so counting zeros shows that the first frame has
            // both background and drawn pixels: neither none nor all of them may be transparent.
            int transparent = 0;
            for (int i = 0; i < first.ImageDesc.Width * first.ImageDesc.Height; ++i)
                transparent += first.RasterBits[i] == 0;
            EXPECT_GT(transparent, 0);
            EXPECT_LT(transparent, first.ImageDesc.Width * first.ImageDesc.Height);
        }
        DGifCloseFile(gif, &error);
    }
    EXPECT_EQ(frames["bird.gif"], 8);
    EXPECT_EQ(frames["bird_depth.gif"], 8);
    EXPECT_EQ(frames["gull.gif"], 3);
    EXPECT_EQ(sizes["bird.gif"], sizes["bird_depth.gif"]);

    // The sound and the tune are what their names say.
    std::string wav = slurp(demo_project() + "/chime.wav"),
                mid = slurp(demo_project() + "/tune.mid");
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    // Starts at byte 8 because bytes 4 to 7 of a RIFF file hold its length.
    EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(mid.substr(0, 4), "MThd");
    EXPECT_NE(slurp(demo_project() + "/about.html").find("<title>Tessaview demo</title>"),
              std::string::npos);
}

// Where the side model says a pillar stands (f = W / (tan l + tan r), the optical centre
// f tan l from the left edge), the link maps hold its id and the depth maps its nearness.
TEST(DemoGenerator, SidesShowThePillarsWhereTheSideGeometryPutsThem) {
    ControlFile cf = parse_control_file(demo_project() + "/demo.pan");
    const Section *link = find_section(cf, "background", "link");
    const Section *depth = find_section(cf, "background", "depth");
    ASSERT_TRUE(link && depth);
    auto linkSides = sides_of(*link), depthSides = sides_of(*depth);
    std::set<int> seen;
    // Azimuth of the left edge of the current side in degrees; its optical axis lies at start +
    // e.left.
    double start = 0;
    for (size_t i = 0; i < linkSides.size(); ++i) {
        const Element &e = *linkSides[i];
        Picture ids = tiff_rgba_oracle(demo_project() + "/" + e.name);
        // The depth side is chosen by the index of the link side, which works only while both
        // sections list the same sides in the same order.
        Picture near = tiff_rgba_oracle(demo_project() + "/" + depthSides[i]->name);
        ASSERT_GT(ids.width, 0);
        for (int x = 0; x < ids.width; ++x)
            for (int y = 0; y < ids.height; ++y) seen.insert(ids.at(x, y));
        // Focal length in pixels. A picture 1000 wide with 45 degrees on each side gives 1000 / (1
        // + 1) = 500, and its centre lies at column 500.
        double f = ids.width / (std::tan(e.left * kDeg) + std::tan(e.right * kDeg));
        double centre = f * std::tan(e.left * kDeg);
        for (int k = 0; k < 8; ++k) {
            // Pillars stand 45 degrees apart. The remainder brings the offset from the axis into
            // -180 to 180: with the axis at 360, pillar 7 at 315 gives -45 and pillar 1 at 45
            // gives 45.
            double t = std::remainder(45.0 * k - (start + e.left), 360.0);
            // With 30 degrees on each side, only pillars less than 26 degrees from the axis are
            // checked; those nearer the edge may be cut off.
            if (t <= -e.left + 4 || t >= e.right - 4) continue; // not wholly inside
            int x = (int)(centre + f * std::tan(t * kDeg));
            SCOPED_TRACE(e.name + " pillar " + std::to_string(k));
            EXPECT_EQ(ids.at(x, ids.height / 2), k + 1);
            // 510 / 9.8 is about 52, so values from 50 to 55 pass.
            EXPECT_NEAR(near.at(x, ids.height / 2), 510 / 9.8, 3); // 9.8 m to its front
            EXPECT_EQ(ids.at(x, 5), 0) << "sky above the pillar";
        }
        // The next side begins where this one ends, so the sides have to be listed in order of
        // azimuth.
        start += e.left + e.right;
    }
    // The pillars account for ids 1 to 8; id 9 belongs to another area, which only has to appear
    // somewhere.
    for (int id = 1; id <= 9; ++id) EXPECT_TRUE(seen.count(id)) << "hot area " << id;
}

TEST(DemoGenerator, WritesTheSameBytesOnEveryRun) {
    const std::string again = scratch_path("again");
    ASSERT_EQ(run_tsvdemo(again), 0);
    std::vector<std::string> first = project_files(demo_project()), second = project_files(again);
    ASSERT_EQ(first, second);
    // Comparing inside EXPECT_TRUE makes a failure print the file name instead of the contents of
    // both files.
    for (const std::string &f : first)
        EXPECT_TRUE(slurp(demo_project() + "/" + f) == slurp(again + "/" + f)) << f << " differs";
}
