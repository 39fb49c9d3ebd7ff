// The editor started on the headless backend with a document of pictures of given sizes, its
// dialogs opened from the menu, and the input a person gives them.
#ifndef TESTS_EDITOR_DIALOGS_DIALOG_FIXTURE_H
#define TESTS_EDITOR_DIALOGS_DIALOG_FIXTURE_H

#include <stdlib.h>

#include <string>

#include "app/dialog_templates.h"
#include "app/menu_state.h"
#include "app/resources.h"
#include "dialogs/dialog_framework.h"
#include "editor_fixture.h"
#include "tsvplat_test.h"

class DialogTest : public EditorTest {
  protected:
    EditorContext *ctx = nullptr;

    void SetUp() override {
        EditorTest::SetUp();
        ASSERT_TRUE(Start());
        ctx = EditorGetContext();
        ctx->docLoaded = 1; // a document without pictures on disk: the entries are made here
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
        ctx->hasSides |= type == ELEM_SIDE;
        ctx->hasTop |= type == ELEM_TOP;
        ctx->hasBottom |= type == ELEM_BOTTOM;
        ctx->hasPanorama |= type == ELEM_PANORAMA;
        ctx->hasSprites |= type == ELEM_SPRITE;
        UpdateMenus(ctx);
        return i;
    }

    // Chooses the menu item that opens a dialog and returns the dialog.
    PlatWindow *Open(int command, PlatWindow *EditorContext::*handle) {
        EXPECT_TRUE(Choose(command)) << "menu item " << command << " is disabled";
        EXPECT_NE(ctx->*handle, nullptr);
        return ctx->*handle;
    }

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
        RunFor(DIALOG_PAUSE_MS + 100);
    }
    void Click(PlatWindow *dlg, int id) {
        plat_test_click(dlg, id);
        Pump();
    }
    // The up (up true) or down arrow of the spin that follows a box.
    void Spin(PlatWindow *dlg, int box, bool up) {
        plat_test_updown(dlg, box + 1, up ? 1 : 0);
        Pump();
    }

    std::string Text(PlatWindow *dlg, int id) {
        char buf[512];
        plat_dialog_text(dlg, id, buf, sizeof buf);
        return buf;
    }
    // The box's number, whatever its format.
    double Number(PlatWindow *dlg, int id) { return atof(Text(dlg, id).c_str()); }
    bool IsEnabled(PlatWindow *dlg, int id) {
        return plat_window_enabled(plat_dialog_item(dlg, id)) != 0;
    }
};

#endif
