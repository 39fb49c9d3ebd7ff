// The messages of the saves, in the warning box.
#ifndef FILES_FILE_MESSAGES_H
#define FILES_FILE_MESSAGES_H

#include <string>

// A save that failed: the file, the reason (errno's text) and that the previous file is
// unchanged.
void files_save_failed(const char *path, int error);

// The link values (their ids, `ids`) that a control file saved into another folder keeps as
// written, since their files cannot be named from there (see RebaseLinkValue).
void files_links_kept(const std::string &ids);

#endif
