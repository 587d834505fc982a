#pragma once
// Reports a disk or device failure as a message, closes every open file and redraws
// the side panel; the failing call then fails as if its file were missing.
void criticalErrorHandler(int errorCode, int deviceInfo);
