/* The web export command. */
#include "app/web_export.h"

#include <stdio.h>
#include <string.h>

#include "app/message_box.h"
#include "app/program_folder.h"

std::string WebExportTool(void) {
    /* Installed, both lie in bin/; the test programs run one folder below the build tree. */
    const char *const folders[] = {"", "/.."};
    return FindBesideProgram(folders, 2, "tsvrender");
}

void ExportForWeb(EditorContext *ctx) {
    if (!ctx->docLoaded || !ctx->controlPath[0]) return;
    if (ctx->app.modified) {
        char question[PLAT_MESSAGE_MAX + 1];
        snprintf(question, sizeof question,
                 "The export reads %.120s as it was last saved; the changes since then are "
                 "not in it.\nExport anyway?",
                 ctx->controlPath);
        if (plat_message_box(question, "TsvEdit", PLAT_MB_YESNO) != PLAT_ID_YES) return;
    }
    std::string tool = WebExportTool();
    if (tool.empty()) return EditorErrorBox("The web export needs tsvrender beside TsvEdit.");

    /* The folder is named like a file: the export makes it. */
    char folder[EDITOR_PATH_SIZE];
    std::string stem(ctx->controlPath);
    size_t dot = stem.rfind('.');
    if (dot != std::string::npos && dot > stem.rfind('/')) stem.resize(dot);
    snprintf(folder, sizeof folder, "%s-web", stem.c_str());
    PlatFileDialog dialog = {ctx->hMain, "Export for the Web", "Folders", "*", 0,
                             folder,     sizeof folder};
    if (plat_file_save(&dialog) != 1 || !folder[0]) return;

    const char *argv[] = {tool.c_str(), "export", ctx->controlPath,
                          "-o",         folder,   ctx->panoramaMode == 1 ? "--sphere" : nullptr,
                          nullptr};
    if (plat_command_start(argv) != 0) EditorErrorBox("Could not start %s.", tool.c_str());
}
