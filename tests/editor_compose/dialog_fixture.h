// The AutoStitch and Balance Exposures dialogs on the headless backend: the editor's
// resources with templates that hold the dialogs' controls, and the process's context holding
// a scene document.
#ifndef TEST_DIALOG_FIXTURE_H
#define TEST_DIALOG_FIXTURE_H

#include "scene_fixture.h"

// Registers the editor's resources with the two templates added.
void RegisterComposeDialogs();

// The process context (the one dialog procedures see) filled with a scene; released by
// ReleaseProcessDocument.
EditorContext *ProcessDocument(const std::vector<SideTruth> &truths);
void ReleaseProcessDocument();

#endif
