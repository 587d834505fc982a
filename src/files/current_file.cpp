/*
 * Defines the chart name and merge switch the file commands share.
 */
#include "files/current_file.h"

std::string currentFileName;
int mergeMode = 0;
