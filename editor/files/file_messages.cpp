/*
 * Words the warnings that follow a save; the error number is a parameter, so later changes to
 * errno cannot alter the reason shown.
 */
#include "files/file_messages.h"

#include "app/message_box.h"

#include <cstring>

void files_save_failed(const char *path, int error) {
    EditorWarningBox("Could not save [%s]: %s\nThe previous file is unchanged.\n", path,
                     strerror(error));
}

void files_links_kept(const std::string &ids) {
    // No ids means no box, so callers need not test first.
    if (ids.empty()) return;
    EditorWarningBox("The link values %s are saved as they were: the files they name cannot be "
                     "named from the new folder (a blank in the path, or a value longer than "
                     "255 characters).\n",
                     ids.c_str());
}
