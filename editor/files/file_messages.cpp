#include "files/file_messages.h"

#include "app/message_box.h"

#include <cstring>

void files_save_failed(const char *path, int error) {
    EditorWarningBox("Could not save [%s]: %s\nThe previous file is unchanged.\n", path,
                     strerror(error));
}
