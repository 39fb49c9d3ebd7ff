// The message boxes of the editor's file operations: "Tessaview Fatal Error" for errors,
// "Tessaview Warning" for warnings, formatted like printf and cut to 255 characters.
#ifndef FILES_FILE_MESSAGES_H
#define FILES_FILE_MESSAGES_H

void files_error(const char *format, ...) __attribute__((format(printf, 1, 2)));
void files_warning(const char *format, ...) __attribute__((format(printf, 1, 2)));

// A save that failed: names the file and the reason (errno's text).
void files_save_failed(const char *path, int error);

#endif
