// The control files and the page of the demo project. File names avoid the words that the
// control-file grammar searches for (side, top, bottom, end, panorama), and everything is
// lower case, because readers open element names lower-cased.
#include "project.h"
#include "scene.h"

#include <cstdio>

namespace {

// Both values are always passed; a format with a single %g ignores the second, so such callers
// give 0. Whole numbers print without a decimal point, and text beyond 255 characters is cut off.
std::string format(const char *fmt, double a, double b) {
    char text[256];
    snprintf(text, sizeof text, fmt, a, b);
    return text;
}

// Writes one side in the spelling its entry asks for, so that the demo exercises several forms of
// the grammar. The plain form carries only the sum: left 30 and right 30 become 60, and the split
// between them is not recorded.
std::string side_line(const std::string &name, const SideEntry &s) {
    switch (s.line) {
    case SideLine::Angle:
        return "    " + name + format(" %g", s.left + s.right, 0) + "\n";
    case SideLine::SideEquals:
        return "    " + name + format(" side=%g %g", s.left, s.right) + "\n";
    case SideLine::SideBlank:
        // Leaves the switch for the shared return below, which also covers a value outside the
        // enumeration.
        break;
    }
    return "    " + name + format(" side %g %g", s.left, s.right) + "\n";
}

// Only Azim and Elev are filled in, in that order, through bird_line.
const char kBirdOptions[] = "Azim=%g Elev=%g Rate=12 Size=2 Dist=30 PaintLevel=1 ChromaKey=1 "
                            "RedLow=0 RedHigh=4 GreenLow=0 GreenHigh=4 BlueLow=0 BlueHigh=4";

// The swallow: frames in a row, wrapping animation (behaviour 2), its options.
std::string bird_line(const char *file, double azimuth) {
    // The frame count comes from the constant that draw_swallow is called with, so the control
    // file and the GIF agree. The colour and depth entries both use this line and therefore share
    // position, size and rate.
    return "    " + std::string(file) + " " + std::to_string(kBirdFrames) + " 2 " +
           format(kBirdOptions, azimuth, kBirdElevation) + "\n";
}

} // namespace

// The ending also decides the encoding, since write_colour in main.cpp looks at the name. The
// control files and the picture writer both call these name functions, which keeps the references
// and the files on disk in step.
std::string side_colour_name(const SideEntry &s) {
    return std::string("view_") + s.letter + (s.jpeg ? ".jpg" : ".tif");
}
std::string side_depth_name(const SideEntry &s) {
    return std::string("depth_") + s.letter + ".tif";
}
// Link maps stay TIFF even beside a JPEG side: lossy compression would alter the pixel values, and
// those are the link ids.
std::string side_link_name(const SideEntry &s) {
    return std::string("link_") + s.letter + ".tif";
}
// Sides with a TIFF picture get a palette link map and those with a JPEG a grey one, so both kinds
// occur in the project.
bool side_link_is_palette(const SideEntry &s) {
    return !s.jpeg;
}

std::string demo_control_file() {
    std::string f;
    f += "# Tessaview demo project, written by tsvdemo.\n"
         "# Eight pillars stand round the viewer at azimuths 0, 45, ... 315, each carrying its\n"
         "# azimuth in digits; the sun stands at azimuth 160, 24 degrees up. Six sides (JPEG and\n"
         "# TIFF, four of them asymmetric), top and bottom caps, depth and link maps, two\n"
         "# sprites, and a link value for every kind of action.\n";
    f += "JpegDisplayBits=24 JpegPaletteSize=96\n";
    f += "PaintLevel=2 ChromaKey=1 RedLow=20 RedHigh=185 GreenLow=70 GreenHigh=215 "
         "BlueLow=170 BlueHigh=250\n";
    f += "\n";
    // Ids 1 to 8 belong to the pillars in order of azimuth and 9 to the sun. about_page describes
    // the same actions by position, so a change here needs one there.
    f += "link_value 1 partial.pan\n"
         "link_value 2 about.html\n"
         "link_value 3 tune.mid\n"
         "link_value 4 @SPRITE ID=bird dAzim=15 dElev=-3 Size=2.5 Rate=6 Time=0\n"
         "link_value 5 @SPRITE ID=gull Azim=90 dElev=-5 dSize=0.5 dRate=2 Dist=20 Control=drag\n"
         "link_value 6 @EXTERNAL xdg-open about.html\n"
         "link_value 7 cube.pan\n"
         "link_value 8 @SPRITE ID=bird Rate=0\n"
         "link_value 9 chime.wav\n";
    f += "\nbegin_sprite\n  begin_color\n";
    f += bird_line("bird.gif", kBirdAzimuth);
    f += "    gull.gif 3 0 Azim=100 Elev=12 Size=1.5 Dist=30\n";
    f += "  end\n  begin_depth\n";
    // The depth entry repeats the azimuth of the colour entry, so the two stay aligned. The gull
    // has no depth entry.
    f += bird_line("bird_depth.gif", kBirdAzimuth);
    f += "  end\nend\n";
    f += "\nbegin_background\n  begin_color\n";
    f += format("    sky_up.jpg top/angle=%g\n", kTopAngle, 0);
    f += format("    ground_down.tif bottom/angle=%g\n", kBottomAngle, 0);
    // The order of kSides places the sides: write_cylinder adds up their angles in the same order
    // to find where each begins. The depth and link sections below must list them in that order
    // too.
    for (const SideEntry &s : kSides) f += side_line(side_colour_name(s), s);
    f += "  end\n  begin_depth\n";
    f += format("    ground_depth.tif bottom/angle=%g\n", kBottomAngle, 0);
    for (const SideEntry &s : kSides) f += side_line(side_depth_name(s), s);
    f += "  end\n  begin_link\n";
    for (const SideEntry &s : kSides) f += side_line(side_link_name(s), s);
    f += "  end\nend\n";
    return f;
}

