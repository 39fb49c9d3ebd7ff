// The message of a save that failed: the file, the reason (errno's text) and that the
// previous file is unchanged, in the warning box.
#ifndef FILES_FILE_MESSAGES_H
#define FILES_FILE_MESSAGES_H

void files_save_failed(const char *path, int error);

#endif
