#pragma once
// The boxes open over the screen, bottom to top: the dialog over the side panel, and
// above it whatever waits for keys (a prompt's typed text, menus, help, the file list,
// the overview, a message, the text typed into a cell). When the window changes size
// while any is open, the screen is laid out for the window at once and every box is
// drawn again at its new place with what it holds, so that the user never types blind.

// What an open box is asked to do around a new layout of the screen.
enum class BoxStep {
    Keep,   // the screen is about to be laid out anew: put back what the box covers, and
            // take what only the screen holds (top to bottom)
    Place,  // it was laid out anew: take what lies under the box at its new place, draw
            // the box there and select the window, cursor and attribute its keys need
    Resume, // a box above it closed after a new layout: draw it over itself and select
            // its window, cursor and attribute again (every box, bottom to top)
};

// A box that waits for keys, open while it lives. `step` is called with each step and
// must outlive it.
class OpenBox {
  public:
    template <class Step>
    explicit OpenBox(Step& step)
        : run_([](void* s, BoxStep b) { (*static_cast<Step*>(s))(b); }), self_(&step) {
        open();
    }
    ~OpenBox();
    OpenBox(const OpenBox&) = delete;
    OpenBox& operator=(const OpenBox&) = delete;
    // Whether no box is open over this one (it may draw itself).
    bool onTop() const;

  private:
    friend struct OpenBoxes;
    void open();
    void (*run_)(void*, BoxStep);
    void* self_;
    OpenBox* below_ = nullptr;
};

// The dialog over the side panel, from showDialog until the panel is drawn again, below
// every open box: step does each step for it (nullptr: none is shown).
void setPanelDialog(void (*step)(BoxStep));

// The layout of what lies under the boxes, registered by the top at start-up: whether
// the window asks for a new one, and making it.
void setScreenLayout(bool (*outdated)(), void (*layOut)());
// Lays the screen out for the window where its size changed, with every open box drawn
// again over it; nothing before start-up registered the layout.
void layOutForWindow();
// Counts the layouts made, so that a box can tell that one came while it was open.
unsigned screenLayouts();
// After a box closed that a layout came under: the boxes below it, or the chart's
// resting state, select their window, cursor and attribute again.
void resumeBelow();