// Only ids 1 to 5 and 9 have values, because pillar k stands at 45 * k degrees: k = 0 to 4 gives 0
// to 180, and the sun at 160 also falls in this half.
std::string partial_control_file() {
    std::string f;
    f += "# Partial variant of the Tessaview demo: the half of the scene from azimuth 0 to 180.\n"
         "# Looking at the sun leads back to the whole circle.\n";
    f += "nBitsPerPixel=24 Jpeg8bNumColors=300\n";
    f += format("maximum_angle %g\n", kPartialAngle, 0);
    f += "link_value 1 demo.pan\n"
         "link_value 2 chime.wav\n"
         "link_value 3 about.html\n"
         "link_value 4 tune.mid\n"
         "link_value 5 @EXTERNAL xdg-open about.html\n"
         "link_value 9 @AUTOLOAD demo.pan\n";
    // One panoramic link map serves the whole half circle here, instead of one map for each side.
    f += "\nbegin_background\n  begin_link\n    links_half.tif panorama\n  end\n";
    f += "  begin_color\n";
    f += format("    sky_up.jpg top/angle=%g\n", kTopAngle, 0);
    f += format("    ground_down.tif bottom/angle=%g\n", kBottomAngle, 0);
    // Reuses the pictures of the first sides of the full demo, so this variant adds no colour
    // files.
    for (int i = 0; i < kPartialSides; ++i) f += side_line(side_colour_name(kSides[i]), kSides[i]);
    f += "  end\nend\n";
    return f;
}

// Both variants name the same picture files; eightBit changes only a comment line and the display
// options.
std::string cube_control_file(bool eightBit) {
    std::string f;
    f += "# Spherical variant of the Tessaview demo: six 90-degree cube faces; side face k is\n"
         "# centred on azimuth 90 k. Loaded as a cylinder it is a panorama of four sides.\n";
    if (eightBit) f += "# The faces are read as 8-bit pictures of few colours.\n";
    f += eightBit ? "JpegDisplayBits=8 JpegPaletteSize=40\n" : "JpegDisplayBits=24\n";
    f += "link_value 1 demo.pan\n"
         "link_value 2 partial.pan\n"
         "link_value 3 chime.wav\n"
         "link_value 4 about.html\n"
         "link_value 5 tune.mid\n"
         "link_value 6 @SPRITE ID=bird dAzim=-30 Rate=20\n"
         "link_value 7 @EXTERNAL xdg-open about.html\n"
         "link_value 9 chime.wav\n";
    // Sprite azimuths count from the left edge of the first face, like the sides.
    f += "\nbegin_sprite\n  begin_color\n";
    // Face 0 is centred on azimuth 0 and spans -45 to 45, so its left edge lies 45 degrees before
    // 0. Something at azimuth 90 is therefore written as 135.
    f += bird_line("bird.gif", kBirdAzimuth + 45);
    f += "  end\nend\n";
    // The faces come last: a sphere is assembled from cube faces only when the last section
    // holds no side of the cylinder (the link sides are such sides).
    f += "\nbegin_link\n";
    // The index goes through %g, which prints 3 as "3", so the names match those that write_sphere
    // forms with to_string.
    for (int k = 0; k < 4; ++k) f += format("  facelink_%g.tif 90\n", k, 0);
    f += "end\nbegin_color\n";
    f += format("  face_up.jpg top/angle=%g\n", kCubeTopAngle, 0);
    // No angle is given here, and write_sphere accordingly renders this cap with angle 0.
    f += "  face_down.jpg bottom\n";
    for (int k = 0; k < 4; ++k) f += format("  face_%g.jpg 90\n", k, 0);
    f += "end\n";
    return f;
}

