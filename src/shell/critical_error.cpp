#include "shell/critical_error.h"

#include "os/errors.h"
#include "os/files.h"
#include "shell/messages.h"
#include "ui/side_panel.h"

void criticalErrorHandler(int errorCode, int deviceInfo) {
    int message = 2;
    if (deviceInfo & kNotADisk) message = 1;
    else if (errorCode == kWriteProtected) message = 16;
    else if (errorCode == kGeneralFailure) message = 17;
    showMessage(message);
    osCloseAll();
    drawSidePanel();
}
