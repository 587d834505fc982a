#pragma once
// Whether the chart has changes that are not saved: set by every change of cells,
// cleared by load, save, New file and discarding the changes.
extern int chartModified;
