// The command table and the help built from it.
#include "commands.h"

#include "tsv32.h"

#include <cstring>
#include <vector>

// These declarations let kCommands take the functions' addresses before a definition has been
// seen. The signature has to stay that of Command::run, and the int they return is the process
// exit code.
int cmd_version(const Args &args);
int cmd_check(const Args &args);
int cmd_decode(const Args &args);
int cmd_info(const Args &args);
int cmd_pick(const Args &args);
int cmd_render(const Args &args);
int cmd_export(const Args &args);

namespace {

// Shared by version_text and cmd_version. The latter puts it into JSON without escaping, so it
// must stay free of quotes and backslashes.
constexpr const char *kToolVersion = "1.1.0";

// A list that holds just its terminator. print_command_help looks at options[0].name without
// testing the pointer, so a command without options needs this entry and not a null list.
const OptionSpec kNoOptions[] = {{nullptr, kFlag, nullptr, nullptr}};

// The entries give the name without dashes, the kind, the placeholder for the value (null for a
// flag) and the help text. The help lists them in this order. print_wrapped breaks the texts at
// blanks, so they carry no line ends of their own; a new entry goes before the null name, where
// the loops stop.
const OptionSpec kDecodeOptions[] = {
    {"kind", kValue, "PLANE", "plane to read: colour, depth or link (default colour)"},
    {"depth", kValue, "BITS",
     "colour depth of the colour plane: 24 true colour or 8 colour-mapped (default 24); "
     "8-bit JPEG pictures are quantised with ordered dither"},
    {"ncolors", kValue, "N", "palette size of an 8-bit JPEG picture, 8 to 256 (default 80)"},
    {"sprite", kFlag, nullptr,
     "read through the sprite reader: every frame of an animated GIF, with its frame "
     "count and rate"},
    {"panorama", kValue, "FILE.pan",
     "decode the panoramic image that this control file assembles instead of a picture"},
    {"o", kValue, "OUT",
     "write the plane as a picture: .png, .jpg or .jpeg, '-' for PNG on "
     "standard output (no record is printed then)"},
    {"quality", kValue, "N", "JPEG quality, 1 to 100 (default 90)"},
    {nullptr, kFlag, nullptr, nullptr}};

// Both are plain flags, so option_label shows the bare names and never touches the null
// placeholders.
const OptionSpec kCheckOptions[] = {
    {"strict", kFlag, nullptr, "fail (exit 1) on warnings as well as on errors"},
    {"sphere", kFlag, nullptr,
     "check as a spherical panorama (no cut to the sides' extent; default cylindrical)"},
    {nullptr, kFlag, nullptr, nullptr}};

// Defaults and ranges stand in the help texts alone, as the entries have no field for them.
// Whoever changes a default in a command has to change its sentence here too.
const OptionSpec kInfoOptions[] = {
    {"sphere", kFlag, nullptr, "load as a spherical panorama (default cylindrical)"},
    {"depth", kValue, "BITS", "colour depth the pictures are read with: 8 or 24 (default 24)"},
    {nullptr, kFlag, nullptr, nullptr}};

// The command has two forms, a direction or a window point, and --az and --el mean something else
// in each. An entry cannot say that an option is required or belongs with another, so the texts
// say it and have to agree with the two synopses in kCommands.
const OptionSpec kPickOptions[] = {
    {"az", kValue, "DEGREES",
     "azimuth of the direction, growing to the right (required without a window point; "
     "for one, where the window looks, default 0)"},
    {"el", kValue, "DEGREES",
     "elevation of the direction, positive below the horizon (required without a window "
     "point; for one, default 0)"},
    {"x", kValue, "PIXELS", "window column of the point, 0 at the left, inside --size"},
    {"y", kValue, "PIXELS", "window row of the point, 0 at the top, inside --size"},
    {"size", kValue, "WxH", "window size in pixels that --x and --y lie in"},
    {"fov", kValue, "DEGREES", "field of view of the window, above 0 and below 180 (default 60)"},
    {"sphere", kFlag, nullptr, "load as a spherical panorama (default cylindrical)"},
    {nullptr, kFlag, nullptr, nullptr}};

// TSV_MAX_SIDE_TEXT is a string literal that the compiler joins to its neighbours, so the help for
// --size follows SVR_MAX_IMAGE_SIDE without a second number to maintain. "highlight" has an
// optional value and is therefore shown as "--highlight [ID]".
const OptionSpec kRenderOptions[] = {
    {"az", kValue, "DEGREES", "azimuth of the view centre, growing to the right (default 0)"},
    {"el", kValue, "DEGREES",
     "elevation of the view centre, positive below the horizon (default 0); the renderer "
     "clamps it to what the panorama shows"},
    {"twist", kValue, "DEGREES", "roll of a sphere view (needs --sphere; default 0)"},
    {"fov", kValue, "DEGREES", "field of view, above 0 and below 180 (default 60)"},
    {"size", kValue, "WxH",
     "output size in pixels, each side 2 to " TSV_MAX_SIDE_TEXT " (default 640x480)"},
    {"antialias", kFlag, nullptr, "four samples per pixel"},
    {"motion-blur", kFlag, nullptr,
     "average each view with the one before it (the blur of a turning view; only with "
     "--views above 1)"},
    {"stereo", kValue, "OFFSET",
     "second view of a stereoscopic pair: the eye offset as a fraction of the cylinder's "
     "radius in pixels (stored rows over 2 pi, over the panorama's share of 2 pi when it "
     "covers part of a turn; the editor uses 0.05); near samples move by OFFSET x radius "
     "pixels, which must stay below 256; needs a depth map, cylinder mode only"},
    {"8bit", kFlag, nullptr, "render palette indices into an 8-bit view (pictures read as 8-bit)"},
    {"views", kValue, "N",
     "render N views turning once around from --az, 1 to 3600 (default 1); written as "
     "OUT-000.png, OUT-001.png ..."},
    {"sprites", kFlag, nullptr, "compose the panorama's sprites into the views"},
    {"time", kValue, "MS", "animation time of the sprites in milliseconds, 0 or more (default 0)"},
    {"highlight", kOptionalValue, "ID",
     "highlight the hot area of link id ID (1 to 255), or without ID every hot area "
     "that has a link value"},
    {"sphere", kFlag, nullptr,
     "load as a spherical panorama: free rolling, straight up and down (default cylindrical)"},
    {"o", kValue, "OUT",
     "output picture: .png, .jpg or .jpeg, '-' for PNG on standard output (required)"},
    {"quality", kValue, "N", "JPEG quality, 1 to 100 (default 90)"},
    {nullptr, kFlag, nullptr, nullptr}};

// The JPEG quality defaults to 95 here but to 90 in the decode and render lists, so the texts
// cannot be shared. The longest label, "--links-from FOLDER", has 19 characters and still fits the
// label column of print_command_help.
const OptionSpec kExportOptions[] = {
    {"o", kValue, "FOLDER", "the folder to write, made when missing (required)"},
    {"sphere", kFlag, nullptr, "export as a spherical panorama (default cylindrical)"},
    {"follow", kFlag, nullptr,
     "export the panoramas that its links name as well, each in a folder beside it"},
    {"quality", kValue, "N", "JPEG quality of the tiles, 1 to 100 (default 95)"},
    {"tile", kValue, "PIXELS", "largest tile side in pixels, 256 to 4096 (default 2048)"},
    {"links-from", kValue, "FOLDER",
     "the folder that the link values' pages, sounds and panoramas are named from (default: "
     "the control file's)"},
    {nullptr, kFlag, nullptr, nullptr}};

} // namespace

