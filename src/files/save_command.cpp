/*
 * Sends an unnamed chart through Save as, any other straight to saveChart.
 */
#include "files/save_command.h"

#include "files/current_file.h"
#include "files/load_save.h"
#include "files/save_as.h"

void saveCommand() {
    if (currentFileName == kUnnamedChart)
        saveChartAs();
    else
        saveChart();
}
