#pragma once
// The commit the program is built from, written at build time from the source tree's
// history (tools/commit_version.cmake): empty where the build is the release itself or
// there is no history to ask.
extern const char* const kBuildCommit;