std::string about_page() {
    static const char *colours[kPillarCount] = {"red",  "orange", "yellow", "green",
                                                "teal", "blue",   "violet", "magenta"};
    // One entry longer than the colours: the last one is for the sun. Entry k describes link id k
    // + 1 and must follow the order of the link_value lines in demo_control_file.
    static const char *actions[kPillarCount + 1] = {
        "goes to the partial panorama (partial.pan)",
        "opens this page",
        "plays a tune (tune.mid)",
        "turns the swallow and changes its size and speed",
        "moves the gull, which can then be dragged",
        "runs a command that opens this page",
        "goes to the spherical variant (cube.pan)",
        "stops the swallow",
        "plays a chime (chime.wav)",
    };
    std::string p;
    p += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
         "<title>Tessaview demo</title>\n</head>\n<body>\n<h1>Tessaview demo</h1>\n"
         "<p>A synthetic scene made by <code>tsvdemo</code>: a plain under a sky with a sun "
         "and clouds, mountains on the horizon, and eight pillars round the viewer, each "
         "carrying its azimuth in large digits. The paving under the viewer marks the "
         "azimuths 0, 90, 180 and 270.</p>\n";
    p += "<h2>Hot areas of demo.pan</h2>\n<table>\n"
         "<tr><th>link id</th><th>where</th><th>action</th></tr>\n";
    // For k = 4 the row reads id 5, the teal pillar at azimuth 180, and the gull's action.
    for (int k = 0; k < kPillarCount; ++k) {
        char row[256];
        snprintf(row, sizeof row,
                 "<tr><td>%d</td><td>%s pillar at azimuth %d</td><td>%s</td></tr>\n", k + 1,
                 colours[k], 45 * k, actions[k]);
        p += row;
    }
    // Written apart from the loop because the sun has neither a pillar colour nor an azimuth that
    // is a multiple of 45.
    p += "<tr><td>9</td><td>the sun</td><td>" + std::string(actions[8]) + "</td></tr>\n";
    p += "</table>\n";
    p += "<h2>Files</h2>\n<ul>\n"
         "<li><a href=\"demo.pan\">demo.pan</a>: the whole circle from six sides with caps, "
         "depth and link maps, a swallow and a gull</li>\n"
         "<li><a href=\"partial.pan\">partial.pan</a>: azimuths 0 to 180 only</li>\n"
         "<li><a href=\"cube.pan\">cube.pan</a>: the spherical variant from six cube faces</li>\n"
         "<li><a href=\"cube8.pan\">cube8.pan</a>: the same faces read as 8-bit "
         "pictures</li>\n"
         "<li><a href=\"sphere.jpg\">sphere.jpg</a>: the scene as one panoramic image</li>\n"
         "<li><a href=\"chime.wav\">chime.wav</a>, <a href=\"tune.mid\">tune.mid</a></li>\n"
         "</ul>\n</body>\n</html>\n";
    return p;
}

// Counts from 0 but names from 1, so k = 0 is photo_1.jpg. write_photos uses the same function.
std::string photo_name(int k) {
    return "photo_" + std::to_string(k + 1) + ".jpg";
}

std::string photos_control_file() {
    std::string f;
    f += "# Eight photographs of the demo scene as a camera takes them: one every 45 degrees,\n"
         "# each 60 degrees wide, exposed a little differently. TsvEdit trims the overlaps so\n"
         "# that the sides close the circle; AutoStitch and Exposure Balance do the rest.\n";
    f += "JpegDisplayBits=24\n\nbegin_background\n  begin_color\n";
    // Each photograph is listed at its full width. Eight times 60 is 480 degrees, 120 more than a
    // circle, and that excess is the overlap to be trimmed.
    for (int k = 0; k < kPhotoCount; ++k)
        f += "    " + photo_name(k) + format(" %g", kPhotoAngle, 0) + "\n";
    f += "  end\nend\n";
    return f;
}
