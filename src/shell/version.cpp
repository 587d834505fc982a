/*
 * Builds the version line, without the "+git." part when the commit is empty.
 */
#include "shell/version.h"

#include "shell/build_commit.h"

std::string versionLine() {
    const std::string commit = kBuildCommit;
    return "quillow " QUILLOW_VERSION + (commit.empty() ? "" : "+git." + commit) + "\n";
}
