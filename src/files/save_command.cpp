/*
 * Calls saveChart unless the chart still carries the unnamed chart's name.
 */
#include "files/save_command.h"

#include "files/chart_file.h"
#include "files/current_file.h"

void saveCommand() {
    if (currentFileName == kUnnamedChart) return;
    saveChart();
}
