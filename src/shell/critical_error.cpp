/*
 * Picks one message for the failure, shows it, then closes the files and restores the panel.
 */
#include "shell/critical_error.h"

#include "os/errors.h"
#include "os/files.h"
#include "services/messages.h"
#include "ui/side_panel.h"

void criticalErrorHandler(int errorCode, int deviceInfo) {
    int message = msg::DriveNotReady;
    // Tested first, so a non-disk device gets the printer message whatever the code.
    if (deviceInfo & kNotADisk)
        message = msg::CheckPrinter;
    else if (errorCode == kWriteProtected)
        message = msg::WriteProtected;
    else if (errorCode == kGeneralFailure)
        message = msg::GeneralFailure;
    showMessage(message);
    osCloseAll();
    drawSidePanel();
}
