/*
 * Lets the user choose a flow problem, then moves the cursor to its cell and scrolls there.
 */
#include "editing/problem_list.h"

#include "editing/cursor.h"
#include "editing/problem_watch.h"
#include "editing/view.h"
#include "ui/problem_box.h"

void problemListCommand() {
    const std::vector<FlowProblem>& problems = chartProblems();
    const int chosen = chooseProblem(problems);
    // A negative index means no choice: the cursor stays and its marker is drawn again.
    if (chosen < 0) {
        markCurrentCell(1);
        return;
    }
    const FlowCell cell = problems[static_cast<std::size_t>(chosen)].cell;
    chartCursor.column = static_cast<std::int16_t>(cell.column);
    chartCursor.row = static_cast<std::int16_t>(cell.row);
    scrollToCursor();
}