// One entry per command: adding one is a line here and its cmd_ function.
const Command kCommands[] = {
    {"version", "print the tool's and the kernel's version as JSON", "version",
     "Prints {\"tool\": ..., \"kernel\": ...}. 'tsvrender --version' prints the same as a "
     "line of text.",
     kNoOptions, "version", cmd_version},
    {"decode", "read a picture through the kernel's readers and write one plane",
     "decode FILE [--kind PLANE] [--depth BITS] [--ncolors N] [--sprite] [-o OUT]\n"
     "decode --panorama FILE.pan [--kind PLANE] [--depth BITS] [-o OUT]",
     "Reads one plane of a TIFF, JPEG or GIF picture as the kernel reads it and prints the "
     "image record as one line of JSON; with -o also writes the plane upright as a picture.",
     kDecodeOptions,
     "decode side1.tif -o side1.png\n"
     "decode links.tif --kind link -o - | display\n"
     "decode --panorama demo.pan -o assembled.jpg --quality 95",
     cmd_decode},
    {"info", "load a control file and print the panorama record as JSON",
     "info FILE [--sphere] [--depth BITS]",
     "Loads a control file (.pan) or a single panoramic picture with the kernel's reader "
     "and prints the panorama record: images, angles, sprites and link values.",
     kInfoOptions, "info demo.pan\ninfo demo.pan --sphere", cmd_info},
    {"pick", "print the link under a direction or a window point",
     "pick FILE --az DEGREES --el DEGREES [--sphere]\n"
     "pick FILE --x PIXELS --y PIXELS --size WxH [--az DEGREES] [--el DEGREES]\n"
     "     [--fov DEGREES] [--sphere]",
     "Prints the link id and link value under the direction, or under a point of a window "
     "looking at --az and --el, as JSON.",
     kPickOptions, "pick demo.pan --az 120 --el 5\npick demo.pan --x 320 --y 200 --size 640x480",
     cmd_pick},
    {"render", "render views of a panorama into pictures",
     "render FILE -o OUT [--az DEGREES] [--el DEGREES] [--fov DEGREES] [--size WxH]\n"
     "       [--antialias] [--motion-blur] [--stereo OFFSET] [--8bit] [--views N]\n"
     "       [--sprites] [--time MS] [--highlight [ID]] [--sphere [--twist DEGREES]]",
     "Loads a control file or a single panoramic picture and renders one view, or N views "
     "turning once around, into pictures; prints each view's angles as the renderer left "
     "them (after its clamps) as JSON. Shows progress on a terminal.",
     kRenderOptions,
     "render demo.pan -o view.png --az 90 --fov 75\n"
     "render demo.pan -o strip.jpg --views 12 --size 320x240 --antialias\n"
     "render demo.pan -o - --sprites --time 1500 | display",
     cmd_render},
    {"check", "check a control file and report its faults line by line",
     "check FILE.pan [--strict] [--sphere]",
     "Reads a control file as the kernel's reader does and reports, as FILE:LINE: "
     "error|warning: TEXT, everything that makes it fail or read otherwise than meant: "
     "sections out of place, unknown keywords and options, pictures that are missing or "
     "unreadable, sides that do not make a full circle, link ids out of range or defined "
     "twice, values the reader clamps, lines longer than 254 characters. Pictures are "
     "decoded as the kernel would decode them. Exit 0 when there are no errors, 1 with "
     "errors (or with warnings under --strict); prints nothing for a clean file. A "
     "FILE that is not a control file is one panoramic picture: it is checked to read.",
     kCheckOptions, "check demo.pan\ncheck demo.pan --strict && echo clean", cmd_check},
    {"export", "write a panorama as a self-contained web folder",
     "export FILE.pan -o FOLDER [--sphere] [--follow] [--quality N] [--tile PIXELS]\n"
     "       [--links-from FOLDER]",
     "Writes FOLDER/index.html with the viewer script, the panorama's planes as tiles, its "
     "caps, sprites and link values; pages and sounds of the project that links name are "
     "copied beside it (a page alone, without the files it refers to), http and https "
     "pages stay addresses. Commands of '@EXTERNAL' links, other kinds of address and "
     "music (browsers cannot play MIDI) are never exported; the export says what it left "
     "out. Prints the file and folder as JSON.",
     kExportOptions, "export demo.pan -o web\nexport demo.pan -o web --follow --quality 85",
     cmd_export},
    {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
};

// The whole name has to match, case included. The result points into the static table, so there is
// nothing to free; an unknown name gives null, which callers have to test as usage_error does.
const Command *find_command(const std::string &name) {
    for (const Command *c = kCommands; c->name; ++c)
        if (name == c->name) return c;
    return nullptr;
}

std::string version_text() {
    // The kernel's numbers are asked for at run time, while the tool's own version is the constant
    // above.
    SvrVersionRecord v = SvrVersion();
    char text[96];
    // snprintf cuts the text at the buffer's end, terminator included, rather than writing past
    // it.
    snprintf(text, sizeof text, "tsvrender %s (kernel tsv32 %d.%d.%d.%d)", kToolVersion, v.major,
             v.minor, v.release, v.build);
    return text;
}

// The arguments are not looked at, hence the unnamed parameter. The values are the tool's constant
// and four integers, so the JSON needs no escaping.
int cmd_version(const Args &) {
    SvrVersionRecord v = SvrVersion();
    printf("{\"tool\": \"%s\", \"kernel\": \"%d.%d.%d.%d\"}\n", kToolVersion, v.major, v.minor,
           v.release, v.build);
    return 0;
}

namespace {

// Prints `text` line by line, each line after `prefix`, or after `continued` for a
// line that starts with a blank (the rest of a long synopsis).
void print_lines(FILE *out, const char *prefix, const char *text, const char *continued = "") {
    // For "a\n  b" this prints prefix and "a", then `continued` and "  b": the line's own blanks
    // are kept and come on top of `continued`. An empty text prints nothing.
    for (const char *p = text; *p;) {
        const char *end = strchr(p, '\n');
        const size_t n = end ? (size_t)(end - p) : strlen(p);
        // The precision stops the output before the line end, because p points into the whole
        // remaining text and not at a string of its own.
        fprintf(out, "%s%.*s\n", *p == ' ' ? continued : prefix, (int)n, p);
        // Steps over the line end only where there was one. A text that ends in a line end
        // therefore gives no extra line with a bare prefix.
        p += n + (end ? 1 : 0);
    }
}

// Words of `text` filled into lines of `width` characters, each after `indent` blanks
// (the first line after `first` characters already written).
void print_wrapped(FILE *out, const char *text, size_t indent, size_t first, size_t width) {
    // `column` counts the characters already on the current line, so a caller that has printed a
    // label passes its width as `first` and the wrapping takes it into account.
    size_t column = first;
    const char *p = text;
    bool lineStart = true;
    while (*p) {
        while (*p == ' ') ++p;
        const char *end = p;
        while (*end && *end != ' ') ++end;
        const size_t n = (size_t)(end - p);
        // An empty word means that the text ended in blanks; without this the loop would print a
        // stray blank after the last word.
        if (!n) break;
        // The 1 is the blank before the word. With width 80 and column 76 a word of 3 ends at 80
        // and stays, while one of 4 would end at 81 and moves down. A word wider than the line is
        // printed whole, since a line start never breaks.
        if (!lineStart && column + 1 + n > width) {
            // An empty string padded to `indent` gives the blanks of the new line; an indent of 0
            // gives none.
            fprintf(out, "\n%*s", (int)indent, "");
            column = indent;
            lineStart = true;
        }
        if (!lineStart) fputc(' ', out), ++column;
        fprintf(out, "%.*s", (int)n, p);
        column += n;
        lineStart = false;
        p = end;
    }
    fputc('\n', out);
}

// The continuation prefix is blank and as wide as "usage: tsvrender ", so the further lines of a
// long synopsis line up under the first without repeating the program's name.
void print_usage(const Command &c, FILE *out) {
    print_lines(out, "usage: tsvrender ", c.usage, "                 ");
}

// "o" is the one name shown with a single dash. The kind is tested before `value` is used, because
// a flag's value is null and must not reach std::string.
std::string option_label(const OptionSpec &o) {
    std::string label = strcmp(o.name, "o") == 0 ? "-o" : std::string("--") + o.name;
    if (o.kind == kValue) label += std::string(" ") + o.value;
    if (o.kind == kOptionalValue) label += std::string(" [") + o.value + "]";
    return label;
}

} // namespace

void print_overview(FILE *out) {
    fprintf(out, "usage: tsvrender COMMAND [ARGUMENTS]\n       tsvrender --help | --version\n\n"
                 "The command-line front end of the Tessaview kernel.\n\nCommands:\n");
    // The name field of 9 characters sets the summaries in one column; a longer command name would
    // push its summary to the right.
    for (const Command *c = kCommands; c->name; ++c)
        fprintf(out, "  %-9s %s\n", c->name, c->summary);
    fprintf(out, "\nRun 'tsvrender COMMAND --help' for the options of a command.\n"
                 "Exit codes: 0 success, 1 a failed operation, 2 bad arguments.\n");
}

void print_command_help(const Command &c, FILE *out) {
    print_usage(c, out);
    fputc('\n', out);
    print_wrapped(out, c.description, 0, 0, 80);
    // Skips the heading when the list holds just its terminator. The line for --help is printed
    // below in either case, as no table lists it.
    if (c.options[0].name) {
        fprintf(out, "\nOptions:\n");
        for (const OptionSpec *o = c.options; o->name; ++o) {
            const std::string label = option_label(*o);
            // Two blanks and the 22 characters of the label field make 24, which is the column
            // where the help text starts and the indent of its further lines.
            fprintf(out, "  %-22s", label.c_str());
            size_t column = 24;
            // A label of 22 characters or more would touch the help text or run past its column,
            // so the text then starts on a line of its own, again at 24.
            if (label.size() > 21) fprintf(out, "\n%24s", ""), column = 24;
            print_wrapped(out, o->help, 24, column, 80);
        }
    }
    fprintf(out, "  %-22sshow this help\n", "-h, --help");
    fprintf(out, "\nExamples:\n");
    print_lines(out, "  tsvrender ", c.examples);
}

// The return value is the exit code for bad arguments, so a command can end with "return
// usage_error(...)". `command` must not be null: it is printed and turned into a std::string.
int usage_error(const char *command, const std::string &why) {
    fprintf(stderr, "tsvrender %s: %s\n", command, why.c_str());
    // A name that is not in the table has no synopsis; the message and the hint are printed all
    // the same.
    if (const Command *c = find_command(command)) print_usage(*c, stderr);
    fprintf(stderr, "Run 'tsvrender %s --help' for the options.\n", command);
    return 2;
}

// Goes to stderr so that it does not mix with JSON or picture data on standard output, and leaves
// the exit code to the caller.
void note(const char *command, const std::string &text) {
    fprintf(stderr, "tsvrender %s: note: %s\n", command, text.c_str());
}
