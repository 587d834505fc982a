/*
 * Defines the shared flag; the program starts with nothing to save.
 */
#include "chart/modified.h"

int chartModified = 0;
