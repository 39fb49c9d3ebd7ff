/* TsvEdit: the panorama editor. */
#include "app/startup.h"

int main(int argc, char **argv) {
    return EditorMain(argc, argv);
}
