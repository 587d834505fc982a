#include "files/save_command.h"

#include "files/chart_file.h"
#include "files/current_file.h"
#include "files/save_as.h"

void saveCommand() {
    if (currentFileName == kUnnamedChart)
        saveChartAs();
    else
        saveChart();
}
