/*
 * Holds the single pending transfer, which starts out as none.
 */
#include "editing/transfer_mode.h"

TransferMode transferMode;
