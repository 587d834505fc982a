/*
 * Defines the one transfer state, which starts with nothing pending.
 */
#include "chart/transfer_mode.h"

TransferMode transferMode;
