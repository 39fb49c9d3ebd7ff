// The file dialogs of the editor's file operations: at most 254 characters, owned by no
// window; a save dialog asks before it replaces a file, an open dialog takes only
// existing files.
#ifndef FILES_FILE_DIALOGS_H
#define FILES_FILE_DIALOGS_H

#include <cstddef>
#include <string>

// Shows the dialog with `initial` in its file field; true with the chosen path in `path`
// (at least 255 bytes), false when cancelled.
bool files_ask_save(const char *title, const char *filterName, const char *filterPattern,
                    const char *initial, char *path, size_t size);
bool files_ask_open(const char *title, const char *filterName, const char *filterPattern,
                    const char *initial, char *path, size_t size);

// The picture dialog of the writers ("TIFF Image Files", "*.tif"): true with the chosen
// path in `path`; `name` is what the control file calls the picture (files_name_here), or
// `initial` when the dialog was cancelled.
bool files_ask_picture(const char *title, const char *initial, std::string &name,
                       std::string &path);

// The current directory, absolute; empty when it cannot be told.
std::string files_current_folder();

// How a control file in the current directory names the picture at `path`: the bare name for
// a picture beside it, else the whole path (a picture saved elsewhere stays where it is).
std::string files_name_here(const std::string &path);

// The folder of `path` with its slash; empty for a bare name.
std::string files_folder_of(const char *path);

// Where a name that a control file gives is found: a relative name in `folder` (the control
// file's, from files_folder_of) in small letters or as written, else in the current directory;
// the first that exists, else the name as written in `folder`. Pictures and the files of link
// actions alike, so that they do not depend on where the current directory has moved.
std::string files_resolve(const std::string &folder, const std::string &name);

// The file that a relative `name` finds in `folder` (with its slash; empty: the current
// directory) as files_resolve looks there, small letters first; empty when neither exists.
std::string files_existing_in(const std::string &folder, const std::string &name);

// The folder, absolute and without its slash, that a document's relative names are read
// against: the folder of its control file `controlPath`, else the current directory.
std::string files_document_folder(const char *controlPath);

// How a control file in another folder than the document's names a picture of the document:
// a relative `name` by its path from `documentFolder` (empty: the same folder, the name as it
// is); no name is "(null)".
std::string files_rebased_name(const std::string &documentFolder, const char *name);

// How a control file in `folder` (absolute) names the file at the absolute `path`: relative
// when the file lies in that folder or below it, else by its whole path ("." and ".." taken
// out of both).
std::string files_name_from(const std::string &folder, const std::string &path);

// Makes the folder of `path` the current directory (nothing for a bare name).
void files_enter_folder(const char *path);

// The part of a path after its last slash.
const char *files_base_name(const char *path);

#endif
