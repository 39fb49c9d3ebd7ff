// A fresh editor context on the headless backend, entries with pictures of a given size, and
// the input a person gives a dialog.
#ifndef TESTS_EDITOR_DIALOGS_DIALOG_FIXTURE_H
#define TESTS_EDITOR_DIALOGS_DIALOG_FIXTURE_H

#include <gtest/gtest.h>

#include <string>

#include "app/dialog_templates.h"
#include "app/document.h"
#include "dialogs/dialog_framework.h"

class DialogTest : public ::testing::Test {
  protected:
    EditorContext *ctx = nullptr;

    void SetUp() override {
        plat_test_reset();
        EditorResetContext();
        ctx = EditorGetContext();
        ASSERT_NE(ctx, nullptr);
    }

    void TearDown() override {
        plat_test_reset(); // destroys the dialogs
        free(ctx->dialogs.cameraCopy);
        ctx->dialogs.cameraCopy = nullptr;
        EditorResetContext();
    }

    // An entry whose picture is width x height (stored transposed: rows are columns).
    int AddEntry(int type, int width, int height, float radius = 0) {
        int i = ctx->nImages;
        EXPECT_EQ(EditorInitEntry(&ctx->images[i]), 0);
        ImageEntry *e = &ctx->images[i];
        e->type = type;
        e->pImage->nRows = width;
        e->pImage->rowLength = height;
        e->radius = radius;
        e->exposure = 1.0f;
        if (type == ELEM_SIDE) e->angle = ClippedFieldOfView(width, radius);
        if (type == ELEM_SPRITE) {
            e->xSteps = e->frameCount = 1;
            e->behavior = 2;
            e->size = 1.0f;
            e->rate = 1.0f;
        }
        ctx->nImages++;
        return i;
    }

    // Runs the application's messages for ms of virtual time.
    void Run(uint32_t ms) { plat_test_run_for(ms); }
    void Pump() { plat_message_pump(); }

    // Selects the box's text and types over it, one character at a time, as a person does.
    void Retype(PlatWindow *dlg, int id, const char *text) {
        DlgFillBegin(ctx); // selecting and deleting is no change to apply
        plat_dialog_set_text(dlg, id, "");
        DlgFillEnd(ctx);
        plat_test_type(dlg, id, text);
        Pump();
    }
    // Types a value and waits for the pause to pass.
    void Enter(PlatWindow *dlg, int id, const char *text) {
        Retype(dlg, id, text);
        Run(DIALOG_PAUSE_MS + 100);
    }

    std::string Text(PlatWindow *dlg, int id) {
        char buf[512];
        plat_dialog_text(dlg, id, buf, sizeof buf);
        return buf;
    }
    // The box's number, whatever its format.
    double Number(PlatWindow *dlg, int id) { return atof(Text(dlg, id).c_str()); }
};

#endif
