/* The web export command. */
#include "app/web_export.h"

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <filesystem>
#include <string>

#include "app/message_box.h"
#include "app/program_folder.h"
#include "files/control_write.h"

std::string WebExportTool(void) {
    /* Installed, both lie in bin/; the test programs run one folder below the build tree. */
    const char *const folders[] = {"", "/.."};
    return FindBesideProgram(folders, 2, "tsvrender");
}

void ExportForWeb(EditorContext *ctx) {
    if (!ctx->docLoaded || !ctx->controlPath[0]) return;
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

    /* The export shows what the editor shows: the assembled panorama, unsaved changes and
     * all, not the control file as the kernel would read it. */
    std::error_code ec;
    std::string scratch =
        (std::filesystem::temp_directory_path(ec) / "tsvedit-web-XXXXXX").string();
    if (ec || !mkdtemp(scratch.data()))
        return EditorErrorBox("Could not make a temporary folder for the export: %s.",
                              strerror(errno));
    std::string control;
    SvrStatus written = WritePanoramaProject(ctx, scratch.c_str(), &control);
    if (written != 0) {
        std::filesystem::remove_all(scratch, ec);
        if (written == SVR_ERR_NULL_RECORD) EditorErrorBox("There is no panorama to export.");
        return; /* a file that could not be written is reported already */
    }
    /* The link values name their pages, sounds and panoramas from the project's folder; the
     * panoramas they lead to are exported beside this one. */
    const std::string project = std::filesystem::path(ctx->controlPath).parent_path().string();
    /* The tool runs on after this returns, so a shell waits for it and then removes the
     * temporary folder; every name reaches it as an argument, never inside the script. */
    const char *argv[] = {"/bin/sh",
                          "-c",
                          "dir=$1; shift; \"$@\"; status=$?; rm -rf -- \"$dir\"; exit $status",
                          "tsvedit-web-export",
                          scratch.c_str(),
                          tool.c_str(),
                          "export",
                          control.c_str(),
                          "-o",
                          folder,
                          "--follow",
                          "--links-from",
                          project.c_str(),
                          ctx->panoramaMode == 1 ? "--sphere" : nullptr,
                          nullptr};
    if (plat_command_start(argv) != 0) {
        EditorErrorBox("Could not start %s.", tool.c_str());
        std::filesystem::remove_all(scratch, ec);
    }
}
