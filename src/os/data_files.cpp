/*
 * Chooses between two remembered directories for the program's own files. osDataFile joins the
 * name to each in turn and resolves it with osResolveName; osDefaultDataDirectory works out a
 * value for the second from the running executable, but storing it is left to the caller.
 */
#include "os/data_files.h"

#include "os/files.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string dataDirectory;
std::string startDirectory;

bool isFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace

std::string osDataFile(const std::string& name) {
    const std::string here =
        startDirectory.empty() ? name : osResolveName(startDirectory + "/" + name);
    if (osRegularFileExists(here) || dataDirectory.empty()) return here;
    const std::string there = osResolveName(dataDirectory + "/" + name);
    return isFile(there) ? there : here;
}

void osSetStartDirectory(const std::string& directory) {
    startDirectory = directory;
}

void osSetDataDirectory(const std::string& directory) {
    dataDirectory = directory;
}
const std::string& osDataDirectory() {
    return dataDirectory;
}

std::string osFindDataDirectory(const std::string& exePath, const std::string& installedDir) {
    const auto slash = exePath.find_last_of('/');
    const std::string exeDir = slash == std::string::npos ? "." : exePath.substr(0, slash);
    // For /opt/q/bin/quillow this tries /opt/q/bin/data, then /opt/q/bin/../share/quillow. One of
    // the two files is enough for a directory to be taken.
    for (const std::string& dir : {exeDir + "/data", exeDir + "/../share/quillow"}) {
        if (isFile(dir + "/QLW.SYM") || isFile(dir + "/QLW.HLP")) return dir;
    }
    return installedDir;
}

std::string osDefaultDataDirectory() {
    // Where /proc is missing (not Linux) the installed data directory is used.
    char exe[4096];
    // readlink writes no terminating NUL, so the string below is built from the returned length.
    const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    const std::string exePath = n > 0 ? std::string(exe, static_cast<std::size_t>(n)) : "";
    return osFindDataDirectory(exePath, QUILLOW_INSTALLED_DATA_DIR);
}
