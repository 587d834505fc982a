#include "files/current_file.h"

std::string currentFileName;
int mergeMode = 0;

bool isDosFileName(const std::string& name) {
    const auto dot = name.find('.');
    const std::string base = name.substr(0, dot);
    const std::string ext = dot == std::string::npos ? "" : name.substr(dot + 1);
    if (base.empty() || base.size() > 8 || ext.size() > 3) return false;
    if (dot != std::string::npos && ext.empty()) return false;
    for (char c : name.substr(0, name.size())) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= ' ' || u >= 127 || c == '/' || c == '\\' || c == ':' || c == '*' || c == '?')
            if (c != '.') return false;
    }
    return ext.find('.') == std::string::npos;
}
