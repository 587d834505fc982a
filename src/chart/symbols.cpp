#include "chart/symbols.h"

#include "os/data_files.h"
#include "os/errors.h"
#include "os/files.h"
#include "shell/messages.h"

#include <cstring>

SymbolTable symbolTable;

const SymbolRecord* symbolRecord(int n) {
    return n >= 1 && n <= kSymbolCount ? &symbolTable.symbols[n - 1] : nullptr;
}

void resetSymbolTable() {
    std::memset(&symbolTable, 0, sizeof symbolTable);
}

void loadSymbolTable() {
    const OsFile file = osOpen(osDataFile("QLW.SYM"), OpenMode::Read);
    if (file == kNoFile) {
        showMessage(msg::NoSymbolFile);
        osResetError();
        return;
    }
    // Whole records only; a short last read leaves its bytes at the start of its
    // element and ends the loading. Anything after the 31st record is not read.
    for (SymbolRecord& record : symbolTable.symbols) {
        if (osRead(file, &record, sizeof record) != static_cast<long>(sizeof record)) break;
    }
    osClose(file);
    osResetError();
}
