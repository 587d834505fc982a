// Replays key logs into the program in-process, as a user's keys, and reports what each
// chart cost: keys of the chart's own text (what is typed in quotes) and keys of its
// structure (everything else: placing, moving, lines, text entry opened and closed).
//
//   key_replay QUILLOW DATA_DIRECTORY WORK_DIRECTORY LOG
//
// A log is words: a quoted text ("Boil water", each character a key), a key's name
// (Down, Up, Left, Right, Enter, Esc, Home, End, PgUp, PgDn, Ctrl+Home, Ctrl+End, Del,
// Alt+G, Alt+J, Alt+T, Alt+U, Alt+1 to Alt+0) or one character (a symbol key: 1, 2, ...). Lines of
// `#` are comments, except
//   #! settings: quick-draw = yes  a line of the settings file for the run
//   #! edges: B1>B3 B3>B5'yes'     the flow the chart must give, as --mermaid writes it
// After its keys the chart is written as WORK_DIRECTORY/NAME.FLW (NAME: the log's name
// up to its first '-'), and QUILLOW --mermaid of that file must give exactly the edges.
// Prints "NAME TEXT STRUCTURE EDGES_OK MS_PER_KEY"; the exit status is 1 where the edges
// differ (standard error shows them). One log a run: each starts the program afresh.

#include "files/chart_file.h"
#include "os/data_files.h"
#include "services/settings.h"
#include "shell/startup.h"
#include "testing/program_reset.h"
#include "testing/script_backend.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct KeyLog {
    std::string name;
    std::string settings; // as the settings file holds them
    std::string edges;
    std::vector<KeyCode> keys;
    int textKeys = 0, structureKeys = 0;
};

const std::map<std::string, KeyCode> kNamedKeys = {
    {"Down", key::Down},        {"Up", key::Up},       {"Left", key::Left},
    {"Right", key::Right},      {"Enter", key::Enter}, {"Esc", key::Esc},
    {"Home", key::Home},        {"End", key::End},     {"Del", key::Del},
    {"Alt+J", key::AltJ},       {"Alt+T", key::AltT},  {"Alt+U", key::AltU},
    {"PgUp", key::PgUp},        {"PgDn", key::PgDn},   {"Ctrl+Home", key::CtrlHome},
    {"Ctrl+End", key::CtrlEnd}, {"Alt+G", key::AltG},
};

KeyCode namedKey(const std::string& word) {
    if (const auto it = kNamedKeys.find(word); it != kNamedKeys.end()) return it->second;
    if (word.size() == 5 && word.starts_with("Alt+") && word[4] >= '0' && word[4] <= '9')
        return key::altDigit(word[4] - '0');
    if (word.size() == 1) return static_cast<unsigned char>(word[0]);
    return 0;
}

bool readWords(KeyLog& log, const std::string& line) {
    for (std::size_t at = 0; at < line.size();) {
        if (line[at] == ' ') {
            ++at;
        } else if (line[at] == '"') {
            const auto end = line.find('"', at + 1);
            if (end == std::string::npos) return false;
            for (std::size_t i = at + 1; i < end; ++i)
                log.keys.push_back(static_cast<unsigned char>(line[i]));
            log.textKeys += static_cast<int>(end - at - 1);
            at = end + 1;
        } else {
            const auto end = std::min(line.find(' ', at), line.size());
            const KeyCode k = namedKey(line.substr(at, end - at));
            if (k == 0) return false;
            log.keys.push_back(k);
            ++log.structureKeys;
            at = end;
        }
    }
    return true;
}

bool readLog(const std::string& path, KeyLog& log) {
    std::ifstream in(path);
    if (!in) return false;
    const std::string file = std::filesystem::path(path).stem();
    log.name = file.substr(0, file.find('-'));
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with("#! settings:")) {
            log.settings += line.substr(12) + "\n";
        } else if (line.starts_with("#! edges:")) {
            std::istringstream words(line.substr(9));
            for (std::string w; words >> w;)
                log.edges += (log.edges.empty() ? "" : " ") + w;
        } else if (!line.starts_with("#") && !readWords(log, line)) {
            std::fprintf(stderr, "key_replay: %s: cannot read: %s\n", path.c_str(), line.c_str());
            return false;
        }
    }
    return true;
}

// The edges of QUILLOW --mermaid CHART as "FROM>TO" or "FROM>TO'label'".
std::string mermaidEdges(const std::string& quillow, const std::string& chart) {
    std::string edges;
    const std::string command = "'" + quillow + "' --mermaid '" + chart + "'";
    FILE* out = ::popen(command.c_str(), "r");
    if (!out) return "";
    const std::regex edge(R"re(^\s*([A-F][0-9]+) -->(?:\|"([^"]*)"\|)? ([A-F][0-9]+)\s*$)re");
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, out)) {
        std::smatch m;
        const std::string line = buffer;
        if (!std::regex_match(line, m, edge)) continue;
        edges += (edges.empty() ? "" : " ") + m[1].str() + ">" + m[3].str() +
                 (m[2].matched ? "'" + m[2].str() + "'" : "");
    }
    return ::pclose(out) == 0 ? edges : "";
}

// Runs the program on the log's keys and writes the chart; the milliseconds it took.
double replay(const KeyLog& log, const std::string& data, const std::string& chart) {
    resetProgramState();
    ScriptBackend keys;
    setConsoleBackend(&keys);
    osSetDataDirectory(data);
    keys.queue(' '); // the title screen
    for (KeyCode k : log.keys)
        keys.queue(k);
    // As the command line's flags would: over the settings file, which is the work
    // directory's own (none), not the user's.
    if (applySettingsText(settings, log.settings) != 0) return -1;
    const char* argv[] = {"quillow", nullptr};
    const auto start = std::chrono::steady_clock::now();
    runQuillow(1, argv);
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::ofstream(chart, std::ios::binary) << chartFileBytes();
    resetProgramState();
    setConsoleBackend(nullptr);
    return ms;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: key_replay QUILLOW DATA_DIRECTORY WORK_DIRECTORY LOG\n");
        return 2;
    }
    const std::string quillow = std::filesystem::absolute(argv[1]);
    const std::string data = std::filesystem::absolute(argv[2]);
    const std::string work = std::filesystem::absolute(argv[3]);
    KeyLog log;
    if (!readLog(argv[4], log)) return 1;
    const std::string chart = work + "/" + log.name + ".FLW";
    std::filesystem::current_path(work);
    ::setenv("XDG_CONFIG_HOME", work.c_str(), 1);
    const double ms = replay(log, data, chart);
    const std::string got = mermaidEdges(quillow, chart);
    const bool ok = got == log.edges;
    if (!ok)
        std::fprintf(stderr, "key_replay: %s gives %s\n  not %s\n", argv[4], got.c_str(),
                     log.edges.c_str());
    std::printf("%s %d %d %d %.4f\n", log.name.c_str(), log.textKeys, log.structureKeys, ok,
                ms / static_cast<double>(log.keys.size() + 1));
    return ok ? 0 : 1;
}
