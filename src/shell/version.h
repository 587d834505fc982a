#pragma once
// The version -V shows: the release's number, with the commit it was built from where
// that is not the release itself (quillow 1.0+git.3a93d16).

#include <string>

std::string versionLine();
