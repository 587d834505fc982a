#include "services/open_boxes.h"

#include "services/resting_state.h"

struct OpenBoxes {
    static inline OpenBox* top = nullptr;
    static void run(OpenBox* box, BoxStep step) { box->run_(box->self_, step); }
    static void keepAll() {
        for (OpenBox* box = top; box; box = box->below_)
            run(box, BoxStep::Keep);
    }
    // Bottom to top, as they were drawn.
    static void stepFrom(OpenBox* box, BoxStep step) {
        if (!box) return;
        stepFrom(box->below_, step);
        run(box, step);
    }
};

namespace {

void (*panelDialog)(BoxStep) = nullptr;
bool (*layoutOutdated)() = nullptr;
void (*layOutScreen)() = nullptr;
unsigned layouts = 0;

} // namespace

bool OpenBox::onTop() const {
    return OpenBoxes::top == this;
}

void OpenBox::open() {
    below_ = OpenBoxes::top;
    OpenBoxes::top = this;
}

OpenBox::~OpenBox() {
    OpenBoxes::top = below_;
}

void setPanelDialog(void (*step)(BoxStep)) {
    panelDialog = step;
}

void setScreenLayout(bool (*outdated)(), void (*layOut)()) {
    layoutOutdated = outdated;
    layOutScreen = layOut;
}

void layOutForWindow() {
    if (!layoutOutdated || !layOutScreen || !layoutOutdated()) return;
    // Top to bottom: each box puts back what it covers before the one below keeps.
    OpenBoxes::keepAll();
    if (panelDialog) panelDialog(BoxStep::Keep);
    // The layout draws the side panel, which takes the dialog away.
    void (*const dialog)(BoxStep) = panelDialog;
    layOutScreen();
    panelDialog = dialog;
    if (panelDialog) panelDialog(BoxStep::Place);
    OpenBoxes::stepFrom(OpenBoxes::top, BoxStep::Place);
    ++layouts;
}

unsigned screenLayouts() {
    return layouts;
}

void resumeBelow() {
    if (!OpenBoxes::top && !panelDialog) returnToRestingState();
    if (panelDialog) panelDialog(BoxStep::Resume);
    OpenBoxes::stepFrom(OpenBoxes::top, BoxStep::Resume);
}
