// The AutoStitch and Balance Exposures dialogs on the headless backend: the editor's
// resources, and the process's context holding a scene document.
#ifndef TEST_DIALOG_FIXTURE_H
#define TEST_DIALOG_FIXTURE_H

#include "scene_fixture.h"
#include "tsvplat_test.h"

// Registers the editor's resources, the dialog templates among them.
void RegisterComposeDialogs();

// The process context (the one dialog procedures see) filled with a scene; released by
// ReleaseProcessDocument.
EditorContext *ProcessDocument(const std::vector<SideTruth> &truths);
void ReleaseProcessDocument();

#endif
