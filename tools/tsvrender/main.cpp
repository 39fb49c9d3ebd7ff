// tsvrender: the kernel's command-line front end.
#include "cli.h"
#include "commands.h"

#include <cstdio>
#include <cstring>

int cmd_version(int argc, char **argv);
int cmd_decode(int argc, char **argv);
int cmd_info(int argc, char **argv);
int cmd_pick(int argc, char **argv);
int cmd_render(int argc, char **argv);
int cmd_export(int argc, char **argv);

const Command kCommands[] = {
    {"version", "version", cmd_version},
    {"decode",
     "decode FILE [--kind colour|depth|link] [--depth 8|24] [--ncolors N] [--sprite] [-o OUT.png]\n"
     "  tsvrender decode --panorama FILE.pan [--kind colour|depth|link] [--depth 8|24] "
     "[-o OUT.png]",
     cmd_decode},
    {"info", "info FILE.pan [--sphere] [--depth 8|24]", cmd_info},
    {"pick", "pick FILE (--az A --el E | --x X --y Y --size WxH [--az A] [--el E] [--fov F])",
     cmd_pick},
    {"render",
     "render FILE [--az A] [--el E] [--fov F] [--size WxH] [--antialias] [--motion-blur]\n"
     "  [--stereo OFFSET] [--8bit] [--views N] [--sprites] [--time MS] [--highlight [ID]]\n"
     "  [--sphere [--twist T]] -o OUT.png",
     cmd_render},
    {"export", "export FILE.pan -o FOLDER [--sphere] [--follow] [--quality Q] [--tile N]",
     cmd_export},
    {nullptr, nullptr, nullptr},
};

int cmd_version(int, char **) {
    SvrVersionRecord v = SvrVersion();
    printf("{\"kernel\": \"%d.%d.%d.%d\"}\n", v.major, v.minor, v.release, v.build);
    return 0;
}

static void print_usage(FILE *out) {
    fprintf(out, "usage: tsvrender COMMAND [ARGS]\n");
    for (const Command *c = kCommands; c->name; ++c) fprintf(out, "  tsvrender %s\n", c->usage);
}

int main(int argc, char **argv) {
    if (argc < 2 || strcmp(argv[1], "help") == 0 || strcmp(argv[1], "--help") == 0) {
        print_usage(argc < 2 ? stderr : stdout);
        return argc < 2 ? 2 : 0;
    }
    for (const Command *c = kCommands; c->name; ++c)
        if (strcmp(argv[1], c->name) == 0) return c->run(argc - 1, argv + 1);
    fprintf(stderr, "tsvrender: unknown command '%s'\n", argv[1]);
    print_usage(stderr);
    return 2;
}
