#ifndef TSVEDIT_APP_WEB_EXPORT_H
#define TSVEDIT_APP_WEB_EXPORT_H
/* "Export for the Web...": the saved control file of the document becomes a folder that a
 * browser shows, written by `tsvrender export` (found beside the editor), started with an
 * argument vector and left to run while the editor goes on. */

#include <string>

#include "app/document.h"

/* Asks for the folder and starts the export. Changes not saved yet are not in the export:
 * the user is asked first. */
void ExportForWeb(EditorContext *ctx);
/* The tool's path, or empty when it is not installed beside the editor. */
std::string WebExportTool(void);

#endif
