#ifndef TSVEDIT_APP_WEB_EXPORT_H
#define TSVEDIT_APP_WEB_EXPORT_H
/* "Export for the Web...": the document as the editor shows it becomes a folder that a
 * browser shows. The assembled panorama is written into a temporary folder and
 * `tsvrender export` (found beside the editor) is started on it with an argument vector and
 * left to run while the editor goes on. */

#include <string>

#include "app/document.h"

/* Asks for the folder and starts the export of the current document, unsaved changes
 * included. */
void ExportForWeb(EditorContext *ctx);
/* The tool's path, or empty when it is not installed beside the editor. */
std::string WebExportTool(void);

#endif
