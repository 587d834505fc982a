#pragma once
// The Save command (F2).

// Saves a named chart. An unnamed chart is left alone until it can be given a name.
void saveCommand();
