#pragma once
// What the program reads of directories, counted by standing in for opendir and readdir:
// the directories opened for reading and the entries read since the last reset.

namespace directory_reads {
void reset();
long opened();
long entries();
} // namespace directory_reads
